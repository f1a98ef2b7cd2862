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
#include <vector>

#include "dataset/inputdata.h"
#include "kiv/support/files.h"

namespace kiv::test {

inline const char* const kOrganiseNames[] = {"ABC1",     "E1",    "E2",     "pop1.2", "X1", "ABC2",
                                             "F1",       "F2",    "pop1.3", "DEF3",   "G1", "G2",
                                             "sample-7", "Ana-2", "Ana",    "Bel11"};

// A copy matrix file of the named individuals: 0 on the diagonal, small counts elsewhere
// that a and b vary.
inline std::string copyFileOf(const std::vector<std::string>& names, int a, int b, int m) {
    std::string csv = "RECIPIENT";
    for (const std::string& name : names) csv += "," + name;
    csv += "\n";
    for (std::size_t i = 0; i < names.size(); ++i) {
        csv += names[i];
        for (std::size_t j = 0; j < names.size(); ++j)
            csv += i == j ? ",0" : "," + std::to_string(1 + (a * i + b * j) % m);
        csv += "\n";
    }
    return csv;
}

inline std::string organiseCopyFile() {
    return copyFileOf(
        std::vector<std::string>(std::begin(kOrganiseNames), std::end(kOrganiseNames)), 3, 5, 7);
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

// Another tree of the same individuals with three populations, P0 and P1 joined, and the
// individuals in another order: ((X1,P3),(P0,P1)).
inline std::string organiseOtherTreeFile() {
    return "<outputFile>\n<Iteration>\n"
           "<Pop>(ABC1,ABC2,DEF3,pop1.2,pop1.3,sample-7)(X1)(Ana-2,Ana,Bel11)(K1)(K2)(K3)</Pop>\n"
           "</Iteration>\n<Tree>"
           "((X1:2,((Ana-2:1e-05,Ana:1e-05):1e-05,Bel11:2e-05)0.5:1.99998)0.5:1,"
           "(((ABC1:1e-05,ABC2:1e-05):1e-05,DEF3:2e-05):1e-05,"
           "((pop1.2:1e-05,pop1.3:1e-05):1e-05,sample-7:2e-05):1e-05)0.5:2):0;"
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

// Eight individuals A1 A2 B1 B2 C1 C2 S1 S2, S1 and S2 merged by the fixed file into the
// super individual Grp, which is no continent and stands in the tree: the rows are A1 A2
// B1 B2 C1 C2 Grp, the populations P0 = (A1,A2), P1 = (Grp,B1,B2), P2 = (C1,C2), the tree
// ((A1,A2),((Grp,(B1,B2)),(C1,C2))), so that display position 2 holds Grp while population
// place 2 is P2.
inline bool loadSuperRowDataSet(InputData& data, const TempDir& dir) {
    writeWhole(dir.file("super.csv"),
               copyFileOf({"A1", "A2", "B1", "B2", "C1", "C2", "S1", "S2"}, 1, 2, 5));
    writeWhole(dir.file("superfixed.txt"), "Grp(S1,S2)\n");
    writeWhole(dir.file("supertree.xml"),
               "<outputFile>\n<Iteration>\n<Pop>(A1,A2)(Grp,B1,B2)(C1,C2)</Pop>\n</Iteration>\n"
               "<Tree>((A1:1e-05,A2:1e-05)0.5:1,((Grp:1e-05,(B1:1e-05,B2:1e-05):1e-05)0.5:1,"
               "(C1:1e-05,C2:1e-05)0.5:1):1):0;</Tree>\n</outputFile>\n");
    data.setCopyDir(dir.path());
    data.setCopyName("super.csv");
    data.setFixedDir(dir.path());
    data.setFixedName("superfixed.txt");
    data.setUseFixed(true);
    return data.readCopyFile() && data.readTree(wxString(dir.file("supertree.xml")));
}

// Three individuals A, B, C; with the tree ((C),(A,B)) read, the display order is 2, 0, 1.
inline bool loadThreeRows(InputData& data, const TempDir& dir, bool withTree) {
    writeWhole(dir.file("three.csv"), "RECIPIENT,A,B,C\nA,0,3,1\nB,2,0,1\nC,1,1,0\n");
    writeWhole(dir.file("threetree.xml"),
               "<outputFile>\n<Iteration>\n<Pop>(A,B)(C)</Pop>\n</Iteration>\n"
               "<Tree>(C:1,(A:1e-05,B:1e-05)0.5:1):0;</Tree>\n</outputFile>\n");
    data.setCopyDir(dir.path());
    data.setCopyName("three.csv");
    data.setUseFixed(false);
    if (!data.readCopyFile()) return false;
    return !withTree || data.readTree(wxString(dir.file("threetree.xml")));
}

}  // namespace kiv::test

#endif
