#ifndef KIV_TEST_SUPPORT_RESULT_FILE_H
#define KIV_TEST_SUPPORT_RESULT_FILE_H

#include <random>
#include <string>
#include <vector>

namespace kiv::test {

// Text of an MCMC result file laid out the way the sampler writes it.
struct ResultHead {
    double c = 0.5;  // each number is left out when negative
    long burnin = 100;
    long length = 1000;
    long skip = 10;
    std::string datafile = "data.csv";
};
std::string resultHead(const ResultHead& h = ResultHead());
// One iteration block; pops is the population line ("<Pop>" is added when missing) and
// params the lines written between "<K>" and "<AccSAMS>" ("<alpha>" to "<F>").
std::string resultBlock(const std::string& pops, int number,
                        const std::string& params =
                            "<alpha>1</alpha>\n<beta>1</beta>\n"
                            "<delta>0.5</delta>\n<F>0.2</F>\n");
// Head, empty comment, one block per population line, tail.
std::string resultText(const std::vector<std::string>& pops, const ResultHead& h = ResultHead());

// A random partition of rows 0..rows-1 into at most maxPops non-empty groups.
std::vector<std::vector<int>> randomGroups(int rows, int maxPops, std::mt19937& gen);

// A file in the test's temporary directory, named after the running test so that test
// programs run side by side never share one; removed at the end of the test.
class ScratchFile {
  public:
    ScratchFile(const std::string& tag, const std::string& text);
    ~ScratchFile();
    ScratchFile(const ScratchFile&) = delete;
    ScratchFile& operator=(const ScratchFile&) = delete;
    const std::string path;
};

}  // namespace kiv::test

#endif
