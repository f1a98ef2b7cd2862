/*
 * Writes result-file text in pieces: resultText joins a head, one block per population line and
 * the closing tag, while resultHead and resultBlock also serve tests that need a single piece.
 * Random row groups and a self-removing file complete the set.
 */
#include "kiv/support/result_file.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <locale>
#include <sstream>

namespace kiv::test {

namespace {

// Parameterised test names contain slashes, which would otherwise act as directory separators. Two
// files alive in one test need different tags to get different paths.
std::string uniquePath(const std::string& tag) {
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = info ? std::string(info->test_suite_name()) + "_" + info->name() : "none";
    for (char& ch : name)
        if (ch == '/') ch = '_';
    return ::testing::TempDir() + "kiv_result_" + name + "_" + tag;
}

}  // namespace

std::string resultHead(const ResultHead& h) {
    std::ostringstream out;
    // Keeps the point as decimal sign and leaves digits ungrouped, whatever the global locale:
    // 1000, not 1,000.
    out.imbue(std::locale::classic());
    out << "<?xml version = '1.0' encoding = 'UTF-8'?>\n<outputFile>\n<header>\n"
        << "<runtype>MCMC</runtype>\n";
    // Zero is still written; only negative values drop the line.
    if (h.c >= 0) out << "<inflation>" << h.c << "</inflation>\n";
    if (h.burnin >= 0) out << "<burnin>" << h.burnin << "</burnin>\n";
    if (h.length >= 0) out << "<mcmclength>" << h.length << "</mcmclength>\n";
    if (h.skip >= 0) out << "<skip>" << h.skip << "</skip>\n";
    out << "<datafilename>" << h.datafile << "</datafilename>\n<copymodel>1</copymodel>\n"
        << "</header>\n<comment></comment>\n";
    return out.str();
}

std::string resultBlock(const std::string& pops, int number, const std::string& params) {
    // Text that already holds the tag is used unchanged, so a caller can supply the whole line;
    // "(A,B)(C)" gets the tags added.
    const std::string popline =
        pops.find("<Pop>") == std::string::npos ? "<Pop>" + pops + "</Pop>" : pops;
    std::ostringstream out;
    out << "<Iteration>\n"
        << popline << "\n<Posterior>-1</Posterior>\n<K>1</K>\n"
        << params << "<AccSAMS>0</AccSAMS>\n<AccMS>0</AccMS>\n<AccIndiv>0</AccIndiv>\n"
        << "<AccHyper>0</AccHyper>\n<Number>" << number << "</Number>\n</Iteration>\n";
    return out.str();
}

std::string resultText(const std::vector<std::string>& pops, const ResultHead& h) {
    std::string text = resultHead(h);
    // Blocks are numbered 0, 10, 20 and so on, whatever skip the head states.
    for (std::size_t k = 0; k < pops.size(); ++k)
        text += resultBlock(pops[k], static_cast<int>(k) * 10);
    return text + "</outputFile>\n";
}

// Draws k from 1 to maxPops, which must be at least 1, then a group for each row. Empty groups are
// dropped, so fewer than k may come back. Taking remainders of the raw mt19937 output gives the
// same groups for a seed on every standard library.
std::vector<std::vector<int>> randomGroups(int rows, int maxPops, std::mt19937& gen) {
    const int k = 1 + static_cast<int>(gen() % static_cast<unsigned>(maxPops));
    std::vector<std::vector<int>> groups(k);
    for (int r = 0; r < rows; ++r) groups[gen() % k].push_back(r);
    std::vector<std::vector<int>> out;
    for (auto& g : groups)
        if (!g.empty()) out.push_back(std::move(g));
    return out;
}

// The stream closes as the constructor ends, so the text is flushed before the test opens the
// path.
ScratchFile::ScratchFile(const std::string& tag, const std::string& text) : path(uniquePath(tag)) {
    std::ofstream out(path, std::ios::binary);
    out << text;
}

ScratchFile::~ScratchFile() {
    std::remove(path.c_str());
}

}  // namespace kiv::test
