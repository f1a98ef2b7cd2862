#ifndef KIV_FUZZ_READERCHECKS_H
#define KIV_FUZZ_READERCHECKS_H

#include <string>
#include <string_view>
#include <vector>

namespace kivfuzz {

// Each check feeds one input to one reader (against every data set of datasets.h where the
// reader needs one) and returns "" when the reader either refused the input with a
// std::string, leaving its target as it was, or read something consistent; otherwise it
// says what is wrong. Anything thrown that is not a std::string is wrong too.
//
// What "consistent" means for each reader:
// - copy matrix: square, finite and non-negative, row sums and total equal to the sums of
//   the values, names unique and writable, the matrix written out reads back the same, and
//   a matrix that checkScorable accepts is scored and sampled without a failure;
// - fixed file: super individuals merged with the total and the individual count kept,
//   sums equal to the sums of the rows;
// - population string: every row in one population, sizes the sums of the members'
//   individuals, written and read back unchanged, read the same by the summaries' reader;
// - newick text: written and read back unchanged, heights finite, certainties in [0, 1];
// - result file: the summaries' block reader and the block constructor of a State see the
//   same partitions, coincidence and node support lie in [0, 1], and the best block's
//   parameters let the tree builder's climb run;
// - tree file: the tree fits its partition, and written and read back it stays the same.
std::string checkCopyMatrix(std::string_view input);
std::string checkFixedFile(std::string_view input);
std::string checkPopulationString(std::string_view input);
std::string checkNewick(std::string_view input);
std::string checkResultFile(std::string_view input);
std::string checkTreeFile(std::string_view input);

struct Target {
    const char* name;  // also the folder of its corpus and saved inputs
    std::string (*check)(std::string_view input);
};
const std::vector<Target>& targets();

}  // namespace kivfuzz

#endif
