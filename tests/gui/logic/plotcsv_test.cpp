/*
 * Fixes the exact text of the CSV exports, character by character, for the PCA and for the traces.
 * Both are built from csvField and csvNumber conventions: quoting only where needed, and numbers
 * as printf's %g writes them. The PCA table turns its input on its side, and the trace table sets
 * two data sets side by side, filling gaps with -1.
 */
#include "gui/plotcsv.h"

#include <gtest/gtest.h>

namespace kiv {
namespace {

// A comma, a quote, a line feed or a carriage return calls for quoting, and inner quotes are
// doubled, so a lone quote becomes four. Semicolons and tabs do not separate fields here and stay
// bare.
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

// Six significant digits are kept, so 0.0123456789 is rounded to 0.0123457 and does not survive a
// round trip exactly.
TEST(CsvNumber, WritesAsPercentG) {
    EXPECT_EQ(csvNumber(12.5), "12.5");
    EXPECT_EQ(csvNumber(0.00002), "2e-05");
    EXPECT_EQ(csvNumber(2.5e6), "2.5e+06");
    EXPECT_EQ(csvNumber(1.0 / 3), "0.333333");
    EXPECT_EQ(csvNumber(-1), "-1");
    EXPECT_EQ(csvNumber(0.0123456789), "0.0123457");
    EXPECT_EQ(csvNumber(1e-7), "1e-07");
}

// Values come as one list per component but are written one line per individual. A's line
// therefore takes the first entry of each list: 0.5, 2.5e+06, -1.
TEST(PcaCsv, ThreeIndividualsGiveFiveLinesOfFourFields) {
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

TEST(PcaCsv, NoIndividualsGiveTheTwoHeadLines) {
    EXPECT_EQ(pcaCsvText({}, {}, {}, {}), "Label\nEigenvalue\n");
}

// Builds a set whose traces all have the length of k. With k = 2 and scale 0.5, alpha is 1, beta
// 2, delta -1 and F 2e-07.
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

// An empty second set leaves out its five columns altogether; they are not written as padding.
TEST(TraceCsv, OneDataSet) {
    EXPECT_EQ(traceCsvText(traces({2, 3}, 0.5), TraceSet()),
              "Iteration,K,alpha,beta,delta,F\n"
              "0,2,1,2,-1,2e-07\n"
              "1,3,1.5,3,-1,3e-07\n");
}

TEST(TraceCsv, NoTracesGiveTheHeaderOnly) {
    EXPECT_EQ(traceCsvText(TraceSet(), TraceSet()), "Iteration,K,alpha,beta,delta,F\n");
}

// Every sample of both data sets is written; the shorter is padded with -1.
TEST(TraceCsv, BothDataSetsToTheLongerOne) {
    const std::string head = "Iteration,K,alpha,beta,delta,F,K2,alpha2,beta2,delta2,F2\n";
    EXPECT_EQ(traceCsvText(traces({2, 3, 4}, 1), traces({5}, 0.1)),
              head +
                  "0,2,2,4,-1,2e-07,5,0.5,1,-1,5e-07\n"
                  "1,3,3,6,-1,3e-07,-1,-1,-1,-1,-1\n"
                  "2,4,4,8,-1,4e-07,-1,-1,-1,-1,-1\n");
    EXPECT_EQ(traceCsvText(traces({2}, 1), traces({5, 6}, 1)),
              head +
                  "0,2,2,4,-1,2e-07,5,5,10,-1,5e-07\n"
                  "1,-1,-1,-1,-1,-1,6,6,12,-1,6e-07\n");
    // An empty first set keeps its columns, padded with -1, so the second set's columns stay in
    // the same place.
    EXPECT_EQ(traceCsvText(TraceSet(), traces({5}, 1)),
              head + "0,-1,-1,-1,-1,-1,5,5,10,-1,5e-07\n");
}

// Padding is decided trace by trace, so dropping one F sample costs neither the row nor its other
// values.
TEST(TraceCsv, ATraceShorterThanItsSetIsPadded) {
    TraceSet t = traces({2, 3}, 1);
    t.F.pop_back();
    EXPECT_EQ(traceCsvText(t, TraceSet()),
              "Iteration,K,alpha,beta,delta,F\n"
              "0,2,2,4,-1,2e-07\n"
              "1,3,3,6,-1,-1\n");
}

}  // namespace
}  // namespace kiv
