#ifndef KIV_TESTS_GUI_SUPPORT_BADINPUT_CASES_H
#define KIV_TESTS_GUI_SUPPORT_BADINPUT_CASES_H

// The bad files of every kind a user can load: the table that the data set's load
// operations and the file manager are both run through. Every case is loaded into the
// four rows A to D (inputdata_copy4.csv), with the result file of three blocks and the tree
// over (A,B)(C,D) read; files of "another data set" are those of the six rows A to F with
// the continent Cont (inputdata_mcmc6.xml is a short run the program wrote for it).

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "gui/support/inputdata_fixture.h"

namespace kiv::test {

enum class Load { Copy, Fixed, Coincidence, Traces, Tree, GenerateTree };

inline const char* loadName(Load l) {
    switch (l) {
        case Load::Copy:
            return "copy";
        case Load::Fixed:
            return "fixed";
        case Load::Coincidence:
            return "coincidence";
        case Load::Traces:
            return "traces";
        case Load::Tree:
            return "tree";
        default:
            return "generate";
    }
}

struct BadFile {
    const char* label;
    Load load;
    std::function<std::string()> text;  // the file's bytes
    std::string message;                // standard error, FILE standing for its path
};

inline void PrintTo(const BadFile& c, std::ostream* os) {
    *os << c.label;
}

inline std::string fixtureText(const std::string& name) {
    return readWhole(fixture(name));
}

inline std::string cutAt(const std::string& text, const std::string& before) {
    return text.substr(0, text.find(before));
}

inline std::string replaced(std::string text, const std::string& from, const std::string& to) {
    text.replace(text.find(from), from.size(), to);
    return text;
}

// Bytes of a picture file's head, as someone choosing the wrong file gives them.
inline std::string binaryBytes() {
    return std::string(
        "\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\x01\0\0\0\x01\0\x08\x06\0\0\0\x5c"
        "\x72\xa8\x66\0\0\0\x01sRGB\0\xae\xce\x1c\xe9",
        42);
}

// The header of 10000 individuals above three short rows: refused at once, before a matrix
// of that size is ever allocated.
inline std::string hugeHeader() {
    std::string text = "RECIPIENT";
    for (int i = 0; i < 10000; ++i) text += ",I" + std::to_string(i);
    return text + "\nI0,0,1\nI1,1,0\n";
}

// A single number of 20 million digits where a value should be.
inline std::string hugeToken() {
    return "RECIPIENT,A,B\nA,0," + std::string(20000000, '7') + "\nB,1,0\n";
}

inline const std::string kNotScorable = "FILE: the model cannot score this matrix: ";
inline const std::string kInfiniteFInBlock1 =
    "FILE: iteration block 1: Result block: F = inf cannot be read: F must be strictly between "
    "0 and 1!\nResult block: F = inf cannot be read: F must be strictly between 0 and 1!\n";
inline const std::string kOtherDataSetInBlock0 =
    "Individual Cont not recognised!\nOptions are: A B C D \nFILE: iteration block 0: State "
    "creation error: name not found!\nState creation error: name not found!\n";

// The table: each file's bytes and what its load writes on the standard error stream.
inline const std::vector<BadFile>& badInputCases() {
    static const std::vector<BadFile> cases = {
        // Copy matrix files.
        BadFile{"EmptyCopyFile", Load::Copy, [] { return ""; },
                "FILE: the file holds no rows of data\n"},
        BadFile{"TruncatedCopyFile", Load::Copy,
                [] { return cutAt(fixtureText("inputdata_copy4.csv"), ",8\nD"); },
                "FILE:5: row has 3 values, expected 4\n"},
        BadFile{"BinaryCopyFile", Load::Copy, binaryBytes,
                "FILE:2: Invalid data. Possibly there are names in the data file without "
                "RECIPIENT in the top left... you should modify the data file to Tintora format, "
                "but you might be able to get around this with the file manager's boxes \"X "
                "labels present?\" and \"Y labels present?\".\n"},
        BadFile{"HugeHeaderOverThreeRows", Load::Copy, hugeHeader,
                "FILE:2: row has 2 values, expected 10000\n"},
        BadFile{"HugeNumberToken", Load::Copy, hugeToken,
                "FILE:2: value \"7777777777777777777777777777777777777777...\" in column 2 is out "
                "of range\n"},
        BadFile{"WrongSizeCopyFile", Load::Copy,
                [] { return "RECIPIENT,A,B,C\nA,0,1,2\nB,1,0,2\n"; },
                "Data 0 is inconsistent: 3!=2\nFILE:1: the header names 3 individuals but the "
                "file has 2 rows of data\n"},
        BadFile{"CopyFileTheModelCannotScore", Load::Copy,
                [] { return "RECIPIENT,A,B,C\nA,0,1,2\nB,0,0,0\nC,1,1,0\n"; },
                kNotScorable + "row \"B\" copies nothing (its values add up to 0)\n"},
        BadFile{"CopyFileOfOneRow", Load::Copy, [] { return "RECIPIENT,A\nA,3\n"; },
                kNotScorable + "it needs at least two rows, and it has 1\n"},
        BadFile{"CopyFileWithInfiniteFactor", Load::Copy,
                [] { return replaced(fixtureText("inputdata_copy4.csv"), "0.5", "inf"); },
                "FILE:1: the factor c of the #Cfactor line is not finite\n"},
        // Fixed population files.
        BadFile{"TruncatedFixedFile", Load::Fixed, [] { return "*Cont(C,"; },
                "FILE:1: group \"*Cont\" has no closing \")\"\n"},
        BadFile{"BinaryFixedFile", Load::Fixed, binaryBytes,
                "FILE: the file holds no group (a group is NAME(MEMBER,...))\n"},
        BadFile{"FixedFileOfAnotherDataSet", Load::Fixed,
                [] { return fixtureText("inputdata_fixed6.txt"); },
                "FILE:1: unknown individual \"E\"\nIndividual E not recognised!\nOptions are: "
                "A B C D \nState creation error: name not found!\n"},
        BadFile{"FixedFileMergingEverything", Load::Fixed, [] { return "All(A,B,C,D)\n"; },
                fixture("inputdata_copy4.csv") +
                    ": the model cannot score this matrix: it needs at least two rows, and it "
                    "has 1\n"},
        // MCMC result files, read for the coincidence and for the traces.
        BadFile{"EmptyResultFile", Load::Coincidence, [] { return ""; },
                "No iterations found in file!\n"},
        BadFile{"TruncatedResultFile", Load::Coincidence,
                [] { return cutAt(fixtureText("inputdata_mcmc3.xml"), "C,D)</Pop>"); },
                "Error: Individual 2 named C not found in state input string.\nFILE: iteration "
                "block 0: State creation error\nState creation error\n"},
        BadFile{"BinaryResultFile", Load::Traces, binaryBytes, "No iterations found in file!\n"},
        BadFile{"ResultFileOfAnotherDataSet", Load::Coincidence,
                [] { return fixtureText("inputdata_mcmc6.xml"); }, kOtherDataSetInBlock0},
        BadFile{"ResultFileOfAnotherDataSetForTraces", Load::Traces,
                [] { return fixtureText("inputdata_mcmc6.xml"); }, kOtherDataSetInBlock0},
        BadFile{
            "ResultBlockWithInfiniteF", Load::Traces,
            [] { return replaced(fixtureText("inputdata_mcmc3.xml"), "<F>0.2</F>", "<F>inf</F>"); },
            kInfiniteFInBlock1},
        // The block whose F overflowed made the tree builder's climb fold for ever.
        BadFile{"ResultBlockWithOverflowingFForATree", Load::GenerateTree,
                [] {
                    return replaced(fixtureText("inputdata_mcmc3.xml"), "<F>0.2</F>",
                                    "<F>1e400</F>");
                },
                kInfiniteFInBlock1},
        // Tree files.
        BadFile{"EmptyTreeFile", Load::Tree, [] { return ""; }, "Tag not found in file!\n"},
        BadFile{"TruncatedTreeFile", Load::Tree,
                [] { return cutAt(fixtureText("tree_abcd.xml"), ",(C:1"); },
                "FILE: Newick text: the text ends inside the bracket opened at position 0 "
                "(unbalanced or cut short)\n"},
        BadFile{"BinaryTreeFile", Load::Tree, binaryBytes, "Tag not found in file!\n"},
        BadFile{"TreeFileOfAnotherPartition", Load::Tree,
                [] { return replaced(fixtureText("tree_abcd.xml"), "(A,B)(C,D)", "(A,C)(B,D)"); },
                "FILE: the tree does not fit its partition: the population holding A is not the "
                "set of leaves under any node of the tree\n"},
        BadFile{"TreeFileOfAnotherDataSet", Load::Tree,
                [] { return fixtureText("inputdata_tree.xml"); },
                "Individual Cont not recognised!\nOptions are: A B C D \nState creation error: "
                "name not found!\n"},
        BadFile{"TreeWithNegativeBranch", Load::Tree,
                [] {
                    return replaced(fixtureText("tree_abcd.xml"), "(A:1.000000e-05",
                                    "(A:-1.000000e-05");
                },
                "FILE: Newick text: the branch length of leaf \"A\" \"-1.000000e-05\" is "
                "negative\n"}};
    return cases;
}

}  // namespace kiv::test

#endif
