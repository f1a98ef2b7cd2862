#ifndef KIV_TESTS_GUI_SUPPORT_ORGANISE_FIXTURE_H
#define KIV_TESTS_GUI_SUPPORT_ORGANISE_FIXTURE_H

// A data set for the organise windows, headless and under Xvfb alike: sixteen individuals
// whose names carry numbers, dots and hyphens, six of them merged by the fixed file into
// the continents K1 (E1,E2), K2 (F1,F2) and K3 (G1,G2), and a tree over the other ten
// holding four populations:
//
//     P0 = ((ABC1,ABC2),DEF3)   P1 = ((pop1.2,pop1.3),sample-7)   P2 = (X1)
//     P3 = ((Ana-2,Ana),Bel11)  tree ((P0,P1),(P2,P3)), the continents outside it.

#include <string>

#include "gui/inputdata.h"
#include "kiv/support/files.h"

namespace kiv::test {

inline const char* const kOrganiseNames[] = {"ABC1",     "E1",    "E2",     "pop1.2", "X1", "ABC2",
                                             "F1",       "F2",    "pop1.3", "DEF3",   "G1", "G2",
                                             "sample-7", "Ana-2", "Ana",    "Bel11"};
constexpr int kOrganiseIndividuals = 16;

inline std::string organiseCopyFile() {
    std::string csv = "RECIPIENT";
    for (const char* name : kOrganiseNames) csv += std::string(",") + name;
    csv += "\n";
    for (int i = 0; i < kOrganiseIndividuals; ++i) {
        csv += kOrganiseNames[i];
        for (int j = 0; j < kOrganiseIndividuals; ++j)
            csv += i == j ? ",0" : "," + std::to_string(1 + (3 * i + 5 * j) % 7);
        csv += "\n";
    }
    return csv;
}

// The tree of the header comment.
inline std::string organiseTreeFile() {
    return "<outputFile>\n<Iteration>\n"
           "<Pop>(ABC1,ABC2,DEF3)(pop1.2,pop1.3,sample-7)(X1)(Ana-2,Ana,Bel11)(K1)(K2)(K3)</Pop>\n"
           "</Iteration>\n<Tree>"
           "((((ABC1:1e-05,ABC2:1e-05):1e-05,DEF3:2e-05)0.5:1,"
           "((pop1.2:1e-05,pop1.3:1e-05):1e-05,sample-7:2e-05)0.5:1)0.5:1,"
           "(X1:2,((Ana-2:1e-05,Ana:1e-05):1e-05,Bel11:2e-05)0.5:1.99998)0.5:1):0;"
           "</Tree>\n</outputFile>\n";
}

// Another tree of the same individuals with three populations: P0 and P1 joined.
inline std::string organiseOtherTreeFile() {
    return "<outputFile>\n<Iteration>\n"
           "<Pop>(ABC1,ABC2,DEF3,pop1.2,pop1.3,sample-7)(X1)(Ana-2,Ana,Bel11)(K1)(K2)(K3)</Pop>\n"
           "</Iteration>\n<Tree>"
           "((((ABC1:1e-05,ABC2:1e-05):1e-05,DEF3:2e-05):1e-05,"
           "((pop1.2:1e-05,pop1.3:1e-05):1e-05,sample-7:2e-05):1e-05)0.5:2,"
           "(X1:2,((Ana-2:1e-05,Ana:1e-05):1e-05,Bel11:2e-05)0.5:1.99998)0.5:1):0;"
           "</Tree>\n</outputFile>\n";
}

// Writes the files into dir and reads the matrix with its fixed file into data; the tree
// file is named (tree.xml, other.xml in dir) but read only when withTree.
inline bool loadOrganiseDataSet(InputData& data, const TempDir& dir, bool withTree = true) {
    writeWhole(dir.file("organise.csv"), organiseCopyFile());
    writeWhole(dir.file("fixed.txt"), "*K1(E1,E2)\n*K2(F1,F2)\n*K3(G1,G2)\n");
    writeWhole(dir.file("tree.xml"), organiseTreeFile());
    writeWhole(dir.file("other.xml"), organiseOtherTreeFile());
    data.setCopyDir(dir.path());
    data.setCopyName("organise.csv");
    data.setFixedDir(dir.path());
    data.setFixedName("fixed.txt");
    data.setUseFixed(true);
    if (!data.readCopyFile()) return false;
    return !withTree || data.readTree(wxString(dir.file("tree.xml")));
}

}  // namespace kiv::test

#endif
