// Writes the tree file of every case of tree_cases.h into the directory given, built by the
// library it is linked with (scripts/make_tree_fixtures.sh links an earlier commit's).
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "kiv/support/tree_cases.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: make_tree_fixtures SCRATCHDIR OUTDIR" << std::endl;
        return 2;
    }
    for (const kiv::treecases::TreeCase& c : kiv::treecases::allCases()) {
        std::ostringstream sink;
        std::streambuf* out = std::cout.rdbuf(sink.rdbuf());
        const std::string text =
            kiv::treecases::treeFileText(c, argv[1], kiv::treecases::plainDriver);
        std::cout.rdbuf(out);
        std::ofstream file(std::string(argv[2]) + "/" + c.name + ".tree");
        file << text;
        if (!file) {
            std::cerr << "could not write the tree file of " << c.name << std::endl;
            return 1;
        }
        std::cout << c.name << std::endl;
    }
    return 0;
}
