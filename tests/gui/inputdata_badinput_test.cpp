// Bad files of every kind, loaded through the data set's load operations as a user loads
// them: each is refused with a message, and the workspace loaded before stays as it was.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "gui/inputdata.h"
#include "gui/runprogress.h"
#include "gui/support/inputdata_fixture.h"
#include "kiv/data.h"
#include "kiv/inf1.h"
#include "kiv/node.h"
#include "kiv/state.h"

namespace kiv {
namespace {

using test::fixture;
using test::readWhole;
using test::TempDir;
using test::writeWhole;

// Everything a load could change, in a form that compares.
struct Workspace {
    // Copies by value, so the load under test cannot change the picture taken before it. The
    // matrix and names are read out row by row, and both stay empty when there is no data matrix.
    std::vector<std::vector<double>> matrix, pcmat, popaverages, modifiedData, modifiedData2;
    std::vector<wxString> names, renamed, popnames;
    std::vector<int> defaultorder, order, popnodes, poporder, treepoporder, displaylabels,
        contindex;
    std::vector<std::vector<int>> indlist;
    std::vector<double> populations, alpha, beta, delta, F, ranges;
    // This number and the three below have no initial value. Compare only a Workspace that
    // workspaceOf has filled in.
    double mcmcconst;
    long burnin, length, skip;
    wxString datafile;
    // Compared by address and never followed here, so a load that puts an equal tree in place of
    // the old one still counts as a change. The newick text below covers the other case, the same
    // tree object with altered content.
    const kiv::Inf1* tree;
    std::string partition, newick;

    // A field added to the struct has to be added here and in workspaceOf too, or a load could
    // change it unnoticed. Doubles are compared exactly, with no tolerance, because an untouched
    // workspace gives back the same bits; a NaN in any of them would make even two equal pictures
    // differ.
    bool operator==(const Workspace& o) const {
        return matrix == o.matrix && pcmat == o.pcmat && popaverages == o.popaverages &&
               modifiedData == o.modifiedData && modifiedData2 == o.modifiedData2 &&
               names == o.names && renamed == o.renamed && popnames == o.popnames &&
               defaultorder == o.defaultorder && order == o.order && popnodes == o.popnodes &&
               poporder == o.poporder && treepoporder == o.treepoporder &&
               displaylabels == o.displaylabels && contindex == o.contindex &&
               indlist == o.indlist && populations == o.populations && alpha == o.alpha &&
               beta == o.beta && delta == o.delta && F == o.F && ranges == o.ranges &&
               mcmcconst == o.mcmcconst && burnin == o.burnin && length == o.length &&
               skip == o.skip && datafile == o.datafile && tree == o.tree &&
               partition == o.partition && newick == o.newick;
    }
};

// Called once before and once after the load. It takes what a load produces, not the settings that
// name the input: the directory and file fields, the fixed switch and treetype are left out,
// because the test itself sets them between the two calls.
Workspace workspaceOf(const InputData& data) {
    Workspace w;
    // The test of data.d is part of the loop condition, so a data set without a matrix gives no
    // rows instead of following a null pointer.
    for (int i = 0; data.d && i < data.d->getDim(); ++i) {
        w.matrix.push_back(data.d->row(i));
        w.names.push_back(data.getName(i));
    }
    w.pcmat = data.pcmat;
    w.popaverages = data.popaverages;
    w.modifiedData = data.modifiedData;
    w.modifiedData2 = data.modifiedData2;
    w.renamed = data.renamed;
    w.popnames = data.popnames;
    w.defaultorder = data.defaultorder;
    w.order = data.order;
    w.popnodes = data.popnodes;
    w.poporder = data.poporder;
    w.treepoporder = data.treepoporder;
    w.displaylabels = data.displaylabels;
    w.contindex = data.contindex;
    w.indlist = data.indlist;
    w.populations = data.populations;
    w.alpha = data.alpha;
    w.beta = data.beta;
    w.delta = data.delta;
    w.F = data.F;
    // The four lists of limits are joined in this fixed order, raw before aggregated and minimum
    // before maximum, and compared as one sequence. The braces hold pointers, so the lists
    // themselves are not copied to walk over them.
    for (const auto* r : {&data.contScaleRawMin, &data.contScaleRawMax, &data.contScaleAggMin,
                          &data.contScaleAggMax})
        w.ranges.insert(w.ranges.end(), r->begin(), r->end());
    w.mcmcconst = data.mcmcconst;
    w.burnin = data.mcmcburnin;
    w.length = data.mcmcrunlength;
    w.skip = data.mcmcskip;
    w.datafile = data.readdatafilename;
    w.tree = data.tree.get();
    // The partition is compared as the text the state prints, which shows a change inside the same
    // object. Without a state the text stays empty, so a state that appears or vanishes shows as
    // well.
    std::ostringstream pop;
    if (data.beststate) data.beststate->setprint(&pop);
    w.partition = pop.str();
    if (data.tree) w.newick = data.tree->getRoot()->newick(data.d.get(), 6);
    return w;
}

// Picks the operation the test body calls. Copy and Fixed both end in readCopyFile, and differ in
// which of its two input files is the bad one. Coincidence, Traces and GenerateTree all point the
// MCMC file name at the bad file and differ in the method that reads it.
enum class Load { Copy, Fixed, Coincidence, Traces, Tree, GenerateTree };

// Used only in the failure text. GenerateTree is served by the default branch, so a new enumerator
// without its own case would be reported as "generate".
const char* loadName(Load l) {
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

// One row of the table below. The text is a function, so the bytes are made when the case runs:
// the fixtures are read then, and the string of 20 million digits exists only during its own case.
// The label also becomes part of the test's name, so it must be unique and hold only letters,
// digits and underscores.
struct BadFile {
    const char* label;
    Load load;
    std::function<std::string()> text;  // the file's bytes
    std::string message;                // standard error, FILE standing for its path
};

// GoogleTest finds this by its name and argument type, so it has to stay in the namespace of
// BadFile. Without it a failing case would be printed as a dump of the object's raw bytes.
void PrintTo(const BadFile& c, std::ostream* os) {
    *os << c.label;
}

std::string fixtureText(const std::string& name) {
    return readWhole(fixture(name));
}

// Keeps what stands before the first match and drops the match itself. If the marker is not found,
// the whole text comes back uncut, so a marker must really occur in its fixture.
std::string cutAt(const std::string& text, const std::string& before) {
    return text.substr(0, text.find(before));
}

// Changes the first match only. If the pattern is not in the text, find returns npos and replace
// throws std::out_of_range, so a fixture that has lost the pattern fails its case instead of being
// loaded unaltered.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
    text.replace(text.find(from), from.size(), to);
    return text;
}

// Bytes of a picture file's head, as someone choosing the wrong file gives them.
std::string binaryBytes() {
    // The length is given because the bytes include zeros: built from the pointer alone, the
    // string would end at the first of them.
    return std::string(
        "\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\x01\0\0\0\x01\0\x08\x06\0\0\0\x5c"
        "\x72\xa8\x66\0\0\0\x01sRGB\0\xae\xce\x1c\xe9",
        42);
}

// The header of 10000 individuals above three short rows: refused at once, before a matrix
// of that size is ever allocated.
std::string hugeHeader() {
    std::string text = "RECIPIENT";
    for (int i = 0; i < 10000; ++i) text += ",I" + std::to_string(i);
    return text + "\nI0,0,1\nI1,1,0\n";
}

// A single number of 20 million digits where a value should be.
std::string hugeToken() {
    return "RECIPIENT,A,B\nA,0," + std::string(20000000, '7') + "\nB,1,0\n";
}

// The four rows A to D loaded with the result file of three blocks and a tree over
// (A,B)(C,D); each case then points one file name at a bad file and loads it. Files of
// "another data set" are those of the six rows A to F with the continent Cont
// (inputdata_mcmc6.xml is a short run the program wrote for it).
class BadInput : public ::testing::TestWithParam<BadFile> {
  protected:
    // Runs anew for each case on a fresh object, so no case sees what another left behind. The
    // matrix comes first, since the names in result and tree files are looked up among its
    // individuals. After a failed ASSERT here GoogleTest skips the test body, so a half loaded
    // workspace is never compared.
    void SetUp() override {
        ASSERT_TRUE(test::loadFourRows(data));
        ASSERT_TRUE(data.readPairwiseCoincidence());
        ASSERT_TRUE(data.readMCMCtraces());
        ASSERT_TRUE(data.readTree(wxString(fixture("tree_abcd.xml"))));
    }
    TempDir dir;
    InputData data;
};

TEST_P(BadInput, IsRefusedWithItsMessageAndTheWorkspaceStays) {
    const BadFile& c = GetParam();
    const std::string path = dir.file("bad.file");
    writeWhole(path, c.text());
    // Not const, because the expected state after a failed trace read is made by editing this
    // picture.
    Workspace before = workspaceOf(data);
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    // Starts as true, so a Load value that the switch does not handle fails the check below
    // instead of passing as a refusal.
    bool loaded = true;
    switch (c.load) {
        case Load::Copy:
            test::nameFile(&data.copydir, &data.copyfile, path);
            loaded = data.readCopyFile();
            break;
        case Load::Fixed:
            test::nameFile(&data.fixeddir, &data.fixedfile, path);
            // The copy file name from SetUp stays in force, so the matrix is good and only the
            // fixed file is bad. That is why the case that merges everything expects a message
            // naming the copy file.
            data.setUseFixed(true);
            loaded = data.readCopyFile();
            break;
        case Load::Coincidence:
            test::nameFile(&data.mcmcdir, &data.mcmcfile, path);
            loaded = data.readPairwiseCoincidence();
            break;
        case Load::Traces:
            test::nameFile(&data.mcmcdir, &data.mcmcfile, path);
            loaded = data.readMCMCtraces();
            break;
        case Load::Tree:
            loaded = data.readTree(wxString(path));
            break;
        case Load::GenerateTree: {
            test::nameFile(&data.mcmcdir, &data.mcmcfile, path);
            // The tree's output name points into the temporary directory, so a generation that got
            // as far as writing would not touch the fixtures.
            test::nameFile(&data.treedir, &data.treefile, dir.file("tree.xml"));
            data.treetype = 3;
            PlainRunProgress progress;
            loaded = data.generateTree(&progress);
            break;
        }
    }
    const std::string err = testing::internal::GetCapturedStderr();
    // Standard output is not checked, but its capture must be ended all the same: GoogleTest
    // allows one capture per stream at a time, and the next case starts its own.
    testing::internal::GetCapturedStdout();
    EXPECT_FALSE(loaded) << loadName(c.load);
    std::string expected = c.message;
    if (c.load == Load::Traces) {
        // Traces of another file, or half of this one, would be plotted as this run's: a
        // failed trace read keeps none, and says so.
        expected += "No MCMC traces kept from FILE\n";
        // Empties the five trace lists in the expected picture, not in the data. The comparison at
        // the end then demands that the load cleared these five and left everything else alone,
        // the coincidence matrix included.
        for (auto* trace :
             {&before.populations, &before.alpha, &before.beta, &before.delta, &before.F})
            trace->clear();
    }
    // The search goes on behind the path just put in, so a path that itself contains "FILE" is not
    // replaced again and the loop ends. A trace case with an infinite F has two places to fill:
    // the block's message and the line added above.
    for (std::size_t at = expected.find("FILE"); at != std::string::npos;
         at = expected.find("FILE", at + path.size()))
        expected.replace(at, 4, path);
    // The whole text must match, so an additional message, a repeated one or a missing line break
    // fails the case too.
    EXPECT_EQ(err, expected);
    EXPECT_TRUE(workspaceOf(data) == before) << "the workspace changed";
}

// Each case adds the reason. The case that merges everything spells the sentence out instead,
// since FILE would become the path of the fixed file.
const std::string kNotScorable = "FILE: the model cannot score this matrix: ";
// The reason is expected twice, first with file and block in front and then bare. Blocks count
// from 0, so block 1 is the second of the three.
const std::string kInfiniteFInBlock1 =
    "FILE: iteration block 1: Result block: F = inf cannot be read: F must be strictly between "
    "0 and 1!\nResult block: F = inf cannot be read: F must be strictly between 0 and 1!\n";
// Options lists the individuals of the loaded matrix. The first block already fails, so the
// refusal names block 0.
const std::string kOtherDataSetInBlock0 =
    "Individual Cont not recognised!\nOptions are: A B C D \nFILE: iteration block 0: State "
    "creation error: name not found!\nState creation error: name not found!\n";

INSTANTIATE_TEST_SUITE_P(
    EveryKindOfFile, BadInput,
    ::testing::Values(
        // Copy matrix files.
        BadFile{"EmptyCopyFile", Load::Copy, [] { return ""; },
                "FILE: the file holds no rows of data\n"},
        BadFile{"TruncatedCopyFile", Load::Copy,
                [] { return cutAt(fixtureText("inputdata_copy4.csv"), ",8\nD"); },
                "FILE:5: row has 3 values, expected 4\n"},
        BadFile{"BinaryCopyFile", Load::Copy, binaryBytes,
                "Invalid data. Possibly there are names in the data file without RECIPIENT in "
                "the top left... you should modify the data file to Tintora format, but you "
                "might be able to get around this with the -X and -Y flags.\n"},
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
                    // 1e400 is beyond the largest double, about 1.8e308, so it reads as infinity
                    // and gives the same message as the literal "inf" above.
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
                    // The opening bracket and the colon tie the match to leaf A in the tree text;
                    // the partition also contains "(A", but followed by a comma.
                    return replaced(fixtureText("tree_abcd.xml"), "(A:1.000000e-05",
                                    "(A:-1.000000e-05");
                },
                "FILE: Newick text: the branch length of leaf \"A\" \"-1.000000e-05\" is "
                "negative\n"}),
    [](const ::testing::TestParamInfo<BadFile>& info) { return std::string(info.param.label); });

}  // namespace
}  // namespace kiv
