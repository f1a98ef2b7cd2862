/*
 * Pins down the CSV text of the plot tables, from single fields and numbers up to whole tables.
 * The first two tests fix how a field is quoted and how a number is written; the table tests then
 * compare complete strings, so a change in column order, padding or line ends shows at once. PCA
 * tables are checked both as one string and as a stream that reports progress and can be stopped.
 * Trace tables are built from small TraceSet values made by the helper traces, with an empty
 * TraceSet standing for an absent data set.
 */
#include "logic/plots/plotcsv.h"

#include <gtest/gtest.h>

#include <sstream>

namespace kiv {
namespace {

// A comma, a double quote, a line feed or a carriage return makes a field quoted, and quotes
// inside it are doubled, so a lone quote becomes four. Semicolons and tabs stay bare.
TEST(CsvField, QuotesOnlyFieldsThatNeedIt) {
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"IND1", "IND1"},
        {"", ""},
        {"Smith, John", "\"Smith, John\""},
        {"say \"hi\"", "\"say \"\"hi\"\"\""},
        {"\"", "\"\"\"\""},
        {"two\nlines", "\"two\nlines\""},
        {"cr\rhere", "\"cr\rhere\""},
        {"semi;colon tab\t", "semi;colon tab\t"},
    };
    for (const Case& c : cases) EXPECT_EQ(csvField(c.in), c.out) << c.in;
}

// Six significant digits, with an exponent once the power of ten is below -4 or reaches 6. That is
// why 0.0001 and 100000 stay plain while 0.00002 and 1e6 do not.
TEST(CsvNumber, WritesAsPercentG) {
    EXPECT_EQ(csvNumber(12.5), "12.5");
    EXPECT_EQ(csvNumber(0.00002), "2e-05");
    EXPECT_EQ(csvNumber(2.5e6), "2.5e+06");
    EXPECT_EQ(csvNumber(1.0 / 3), "0.333333");
    EXPECT_EQ(csvNumber(-1), "-1");
    EXPECT_EQ(csvNumber(0.0123456789), "0.0123457");
    EXPECT_EQ(csvNumber(1e-7), "1e-07");
    EXPECT_EQ(csvNumber(123456789), "1.23457e+08");
    EXPECT_EQ(csvNumber(100000), "100000");
    EXPECT_EQ(csvNumber(1e6), "1e+06");
    EXPECT_EQ(csvNumber(0.0001), "0.0001");
    EXPECT_EQ(csvNumber(-0.0), "-0");
}

TEST(PcaCsv, ThreeIndividualsGiveFiveLinesOfFourFields) {
    // The values come in one list per component, but the table has one row per individual. Row A
    // therefore takes the first value of each list: 0.5, 2.5e6 and -1.
    const std::string text = pcaCsvText(
        {"Component 1", "Component 2", "Component 3"}, {12.5, 0.00002, 0},
        {{0.5, -0.5, 1.0 / 3}, {2.5e6, 0, 1}, {-1, 2, 3}}, {"A", "Smith, J", "say \"x\""});
    EXPECT_EQ(text,
              "Label,Component 1,Component 2,Component 3\n"
              "Eigenvalue,12.5,2e-05,0\n"
              "A,0.5,2.5e+06,-1\n"
              "\"Smith, J\",-0.5,0,2\n"
              "\"say \"\"x\"\"\",0.333333,1,3\n");
}

// Streamed line by line, with the percent of lines written; a stop ends it early.
TEST(PcaCsv, StreamedTableIsTheTextAndCanBeStopped) {
    const std::vector<std::vector<double>> components = {{1, 2, 3, 4}, {5, 6, 7, 8}};
    const std::vector<std::string> names = {"A", "B", "C", "D"};
    const std::vector<std::string> heads = {"Component 1", "Component 2"};
    std::ostringstream out;
    std::vector<int> seen;
    EXPECT_TRUE(writePcaCsv(out, heads, {2, 1}, components, names, [&](int p) {
        seen.push_back(p);
        return true;
    }));
    EXPECT_EQ(out.str(), pcaCsvText(heads, {2, 1}, components, names));
    // The callback runs before each individual's line, so four individuals give 0, 25, 50 and 75,
    // and 100 is never reported.
    EXPECT_EQ(seen, (std::vector<int>{0, 25, 50, 75}));

    std::ostringstream part;
    // The refusal comes at 50, when A and B are already out. The lines written before a stop
    // remain in the stream.
    EXPECT_FALSE(writePcaCsv(part, heads, {2, 1}, components, names, [](int p) { return p < 50; }));
    EXPECT_EQ(part.str(), "Label,Component 1,Component 2\nEigenvalue,2,1\nA,1,5\nB,2,6\n");
}

TEST(PcaCsv, NoIndividualsGiveTheTwoHeadLines) {
    EXPECT_EQ(pcaCsvText({}, {}, {}, {}), "Label\nEigenvalue\n");
}

// Derives five traces of equal length from k: with scale 0.5, the values 2 and 3 give alpha 1 and
// 1.5, beta 2 and 3, and F 2e-07 and 3e-07.
TraceSet traces(std::vector<double> k, double scale) {
    TraceSet t;
    t.populations = k;
    for (double v : k) {
        t.alpha.push_back(v * scale);
        t.beta.push_back(v * scale * 2);
        t.delta.push_back(-1);
        t.F.push_back(1e-7 * v);
    }
    return t;
}

TEST(TraceCsv, OneDataSet) {
    EXPECT_EQ(traceCsvText(traces({2, 3}, 0.5), TraceSet()),
              "Iteration,K,alpha,beta,delta,F\n"
              "0,2,1,2,-1,2e-07\n"
              "1,3,1.5,3,-1,3e-07\n");
}

TEST(TraceCsv, NoTracesGiveTheHeaderOnly) {
    EXPECT_EQ(traceCsvText(TraceSet(), TraceSet()), "Iteration,K,alpha,beta,delta,F\n");
}

// The table runs over the first data set's samples: the second is padded with -1 where
// shorter, and cut where longer.
TEST(TraceCsv, BothDataSetsStopAtTheFirstOnesLength) {
    const std::string head = "Iteration,K,alpha,beta,delta,F,K2,alpha2,beta2,delta2,F2\n";
    EXPECT_EQ(traceCsvText(traces({2, 3, 4}, 1), traces({5}, 0.1)),
              head +
                  "0,2,2,4,-1,2e-07,5,0.5,1,-1,5e-07\n"
                  "1,3,3,6,-1,3e-07,-1,-1,-1,-1,-1\n"
                  "2,4,4,8,-1,4e-07,-1,-1,-1,-1,-1\n");
    EXPECT_EQ(traceCsvText(traces({2}, 1), traces({5, 6}, 1)),
              head + "0,2,2,4,-1,2e-07,5,5,10,-1,5e-07\n");
    EXPECT_EQ(traceCsvText(TraceSet(), traces({5}, 1)), head);
    // The populations trace sets the length, even when another trace of the set is longer.
    TraceSet longAlpha = traces({2}, 1);
    longAlpha.alpha.push_back(9);
    EXPECT_EQ(traceCsvText(longAlpha, TraceSet()),
              "Iteration,K,alpha,beta,delta,F\n0,2,2,4,-1,2e-07\n");
}

TEST(TraceCsv, ATraceShorterThanItsSetIsPadded) {
    TraceSet t = traces({2, 3}, 1);
    // Row 1 still appears, because populations has two samples; only its missing F becomes -1.
    t.F.pop_back();
    EXPECT_EQ(traceCsvText(t, TraceSet()),
              "Iteration,K,alpha,beta,delta,F\n"
              "0,2,2,4,-1,2e-07\n"
              "1,3,3,6,-1,-1\n");
}

}  // namespace
}  // namespace kiv
