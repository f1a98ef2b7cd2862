#include "logic/plots/pcaresult.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "dataset/inputdata.h"
#include "gui/support/inputdata_fixture.h"
#include "kiv/data.h"

namespace kiv::test {
namespace {

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

int fields(const std::string& line) {
    int n = 1;
    bool quoted = false;
    for (char c : line) {
        if (c == '"') quoted = !quoted;
        if (c == ',' && !quoted) ++n;
    }
    return n;
}

TEST(PcaResult, WithoutATreeEveryoneIsPopulationZeroAndThereAreNoNames) {
    InputData data;
    testing::internal::CaptureStdout();
    ASSERT_TRUE(loadFourRows(data));
    testing::internal::GetCapturedStdout();
    const PcaResult r = computePca(data);
    ASSERT_EQ(r.size(), 4);
    EXPECT_EQ(r.svdM.size(), 4u);
    ASSERT_EQ(r.eval.size(), 4u);
    for (std::size_t k = 1; k < r.eval.size(); ++k) EXPECT_GE(r.eval[k - 1], r.eval[k]);
    EXPECT_EQ(r.pops, (std::vector<int>{0, 0, 0, 0}));
    EXPECT_EQ(r.numpops, 0);
    EXPECT_TRUE(r.popnames.empty());
    EXPECT_EQ(r.names, (std::vector<std::string>{"A", "B", "C", "D"}));
}

// Rows A, B, C, D, Cont in populations (A,B), (C,D), (Cont); the user order shows
// population 2 first.
TEST(PcaResult, IndividualsTakeThePositionOfTheirPopulation) {
    InputData data;
    testing::internal::CaptureStdout();
    ASSERT_TRUE(loadTreeDataSet(data));
    testing::internal::GetCapturedStdout();
    PcaResult r = computePca(data);
    ASSERT_EQ(r.size(), 5);
    EXPECT_EQ(r.numpops, 3);
    EXPECT_EQ(r.popnames.size(), 3u);
    std::vector<int> expected(5);
    for (int position = 0; position < 3; ++position) {
        for (int row : data.getIndInPopIndexes(position)) expected[row] = position;
        EXPECT_EQ(r.popnames[position], data.getPopName(position).ToStdString());
    }
    EXPECT_EQ(r.pops, expected);

    std::vector<int> order = data.getPopOrder();
    std::swap(order[1], order[2]);
    data.setPopOrder(order);
    r = computePca(data);
    for (int position = 0; position < 3; ++position)
        for (int row : data.getIndInPopIndexes(position)) EXPECT_EQ(r.pops[row], position);
}

// The names go with the components they were computed with, whatever happens to the data
// set afterwards; a name with a comma and quotes is one field.
TEST(PcaResult, CsvOfTheSnapshot) {
    InputData data;
    testing::internal::CaptureStdout();
    ASSERT_TRUE(loadFourRows(data));
    testing::internal::GetCapturedStdout();
    data.setName(1, "Smith, \"B\"");
    const PcaResult r = computePca(data);
    data.setName(1, "changed");
    const std::vector<std::string> text = lines(r.csvText(allComponents(r, data)));
    ASSERT_EQ(text.size(), 6u);
    EXPECT_EQ(text[0], "Label,Component 1,Component 2,Component 3,Component 4");
    EXPECT_EQ(text[2].substr(0, 2), "A,");
    EXPECT_EQ(text[3].substr(0, 15), "\"Smith, \"\"B\"\"\",");
    for (const std::string& line : text) EXPECT_EQ(fields(line), 5) << line;
    // Column k + 1 of the individual lines is component k.
    std::istringstream row(text[4].substr(2));
    std::string cell;
    std::getline(row, cell, ',');
    EXPECT_NEAR(std::stod(cell), r.svdM[0][2], 1e-5);
}

// The window starts with a few components and asks for more, and for all of them for its
// table: every time from the matrix it was made from, and never from another one.
TEST(PcaResult, MoreComponentsComeFromTheMatrixAnalysedOnly) {
    InputData data;
    testing::internal::CaptureStdout();
    ASSERT_TRUE(loadFourRows(data));
    testing::internal::GetCapturedStdout();
    PcaResult r = computePca(data, 2);
    ASSERT_EQ(r.computed(), 2);
    EXPECT_EQ(r.size(), 4);
    const std::vector<std::vector<double>> firstTwo = r.svdM;
    computeMoreComponents(&r, data, 3);
    ASSERT_EQ(r.computed(), 3);
    EXPECT_EQ(r.eval.size(), 3u);
    const PcaComponents all = allComponents(r, data);
    ASSERT_EQ(all.vectors.size(), 4u);
    for (int k = 0; k < 3; ++k)
        for (int j = 0; j < 4; ++j) {
            EXPECT_NEAR(r.svdM[k][j], all.vectors[k][j], 1e-12);
            if (k < 2) {
                EXPECT_NEAR(firstTwo[k][j], all.vectors[k][j], 1e-12);
            }
        }

    // The same names and size, one entry changed: another matrix.
    std::vector<std::vector<double>> other;
    for (int i = 0; i < 4; ++i) other.push_back(data.d->row(i));
    other[0][1] += 1;
    std::vector<std::string> names;
    for (int i = 0; i < 4; ++i) names.push_back(data.getName(i).ToStdString());
    InputData changed;
    changed.d = std::make_unique<kiv::Data>(&other, names);
    EXPECT_TRUE(holdsMatrixOf(data, r));
    EXPECT_FALSE(holdsMatrixOf(changed, r));
    EXPECT_EQ(thrownBy([&] { computeMoreComponents(&r, changed, 4); }), pcaMatrixGoneMessage());
    EXPECT_EQ(r.computed(), 3);
    EXPECT_EQ(thrownBy([&] { allComponents(r, changed); }), pcaMatrixGoneMessage());
    EXPECT_EQ(thrownBy([&] { allComponents(r, InputData()); }), pcaMatrixGoneMessage());
    computeMoreComponents(&r, data, 9);  // clipped to the four there are
    EXPECT_EQ(r.computed(), 4);
}

TEST(PcaResult, RefusesDataItCannotAnalyse) {
    InputData data;
    EXPECT_EQ(pcaRefusal(data), "Load some data first, in the \"File/Manage Files\" menu.");
    EXPECT_EQ(thrownBy([&] { computePca(data); }), pcaRefusal(data));

    // A file of one individual is refused when read; a matrix made in memory is not.
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    nameCopyFile(data, "plots_copy1.csv");
    EXPECT_FALSE(data.readCopyFile());
    testing::internal::GetCapturedStderr();
    testing::internal::GetCapturedStdout();
    const std::vector<std::vector<double>> one = {{0}};
    data.d = std::make_unique<kiv::Data>(&one, std::vector<std::string>{"A"});
    EXPECT_EQ(pcaRefusal(data), "The PCA needs at least two individuals; the loaded data holds 1.");
    EXPECT_EQ(thrownBy([&] { computePca(data); }), pcaRefusal(data));

    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    InputData ragged;
    nameCopyFile(ragged, "plots_ragged.csv");
    EXPECT_FALSE(ragged.readCopyFile());
    testing::internal::GetCapturedStderr();
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(pcaRefusal(ragged), pcaRefusal(InputData()));
}

}  // namespace
}  // namespace kiv::test
