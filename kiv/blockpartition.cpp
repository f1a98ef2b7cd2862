/*
 * Turns the population lines of a result file's iteration blocks into partitions of the data rows,
 * one block for each call of next(). next() finds a block start, readBlockPopLine() picks the line
 * out of the block, and parse() splits it at parentheses and commas and turns names into rows. The
 * lookup tables are copied from the Data in the constructor, which does not use it again
 * afterwards. A block start met too early is kept in nextBlock, which ties one call of next() to
 * the following one.
 */
#include "kiv/blockpartition.h"

#include <iostream>
#include <string>
#include <utility>

#include "kiv/data.h"

namespace kiv {

namespace {

const char* const kGroupChars = "(),";
const char* const kBlockStart = "<Iteration>";

bool holds(const std::string& line, const char* text) {
    return line.find(text) != std::string::npos;
}

}  // namespace

BlockPartitionReader::BlockPartitionReader(const Data* d, KvXml* r) : reader(r) {
    if (d == nullptr) throw std::string("Error reading result blocks: no copy matrix given!");
    if (r == nullptr) throw std::string("Error reading result blocks: no result file given!");
    const int dim = d->getDim();
    names.reserve(dim);
    individuals.reserve(dim);
    for (int i = 0; i < dim; ++i) {
        names.push_back(d->getnames(i));
        individuals.push_back(d->nindiv(i));
    }
    // Filled only once names is complete: the keys are views into its strings, and a later
    // push_back that moved them would leave the keys dangling.
    rows.reserve(names.size());
    // emplace keeps the first row of a name, as Data::getIndex does.
    for (int i = 0; i < dim; ++i) rows.emplace(std::string_view(names[i]), i);
}

int BlockPartitionReader::rowOfName(std::string_view name) const {
    const auto it = rows.find(name);
    return it == rows.end() ? -1 : it->second;
}

void BlockPartitionReader::reportUnknownName(std::string_view name) const {
    std::cerr << "Individual " << name << " not recognised!" << std::endl;
    std::cerr << "Options are: ";
    for (const std::string& n : names) std::cerr << n << " ";
    std::cerr << std::endl;
}

// `pos` is the separator before a token and `found` the one after it. With rows a, b, c, the text
// "(a,b)(c)" gives popOf {0, 0, 1} and members {{0, 1}, {2}}. Text before the first separator,
// such as a tag, is passed over, and a token with no separator after it is not read, so its row
// counts as missing below.
void BlockPartitionReader::parse(std::string_view text, BlockPartition* out) const {
    const int dim = static_cast<int>(names.size());
    out->popOf.assign(dim, -1);
    out->members.clear();
    out->psize.clear();
    int popcounter = -1;
    std::size_t pos = 0;
    std::size_t found = text.find_first_of(kGroupChars);
    while (found != std::string_view::npos) {
        const char c = text[pos];
        if (c == '(') {
            ++popcounter;
            out->members.emplace_back();
            out->psize.push_back(0);
        }
        // Only at the very start can the separator found be the one at pos.
        if (found == pos) {
            found = text.find_first_of(kGroupChars, pos + 1);
            if (found == std::string_view::npos) break;
        }
        if (c == '(' || c == ',') {
            const std::string_view name = text.substr(pos + 1, found - pos - 1);
            // Text such as "a,b(c)" gets here with b before any population exists, and
            // psize.back() would then act on an empty vector.
            if (popcounter < 0) {
                std::cerr << "Individual " << name
                          << " stands before the first population in state input string."
                          << std::endl;
                throw std::string("State creation error: name before the first \"(\"!");
            }
            const int row = rowOfName(name);
            if (row < 0) {
                reportUnknownName(name);
                throw std::string("State creation error: name not found!");
            }
            if (out->popOf[row] >= 0) {
                std::cerr << "Individual " << name << " is listed twice in state input string."
                          << std::endl;
                throw std::string("State creation error: name listed twice!");
            }
            out->popOf[row] = popcounter;
            out->psize.back() += individuals[row];
            out->members.back().push_back(row);
        }
        pos = found;
        found = text.find_first_of(kGroupChars, pos + 1);
    }
    // An empty population line fails here as well, at row 0, unless the data set has no rows.
    for (int r = 0; r < dim; ++r) {
        if (out->popOf[r] < 0) {
            std::cerr << "Error: Individual " << r << " named " << names[r]
                      << " not found in state input string." << std::endl;
            throw std::string("State creation error");
        }
    }
}

// Reads the block whose "<Iteration>" line the reader stands at and returns its last line
// holding "<Pop>" (empty when there is none).
std::string BlockPartitionReader::readBlockPopLine() {
    std::string popline;
    bool first = true;
    for (;;) {
        const KvXml::Pos here = reader->tellg();
        std::string line = reader->getLine();
        // The block's own start line is exempt through `first`; otherwise the loop would stop on
        // it and read nothing.
        if (!first && beginsIterationBlock(line)) {
            // The next block began before this one ended: leave the reader at its start.
            reader->clear();
            reader->seekg(here);
            nextBlock = here;
            break;
        }
        first = false;
        // Settled before the move below takes the text out of `line`. The end of the file also
        // closes a block.
        const bool last = endsIterationBlock(line) || reader->eof();
        if (holds(line, "<Pop>")) popline = std::move(line);
        if (last) break;
    }
    return popline;
}

bool BlockPartitionReader::next(BlockPartition* out) {
    KvXml::Pos p;
    // A remembered start is used once and then dropped, so that the call after this one searches
    // again.
    if (nextBlock >= 0) {
        p = nextBlock;
        nextBlock = -1;
    } else {
        p = reader->gotoLineContaining(kBlockStart, false);
    }
    if (reader->eof() || p < 0) return false;
    const std::string popline = readBlockPopLine();
    try {
        parse(popline, out);
    } catch (const std::string& msg) {
        // count rises only after a parse that succeeded, so a failure in the third block is
        // reported as block 2.
        failInBlock(*reader, count, msg);
    }
    ++count;
    return true;
}

void failInBlock(const KvXml& reader, int block, const std::string& message) {
    std::cerr << reader.fileName() << ": iteration block " << block << ": " << message << std::endl;
    throw message;
}

}  // namespace kiv
