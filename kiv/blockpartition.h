#ifndef KIV_BLOCKPARTITION_H
#define KIV_BLOCKPARTITION_H

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "kiv/kvxml.h"

namespace kiv {

class Data;

// The partition of one iteration block of a result file, as its population line gives it.
struct BlockPartition {
    std::vector<int> popOf;                 // population of each data row
    std::vector<std::vector<int>> members;  // member rows of each population, in text order
    std::vector<int> psize;                 // individuals of each population (sum of nindiv)
    int numPops() const { return static_cast<int>(members.size()); }
};

// Walks the iteration blocks of a result file and reads the partition of each without
// building a State, for the summaries that need the partition alone: no parameters are
// drawn and no block sums are built. The population line is parsed by the rules of
// State::readState, names looked up through a hash map that keeps the first row of each
// name (a row without a name answers to its decimal index), and every row must be placed
// exactly once, so a file written for another data set is refused, not misread.
//
// Blocks begin and end as beginsIterationBlock and endsIterationBlock (kiv/kvxml.h) say:
// a block that lacks its end line ends before the next block, so its population line is
// never taken from the block after it.
class BlockPartitionReader {
  public:
    // Reads blocks from the reader's current position on; neither pointer is owned.
    BlockPartitionReader(const Data* d, KvXml* reader);
    BlockPartitionReader(const BlockPartitionReader&) = delete;
    BlockPartitionReader& operator=(const BlockPartitionReader&) = delete;

    // Reads the next block's partition into out. False when no block is left; the line
    // reader is then exhausted. A block that does not fit the data set throws the message
    // State::readState would, after a line on the standard error stream naming the file
    // and the block.
    bool next(BlockPartition* out);
    // Blocks read so far.
    int blocksRead() const { return count; }

    // Parses a population string (with or without its tags) into out.
    void parse(std::string_view text, BlockPartition* out) const;

  private:
    std::string readBlockPopLine();
    int rowOfName(std::string_view name) const;
    void reportUnknownName(std::string_view name) const;

    KvXml* reader;
    std::vector<std::string> names;                  // getnames of every row
    std::unordered_map<std::string_view, int> rows;  // views into names
    std::vector<int> individuals;                    // nindiv of every row
    KvXml::Pos nextBlock = -1;  // start of a block met while reading the one before
    int count = 0;
};

// Reports a failure of iteration block `block` (counted from 0) of the reader's file on
// the standard error stream as "FILE: iteration block N: message", and throws the message
// on. Every reader of result-file blocks reports its failures this way.
[[noreturn]] void failInBlock(const KvXml& reader, int block, const std::string& message);

}  // namespace kiv

#endif
