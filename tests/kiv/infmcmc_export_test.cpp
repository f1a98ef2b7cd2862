// The writers of the MCMC result file: every line of the head, comment, iteration block
// and tail, the optional lines, the number formats, and failing streams.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <locale>
#include <memory>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

#include "kiv/data.h"
#include "kiv/infmcmc.h"
#include "kiv/state.h"
#include "kiv/support/sampler_fixture.h"
#include "kiv/support/state_fixture.h"
#include "kiv/support/thrown.h"

namespace kiv {
namespace {

using test::thrownBy;

// Gives the text expected between the Posterior tags. At 32 significant digits the sign, point,
// leading zeros and exponent add only a few characters, so 64 are enough for any double.
std::string digits32(double v) {
    char text[64];
    std::snprintf(text, sizeof text, "%.32g", v);
    return text;
}

// A decimal comma, to show that the writers ignore the stream's and the global locale.
struct CommaDecimal : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
    // Groups of three digits: a stream that follows this locale writes 1234567 as 1.234.567.
    std::string do_grouping() const override { return "\3"; }
    char do_thousands_sep() const override { return '.'; }
};

class ResultFile : public ::testing::Test {
  protected:
    void SetUp() override {
        test::seedGenerator(31);
        std::istringstream text("RECIPIENT,A,B,C\nA,0,2,1\nB,3,0,1\nC,1,2,0\n");
        // The table comes from the string above; the path is only a name, which the head later
        // repeats as datafilename.
        data = std::make_unique<Data>(text, "runs/copy.csv", 0, true, true);
    }
    std::unique_ptr<InfMCMC> sampler(const std::string& pops, const std::vector<double>& prior,
                                     int datainference = -1, Data* lengths = nullptr) {
        return test::samplerOn(data.get(), pops, prior, 4, 1.0, datainference, 1, lengths);
    }
    std::unique_ptr<Data> data;
};

TEST_F(ResultFile, HeadHasEveryLineInOrder) {
    auto mc = sampler("(A,C)(B)", test::exactnessPrior());
    std::ostringstream out;
    mc->exportXmlHead(&out, 0.2853, 1000, 10000, 10);
    EXPECT_EQ(out.str(),
              "<?xml version = '1.0' encoding = 'UTF-8'?>\n"
              "<outputFile>\n"
              "<header>\n"
              "<runtype>MCMC</runtype>\n"
              "<inflation>0.2853</inflation>\n"
              "<burnin>1000</burnin>\n"
              "<mcmclength>10000</mcmclength>\n"
              "<skip>10</skip>\n"
              "<datafilename>runs/copy.csv</datafilename>\n"
              "<copymodel>1</copymodel>\n"
              "</header>\n");
}

struct HeadCase {
    double c;
    long burnin, length, skip;
    const char* omitted;  // the tag that must be missing, or "" for none
};

TEST_F(ResultFile, HeadLeavesOutNegativeValues) {
    auto mc = sampler("(A,C)(B)", test::exactnessPrior());
    // Each of the first four cases makes one value negative and expects just that line to be
    // missing. The last one is all zeros and expects every line, so zero counts as a value and
    // only negative numbers mean left out.
    const HeadCase cases[] = {{-1, 5, 6, 7, "<inflation>"},
                              {1, -1, 6, 7, "<burnin>"},
                              {1, 5, -1, 7, "<mcmclength>"},
                              {1, 5, 6, -1, "<skip>"},
                              {0, 0, 0, 0, ""}};
    for (const HeadCase& c : cases) {
        SCOPED_TRACE(c.omitted);
        std::ostringstream out;
        mc->exportXmlHead(&out, c.c, c.burnin, c.length, c.skip);
        const std::string text = out.str();
        // A tag has to be absent exactly when it is the omitted one; the empty string equals no
        // tag, so that case requires all four.
        for (const char* tag : {"<inflation>", "<burnin>", "<mcmclength>", "<skip>"})
            EXPECT_EQ(text.find(tag) == std::string::npos, std::string(tag) == c.omitted) << tag;
    }
}

TEST_F(ResultFile, NumbersUseSixSignificantDigitsInTheCLocale) {
    auto mc = sampler("(A,C)(B)", test::exactnessPrior());
    // This changes the locale of the whole process, so the old one is kept and put back at the
    // end. The locale object owns the facet made with new and deletes it.
    const std::locale previous =
        std::locale::global(std::locale(std::locale::classic(), new CommaDecimal));
    // The values sit around the points where the format changes: 100000 still fits into six
    // digits, 1e6 turns to an exponent, and 123456789 is rounded to 1.23457e+08.
    const std::pair<double, const char*> cases[] = {
        {0.2853, "0.2853"}, {1.5e-07, "1.5e-07"}, {0.0001, "0.0001"}, {123456789, "1.23457e+08"},
        {100000, "100000"}, {1e6, "1e+06"},       {2.5, "2.5"},       {1.0 / 3, "0.333333"}};
    for (const auto& c : cases) {
        std::ostringstream out;
        out.imbue(std::locale(std::locale::classic(), new CommaDecimal));
        // The burn-in has seven digits, so that both digit grouping and a switch to exponent form
        // would show; the two -1 values leave their lines out.
        mc->exportXmlHead(&out, c.first, 1234567, -1, -1);
        EXPECT_NE(out.str().find(std::string("<inflation>") + c.second + "</inflation>\n"),
                  std::string::npos)
            << out.str();
        EXPECT_NE(out.str().find("<burnin>1234567</burnin>\n"), std::string::npos);
    }
    // The EXPECT checks in the loop do not leave the function when they fail, so a failed case
    // still gets here and later tests find the old locale.
    std::locale::global(previous);
}

TEST_F(ResultFile, CommentAndTailAreOneLineEach) {
    auto mc = sampler("(A,C)(B)", test::exactnessPrior());
    std::ostringstream out;
    // An empty comment still gets its line with both tags.
    mc->exportXmlComment(&out, "");
    mc->exportXmlComment(&out, "run 2, seed 7");
    mc->exportXmlTail(&out);
    EXPECT_EQ(out.str(), "<comment></comment>\n<comment>run 2, seed 7</comment>\n</outputFile>\n");
}

TEST_F(ResultFile, IterationBlockHasEveryLineInOrder) {
    // With F = 0.3 and N = 3 the beta line is 0.7 / 0.3 * 3 / 2 * 10 / 11 = 3.181818, written as
    // 3.18182. No move has been tried yet, and the four rates are then written as 0 instead of the
    // result of dividing 0 by 0.
    auto mc = sampler("(A,C)(B)", test::exactnessPrior());
    std::ostringstream out;
    mc->exportXmlIter(&out, 40);
    // beta: (1 - F) / F x N / (N - 1) x the shares of all rows, 10 / 11.
    EXPECT_EQ(out.str(),
              "<Iteration>\n"
              "<Pop>(A,C)(B)</Pop>\n"
              "<Posterior>" +
                  digits32(mc->getLogStateProb()) +
                  "</Posterior>\n"
                  "<K>2</K>\n"
                  "<alpha>1</alpha>\n"
                  "<beta>3.18182</beta>\n"
                  "<delta>1.5</delta>\n"
                  "<F>0.3</F>\n"
                  "<AccSAMS>0</AccSAMS>\n"
                  "<AccMS>0</AccMS>\n"
                  "<AccIndiv>0</AccIndiv>\n"
                  "<AccHyper>0</AccHyper>\n"
                  "<Number>40</Number>\n"
                  "</Iteration>\n");
}

TEST_F(ResultFile, PosteriorCarriesThirtyTwoDigitsAndTheRestSix) {
    // The negative first entry sets F to 0.123456789, which has more than six digits, so the
    // rounding to 0.123457 in the F line can be seen.
    auto mc = sampler("(A,C)(B)", {-0.123456789, -1.5, 1, 1});
    std::ostringstream out;
    mc->exportXmlIter(&out, 0);
    const std::string text = out.str();
    // 11 is the length of the opening tag, so from points at the first character of the number.
    const auto from = text.find("<Posterior>") + 11;
    const std::string value = text.substr(from, text.find("</Posterior>") - from);
    // Reading the text back must give the very same double, so the comparison is exact.
    EXPECT_EQ(std::stod(value), mc->getLogStateProb());
    // Collects the digits without sign and point; zeros in front are dropped below because they do
    // not count as significant.
    std::string significant;
    for (char ch : value)
        if (ch >= '0' && ch <= '9') significant += ch;
    while (!significant.empty() && significant[0] == '0') significant.erase(0, 1);
    // The lower bound is under 32 because the number format drops zeros at the end of the
    // fraction.
    EXPECT_GE(significant.size(), 28u);
    EXPECT_LE(significant.size(), 32u);
    EXPECT_NE(text.find("<F>0.123457</F>\n"), std::string::npos);
}

TEST_F(ResultFile, RatesAreAcceptedOverTriedSinceTheLastReset) {
    auto mc = sampler("(A)(B)(C)", test::runPrior());
    // Run without an output stream, so that the moves are tried and counted but no block is
    // written.
    for (long i = 0; i < 300; ++i) mc->runone(i, 1, nullptr);
    // These two stop the test if a move was never tried, as rateText would then divide by zero.
    ASSERT_GT(mc->getNumSAMS(), 0);
    ASSERT_GT(mc->getNumHyper(), 0);
    std::ostringstream out;
    mc->exportXmlIter(&out, 0);
    // Uses a plain stream with its default six digits, the same form in which the writer gives the
    // rates.
    auto rateText = [](long acc, long num) {
        std::ostringstream r;
        r << static_cast<double>(acc) / static_cast<double>(num);
        return r.str();
    };
    const std::string text = out.str();
    EXPECT_NE(text.find("<AccSAMS>" + rateText(mc->getAccSAMS(), mc->getNumSAMS()) + "<"),
              std::string::npos);
    EXPECT_NE(text.find("<AccHyper>" + rateText(mc->getAccHyper(), mc->getNumHyper()) + "<"),
              std::string::npos);
    // The reset clears the tried counts along with the accepted ones, so the next block shows 0
    // for all four rates, as it does for a new sampler.
    mc->resetCounters();
    std::ostringstream after;
    mc->exportXmlIter(&after, 1);
    // The closing bracket after the 0 is part of the search text, so that a rate such as 0.25 does
    // not match.
    for (const char* tag : {"<AccSAMS>0<", "<AccMS>0<", "<AccIndiv>0<", "<AccHyper>0<"})
        EXPECT_NE(after.str().find(tag), std::string::npos) << tag;
}

TEST_F(ResultFile, ChunkParameterLinesFollowTheSamplersGroups) {
    auto lengths = test::matrixData({{0, 1.5, 2}, {1, 0, 0.5}, {2, 1, 0}}, test::letterNames(3));
    // Counts, lengths and chunk counts: F and delta, 8 length values ending 4 before the end,
    // and the last 6 for the chunk counts.
    std::vector<double> prior = {-0.3, -1.5, 1, 1};
    for (int k = 0; k < 12; ++k) prior.push_back(1.0 + 0.25 * k);
    auto mc = sampler("(A,C)(B)", prior, 2, lengths.get());
    std::ostringstream out;
    mc->exportXmlIter(&out, 3);
    const State& s = *mc->getState();
    auto line = [](const std::string& tag, double v) {
        std::ostringstream l;
        l << "<" << tag << ">" << v << "</" << tag << ">\n";
        return l.str();
    };
    // All seven lines are joined into one text and searched for between the F and the AccSAMS
    // line, so a missing, extra or swapped line fails as well as a wrong value.
    const std::string expected = line("lengthalpha0", s.getpriorLengthsParam(0)) +
                                 line("lengthbeta0", s.getpriorLengthsParam(1)) +
                                 line("lengthdeltaalpha", s.getpriorLengthsParam(2)) +
                                 line("lengthdeltabeta", s.getpriorLengthsParam(3)) +
                                 line("meanmualpha", s.getpriorNumChunksParam(0)) +
                                 line("meanmubeta", s.getpriorNumChunksParam(1)) +
                                 line("meanmugamma", s.getpriorNumChunksParam(2));
    EXPECT_NE(out.str().find("<F>0.3</F>\n" + expected + "<AccSAMS>"), std::string::npos)
        << out.str();

    // A sampler without the length matrix must leave these lines out altogether, unlike delta and
    // F, whose tags stay even when there is no value.
    auto plain = sampler("(A,C)(B)", test::exactnessPrior());
    std::ostringstream none;
    plain->exportXmlIter(&none, 3);
    EXPECT_EQ(none.str().find("<length"), std::string::npos);
    EXPECT_EQ(none.str().find("<meanmu"), std::string::npos);
}

TEST_F(ResultFile, EmptyDeltaWritesEmptyTags) {
    // Beta model 2 holds no delta and no F.
    State* s = new State(data.get(), "(A,C)(B)", {2}, 1.0, 2, false, 1.0, nullptr, -1, 1);
    InfMCMC mc(data.get(), s, nullptr, -1, 0.0, false);
    std::ostringstream out;
    mc.exportXmlIter(&out, 0);
    EXPECT_NE(out.str().find("<delta></delta>\n<F></F>\n"), std::string::npos);
}

// A stream buffer that takes `room` characters and then fails.
class FullDisk : public std::streambuf {
  public:
    explicit FullDisk(std::size_t room) : room(room) {}
    std::string written;

  protected:
    // No buffer is ever set, so the stream hands over each character through this function, and
    // the failure comes exactly after room characters.
    int_type overflow(int_type ch) override {
        // A call with eof carries no character to store; any value other than eof reports success.
        if (traits_type::eq_int_type(ch, traits_type::eof())) return traits_type::not_eof(ch);
        // Returning eof makes the ostream set its badbit, which is how a writer can notice the
        // failure.
        if (written.size() >= room) return traits_type::eof();
        written += traits_type::to_char_type(ch);
        return ch;
    }

  private:
    std::size_t room;
};

TEST_F(ResultFile, FailingStreamIsReportedByEveryWriter) {
    auto mc = sampler("(A,C)(B)", test::exactnessPrior());
    const std::string failed = "Could not write the MCMC result file: the output stream failed!";
    const std::vector<std::function<void(std::ostream*)>> writers = {
        [&](std::ostream* o) { mc->exportXmlHead(o, 1, 1, 1, 1); },
        [&](std::ostream* o) { mc->exportXmlComment(o, "x"); },
        [&](std::ostream* o) { mc->exportXmlIter(o, 0); },
        [&](std::ostream* o) { mc->exportXmlTail(o); }};
    for (std::size_t w = 0; w < writers.size(); ++w) {
        SCOPED_TRACE(w);
        // Even the shortest output, the closing tag of the tail, is longer than five characters,
        // so every writer fails partway through.
        FullDisk disk(5);
        std::ostream out(&disk);
        EXPECT_EQ(thrownBy([&] { writers[w](&out); }), failed);

        std::ostringstream broken;
        // This stream is already bad before the first character, so the writer has to report it
        // although nothing was cut off.
        broken.setstate(std::ios::badbit);
        EXPECT_EQ(thrownBy([&] { writers[w](&broken); }), failed);

        FullDisk tight(3);
        std::ostream throwing(&tight);
        // With these flags the stream throws std::ios_base::failure itself as soon as writing
        // fails; the writer still has to come out with the same message as for a silent stream.
        throwing.exceptions(std::ios::badbit | std::ios::failbit);
        EXPECT_EQ(thrownBy([&] { writers[w](&throwing); }), failed);

        // A null stream has a message of its own, so it can be told apart from a stream that
        // failed.
        EXPECT_EQ(thrownBy([&] { writers[w](nullptr); }),
                  "Cannot write the MCMC result file: no output stream!");
    }
}

TEST_F(ResultFile, WholeFileReadsBackThroughThePopulationLines) {
    auto mc = sampler("(A)(B)(C)", test::runPrior());
    std::ostringstream out;
    mc->exportXmlHead(&out, 1, 0, 30, 10);
    mc->exportXmlComment(&out, "");
    // Thirty steps with a block at every tenth give the three blocks counted below.
    for (long i = 0; i < 30; ++i) mc->runone(i, 10, &out);
    mc->exportXmlTail(&out);
    const std::string text = out.str();
    // The closing line is 14 characters long with its line break, so its last occurrence there
    // means that nothing follows it.
    EXPECT_EQ(text.rfind("</outputFile>\n"), text.size() - 14);
    std::istringstream lines(text);
    std::string line;
    int blocks = 0, pops = 0;
    while (std::getline(lines, line)) {
        blocks += line == "<Iteration>";
        // The two Pop tags take 11 characters together, so a longer line has something between
        // them; the comparison of the last six characters makes sure that the entry is closed on
        // the same line.
        pops += line.rfind("<Pop>(", 0) == 0 && line.size() > 11 &&
                line.compare(line.size() - 6, 6, "</Pop>") == 0;
    }
    EXPECT_EQ(blocks, 3);
    EXPECT_EQ(pops, 3);
}

}  // namespace
}  // namespace kiv
