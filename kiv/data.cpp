/*
 * Reads a copy matrix from a file, a stream or memory and keeps it with its row names, row sums
 * and grand total. When reading, readStream hands line after line to a FileReader, which collects
 * names and rows in its own containers and moves them into the Data after the last line, where
 * shape and sums are checked. The sums are stored, so code that changes a cell has to keep them in
 * step, as set does. A row without a name answers to its decimal index, and getnames and getIndex
 * must agree on that form. Failures are mostly thrown as std::string messages.
 */
#include "kiv/data.h"

#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <locale>
#include <sstream>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "kiv/textparse.h"

namespace kiv {

namespace {

const char* const kNamesWithoutHeader =
    "Invalid data. Possibly there are names in the data file without RECIPIENT in the top "
    "left... you should modify the data file to Tintora format, but you might be able to get "
    "around this with the file manager's boxes \"X labels present?\" and \"Y labels "
    "present?\".";
const char* const kNumberHead = "Invalid data.  Expected a number but received ";
const char* const kNumberTail =
    "... do you need to change \"X labels present?\" or \"Y labels present?\" in the file "
    "manager?)";
const char* const kForbiddenInNames = "(),:;";
// A token longer than this is cut short in the number message.
const std::size_t kLongestTokenShown = 200;

bool isSeparator(char c) {
    return c == ',' || c == '\t' || c == ' ';
}
bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// Each separator ends a token by itself, so "A, B" splits into "A", an empty token and "B", and a
// header with such a gap is refused for its empty name.
std::size_t findSeparator(const std::string& line, std::size_t from) {
    const std::size_t size = line.size();
    for (std::size_t i = from; i < size; ++i) {
        if (isSeparator(line[i])) return i;
    }
    return std::string::npos;
}

// Only the beginning of the line is compared, in either letter case. The size of kTag includes its
// closing zero, hence the - 1 and the i + 1.
bool beginsWithRecipient(const std::string& line) {
    static const char kTag[] = "RECIPIENT";
    if (line.size() < sizeof kTag - 1) return false;
    for (std::size_t i = 0; i + 1 < sizeof kTag; ++i) {
        char c = line[i];
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        if (c != kTag[i]) return false;
    }
    return true;
}

// A line shorter than the eight characters compares as unequal, so no length test is needed. The
// case must match here.
bool beginsWithCfactor(const std::string& line) {
    return line.compare(0, 8, "#Cfactor") == 0;
}

// The token without its double quotes; `buffer` holds the result when there were any.
std::string_view unquoted(std::string_view token, std::string& buffer) {
    // Without quotes the result is a view into the caller's line and nothing is copied. With
    // quotes it is a view into buffer, good only until the buffer is next written.
    if (token.find('"') == std::string_view::npos) return token;
    buffer.assign(token);
    buffer = Data::removequotes(buffer);
    return buffer;
}

std::string numberMessage(std::string_view token) {
    std::string shown(token.substr(0, kLongestTokenShown));
    if (token.size() > kLongestTokenShown) shown += "...";
    return kNumberHead + shown + kNumberTail;
}

// Tells a ReadProgress which share of a stream's bytes has been read, each new percent once.
// Silent when there is no ReadProgress or the stream cannot say its length.
class ByteProgress {
  public:
    // Finds the length by seeking to the end and back to where the stream stood. On the early
    // returns total stays -1, which silences advance and finish.
    ByteProgress(std::istream& in, const ReadProgress& progress) : progress(progress) {
        if (!progress) return;
        const std::istream::pos_type start = in.tellg();
        if (start == std::istream::pos_type(-1) || !in.seekg(0, std::ios::end)) {
            // The failed seek has set the stream's fail state, and without this clear the first
            // getline would fail and the matrix would seem empty.
            in.clear();
            return;
        }
        const std::istream::pos_type end = in.tellg();
        in.seekg(start);
        if (!in || end == std::istream::pos_type(-1)) {
            in.clear();
            in.seekg(start);
            return;
        }
        total = static_cast<long long>(end - start);
        tell(0);
    }

    // A line of `length` characters and its line break were read.
    void advance(std::size_t length) {
        if (total < 0) return;
        // The 1 stands for the line break that getline drops. With 200 bytes in total, a first
        // line of 49 characters brings done to 50, which is told as 25. A last line without a
        // break overshoots by one, which the next test absorbs.
        done += static_cast<long long>(length) + 1;
        if (total == 0 || done >= total) return;  // 100 only once the reading is over
        tell(static_cast<int>(done * 100 / total));
    }

    void finish() {
        if (total >= 0) tell(100);
    }

  private:
    void tell(int percent) {
        // Only a rising percentage gets through, so many short lines within one percent cause a
        // single call.
        if (percent <= shown) return;
        shown = percent;
        // The listener stops the reading by returning false. The exception passes through
        // readStream and the Data constructor, so no Data results; it can come as early as the
        // tell(0) of the constructor above.
        if (!progress(percent)) throw ReadStopped{};
    }

    const ReadProgress& progress;
    long long total = -1;  // bytes to read; -1 when unknown or nobody listens
    long long done = 0;
    int shown = -1;
};

}  // namespace

// Reads the lines of a copy matrix file into locals; the Data is filled only when the
// whole file was read.
class Data::FileReader {
  public:
    FileReader(const std::string& displayname, int ignore, bool yhead, bool xhead)
        : display(displayname), ignore(ignore), yhead(yhead), xhead(xhead) {}

    void readLine(std::string& line);
    void moveInto(Data& d);

  private:
    std::string where(long line) const { return display + ":" + std::to_string(line) + ": "; }
    std::string where() const { return where(physicalLine); }
    void readCfactor(const std::string& line);
    void readHeader(const std::string& line, bool recipient);
    void addName(std::string name);
    void readRow(const std::string& line);
    void checkRowName(std::string_view token) const;
    double readValue(std::string_view token, std::size_t column) const;
    void checkSquare(const Data& d) const;
    void checkSums(const Data& d) const;

    const std::string display;
    const int ignore;
    const bool yhead;
    const bool xhead;
    long physicalLine = 0;  // lines read so far, counted from 1, for messages
    long lineon = 0;        // lines counted the way the row-name message reports them
    // It is the index into names of the name that the next row must carry.
    long indrowon = -1;     // row below the last header line; -1 before any header
    long headerLine = 0;    // physical line of the last header, 0 when there is none
    double cfactor = -1;
    std::vector<std::string> names;
    // Maps a name to its position in names, so a duplicate is found without searching the list.
    std::unordered_map<std::string, std::size_t> nameIndex;
    std::vector<std::vector<double>> rows;
    // Runs parallel to rows, so that checks made after the reading can still name the line a row
    // came from.
    std::vector<long> rowLines;
    // Holds the text behind the view that unquoted returns, so a view must be used up before the
    // next quoted token is read.
    std::string quoteBuffer;
};

// The order of the tests matters. The #Cfactor test precedes the comment test because such a line
// also begins with '#', and it precedes the ignore test so that the factor is taken even from the
// lines to be ignored.
void Data::FileReader::readLine(std::string& line) {
    ++physicalLine;
    // The stream is split at '\n', so a line ending in "\r\n" still carries its '\r', which would
    // otherwise stick to the last name or value.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (beginsWithCfactor(line)) {
        readCfactor(line);
        ++lineon;
        return;
    }
    if ((!line.empty() && line[0] == '#') || lineon < ignore) {
        ++lineon;
        return;
    }
    const bool recipient = beginsWithRecipient(line);
    // With yhead the first line that gets this far is the header, whatever it holds. A line
    // beginning with the RECIPIENT tag is a header at any place and without yhead.
    if ((indrowon == -1 && yhead) || recipient) {
        readHeader(line, recipient);
        return;
    }
    if (line.empty()) return;
    readRow(line);
}

void Data::FileReader::readCfactor(const std::string& line) {
    double value = -1;
    // A line without a separator keeps the earlier factor, and of several good lines the last one
    // counts.
    if (!Data::cfactorOf(line, &value)) {
        std::cerr << where() << "#Cfactor line holds no value; it is ignored" << std::endl;
        return;
    }
    // The other bad values of c (0 and below) are refused where c is used.
    if (!std::isfinite(value)) throw where() + "the factor c of the #Cfactor line is not finite";
    cfactor = value;
}

void Data::FileReader::readHeader(const std::string& line, bool recipient) {
    std::size_t pos = 0;
    bool first = true;
    while (true) {
        const std::size_t sep = findSeparator(line, pos);
        const std::size_t end = sep == std::string::npos ? line.size() : sep;
        // The first cell is the corner above the row names, not a name: "RECIPIENT,A,B" gives the
        // names A and B. Without xhead and without the tag, the first cell is a name like the
        // others.
        if (!(first && (xhead || recipient))) {
            addName(Data::removequotes(line.substr(pos, end - pos)));
        }
        first = false;
        // One separator at the end of the line is tolerated: "RECIPIENT,A,B," also gives two
        // names, not a third, empty one.
        if (sep == std::string::npos || sep + 1 == line.size()) break;
        pos = sep + 1;
    }
    headerLine = physicalLine;
    ++lineon;
    indrowon = 0;
}

void Data::FileReader::addName(std::string name) {
    const std::size_t index = names.size();
    if (name.empty()) {
        throw where() + "empty name in the header (name " + std::to_string(index + 1) + ")";
    }
    const std::size_t bad = name.find_first_of(kForbiddenInNames);
    if (bad != std::string::npos) {
        throw where() + "name " + quoteToken(name) + " contains \"" + name[bad] +
            "\"; names may not contain ( ) , : or ;";
    }
    // readLine has removed a '\r' at the end of the line, so one found here sits inside the line.
    if (name.find('\r') != std::string::npos) throw where() + carriageReturnIn(name);
    // When the name is already there, emplace leaves the old entry alone, so it->second is still
    // the row that had it first. The message counts rows from 1.
    const auto [it, added] = nameIndex.emplace(name, index);
    if (!added) {
        throw where() + "duplicate name " + quoteToken(name) + " for rows " +
            std::to_string(it->second + 1) + " and " + std::to_string(index + 1);
    }
    names.push_back(std::move(name));
}

void Data::FileReader::readRow(const std::string& line) {
    // Without xhead the first character decides: "A,0,3" is a name and two values, while "0,3" is
    // two values. A row whose first value begins with a sign or a point is therefore taken to
    // start with a name.
    const bool named = xhead || !isDigit(line[0]);
    std::vector<double> row;
    if (!rows.empty()) row.reserve(rows.back().size());
    std::size_t pos = 0;
    if (named) {
        const std::size_t sep = findSeparator(line, 0);
        const std::size_t end = sep == std::string::npos ? line.size() : sep;
        checkRowName(unquoted(std::string_view(line).substr(0, end), quoteBuffer));
        // A line with nothing but a name leaves pos at its end, and the loop below then reads one
        // empty token as a value.
        pos = sep == std::string::npos ? line.size() : sep + 1;
    }
    while (true) {
        const std::size_t sep = findSeparator(line, pos);
        const std::size_t end = sep == std::string::npos ? line.size() : sep;
        const std::string_view token = std::string_view(line).substr(pos, end - pos);
        row.push_back(readValue(unquoted(token, quoteBuffer), row.size() + 1));
        // As in the header, a single separator at the end adds no value.
        if (sep == std::string::npos || sep + 1 == line.size()) break;
        pos = sep + 1;
    }
    // A wrong width is caught here while the line is at hand. Rows that come before any header
    // cannot be compared yet and are left to checkSquare.
    if (headerLine > 0 && row.size() != names.size()) {
        throw where() + "row has " + std::to_string(row.size()) + " values, expected " +
            std::to_string(names.size());
    }
    rows.push_back(std::move(row));
    rowLines.push_back(physicalLine);
    ++lineon;
    ++indrowon;
}

// Rows must come in the order of the header: the name is compared with the one at the row's own
// position and is not looked up. For names A and B, a first row called B is refused although B
// exists.
void Data::FileReader::checkRowName(std::string_view token) const {
    if (indrowon < 0 || indrowon >= static_cast<long>(names.size())) {
        throw where() + kNamesWithoutHeader;
    }
    const std::string& expected = names[static_cast<std::size_t>(indrowon)];
    if (token != expected) {
        std::cerr << "ERROR: row and column name " << lineon - ignore << " are incompatible!"
                  << std::endl;
        std::cerr << "row name=" << token << ", col name=" << expected << std::endl;
        throw std::string("Data error");
    }
}

double Data::FileReader::readValue(std::string_view token, std::size_t column) const {
    double v = 0;
    const NumberRead r = parseDouble(token, v);
    if (!r.found || !r.whole) {
        std::cerr << where() << "value " << column << " is not a number: " << quoteToken(token)
                  << std::endl;
        throw numberMessage(token);
    }
    if (r.inRange && std::isfinite(v) && v >= 0) return v;
    const std::string what = "value " + quoteToken(token) + " in column " + std::to_string(column);
    if (!r.inRange) throw where() + what + " is out of range";
    if (!std::isfinite(v)) throw where() + what + " is not a finite number";
    // Range and finiteness have been ruled out above, so a negative value is the only reason left.
    throw where() + what + " is negative";
}

// Needs the rows already moved into d but the names still in this reader, which fixes the order of
// steps in moveInto.
void Data::FileReader::checkSquare(const Data& d) const {
    const std::size_t count = d.data.size();
    // A header after the rows, naming fewer of them, leaves a square matrix with rows that
    // answer to their index, which could be a name the header gave another row.
    if (d.testData(static_cast<int>(count)) && (headerLine == 0 || names.size() == count)) return;
    // Rows read after the header already have its width. With three names and two such rows, each
    // row has 3 values where 2 are wanted, so the message speaks of the counts and not of one row.
    if (headerLine > 0) {
        throw where(headerLine) + "the header names " + std::to_string(names.size()) +
            " individuals but the file has " + std::to_string(count) + " rows of data";
    }
    // With no header the number of rows sets the width: among three rows of 3, 2 and 3 values, the
    // line of the second is named.
    for (std::size_t i = 0; i < count; ++i) {
        if (d.data[i].size() != count) {
            throw where(rowLines[i]) + "row has " + std::to_string(d.data[i].size()) +
                " values, expected " + std::to_string(count);
        }
    }
}

// The empty case is refused first, because testData accepts a matrix without rows. Names are moved
// only after checkSquare has used them, and before checkSums, which asks d for them. The callers
// of readStream here are constructors, so a throw midway leaves no half-filled object behind.
void Data::FileReader::moveInto(Data& d) {
    if (rows.empty()) throw display + ": the file holds no rows of data";
    d.data = std::move(rows);
    d.n = static_cast<unsigned int>(d.data.size());
    checkSquare(d);
    d.names = std::move(names);
    d.datacfactor = cfactor;
    d.numignore = 0;
    // A row read from a file stands for one individual and is not ignored.
    d.neff.assign(d.data.size(), 1);
    d.ignoresuper.assign(d.data.size(), false);
    d.computeSums();
    checkSums(d);
}

// Every value is finite, but their sums need not be.
void Data::FileReader::checkSums(const Data& d) const {
    for (std::size_t i = 0; i < d.data.size(); ++i)
        if (!std::isfinite(d.datarowsums[i]))
            throw where(rowLines[i]) + "the values of row " + quoteToken(d.getnames(i)) +
                " add up to more than the largest number";
    if (!std::isfinite(d.sumXall))
        throw display + ": the values of the matrix add up to more than the largest number";
}

Data::Data(std::string filename, int ignore, bool yhead, bool xhead, const ReadProgress& progress) {
    std::error_code ec;
    // On some platforms a directory can be opened as a stream and fails only on reading, so it is
    // turned away beforehand. The form with ec does not throw; if the test itself fails, the
    // opening below reports the trouble.
    if (std::filesystem::is_directory(filename, ec))
        throw "Invalid file! " + filename + " cannot be read: " + std::strerror(EISDIR);
    // Cleared so that a value left by an earlier call is not reported as the reason. If the
    // opening fails and errno is still 0, ENOENT stands in.
    errno = 0;
    std::ifstream in(filename);
    if (!in) {
        const int error = errno != 0 ? errno : ENOENT;
        throw "Invalid file! " + filename + " cannot be opened: " + std::strerror(error);
    }
    readStream(in, filename, ignore, yhead, xhead, progress);
    this->filename = std::move(filename);
}

Data::Data(std::istream& in, const std::string& displayname, int ignore, bool yhead, bool xhead,
           const ReadProgress& progress) {
    readStream(in, displayname, ignore, yhead, xhead, progress);
    filename = displayname;
}

void Data::readStream(std::istream& in, const std::string& displayname, int ignore, bool yhead,
                      bool xhead, const ReadProgress& progress) {
    FileReader reader(displayname, ignore, yhead, xhead);
    ByteProgress bytes(in, progress);
    std::string line;
    while (std::getline(in, line)) {
        // Progress is told before the line is parsed, so a listener that stops the reading also
        // spares that line's parsing.
        bytes.advance(line.size());
        reader.readLine(line);
    }
    // getline ends the loop both at the end of the file and on a read error. Only the error sets
    // bad, and without this test a truncated matrix could pass for a smaller one.
    if (in.bad()) throw displayname + ": the file could not be read to its end";
    // 100 is told before the shape and the sums are checked, so the reading can still fail after
    // it.
    bytes.finish();
    reader.moveInto(*this);
}

// Reading does not call this: a matrix can be loaded and still be unfit for the model. The first
// condition that fails is thrown.
void checkScorable(const Data& d) {
    const std::string head = d.getFileName() + ": the model cannot score this matrix: ";
    const int rows = d.getDim();
    if (rows < 2) throw head + "it needs at least two rows, and it has " + std::to_string(rows);
    const double total = d.allsum();
    // Written as a negation so that a total that is not a number is refused too; total >
    // kLargestTotal would let it by. The test of each row sum below follows the same pattern.
    if (!(total <= kLargestTotal)) {
        std::ostringstream text;
        // Keeps the numbers in the message in one form, whatever the global locale is.
        text.imbue(std::locale::classic());
        text << head << "its values add up to " << total << ", more than the " << kLargestTotal
             << " its log-gamma terms can take";
        throw text.str();
    }
    for (int i = 0; i < rows; ++i) {
        const double sum = d.rowsum(i);
        if (!(sum > 0))
            throw head + "row " + quoteToken(d.getnames(i)) + " copies nothing (its values add " +
                "up to 0)";
        // The limit is relative: multiplying the whole matrix by a constant changes sum and total
        // alike and leaves the verdict as it was, apart from rounding.
        if (sum < kSmallestRowShare * total) {
            std::ostringstream text;
            text.imbue(std::locale::classic());
            text << head << "row " << quoteToken(d.getnames(i)) << " copies too little beside "
                 << "the whole matrix (" << sum << " of " << total
                 << "), so the model's running sums cannot keep it apart from 0";
            throw text.str();
        }
    }
}

// The copy has its own matrix and sums, so a later set on either one does not reach the other.
Data::Data(const Data* datin) {
    if (datin == nullptr) throw std::string("No matrix to copy");
    n = datin->n;
    data = datin->data;
    names = datin->names;
    datarowsums = datin->datarowsums;
    neff = datin->neff;
    ignoresuper = datin->ignoresuper;
    sumXall = datin->sumXall;
    numignore = datin->numignore;
}

// The names are taken as given, without the checks a file header gets. There may be fewer than
// rows, since getnames then falls back on the index.
Data::Data(const std::vector<std::vector<double>>* inmat, std::vector<std::string> namesin) {
    if (inmat == nullptr) throw std::string("No matrix given");
    data = *inmat;
    n = static_cast<unsigned int>(data.size());
    testData(static_cast<int>(n));
    names = std::move(namesin);
    neff.assign(data.size(), 1);
    ignoresuper.assign(data.size(), false);
    computeSums();
}

// Builds the sums from nothing, so it must run whenever data is replaced as a whole.
void Data::computeSums() {
    datarowsums.assign(data.size(), 0.0);
    sumXall = 0;
    for (std::size_t i = 0; i < data.size(); ++i) {
        double sum = 0;
        for (double v : data[i]) sum += v;
        datarowsums[i] = sum;
        sumXall += sum;
    }
}

// Adjusts the sums by the difference instead of adding up again: in a row of 2 and 3, setting the
// 3 to 7 adds 4 and turns the row sum 5 into 9. The cell is written last because both sums need
// its old value. i and j must be valid indices.
void Data::set(int i, int j, double v) {
    double& cell = data[i][j];
    sumXall += v - cell;
    datarowsums[i] += v - cell;
    cell = v;
}

// The fallback counts from 0, so the third row of an unnamed matrix is "2".
std::string Data::getnames(int i) const {
    if (i >= 0 && static_cast<std::size_t>(i) < names.size()) return names[i];
    return std::to_string(i);
}

void Data::forceNames() {
    while (names.size() < data.size()) names.push_back(getnames(static_cast<int>(names.size())));
}

// nameindex is a cache that may be out of date. A hit counts only if names still holds that name
// at that row, and otherwise the map is rebuilt and asked once more, so code changing names need
// not touch it. An unknown name costs a rebuild per call. The cache changes although the method is
// const, so threads must not call it at once on one Data.
bool Data::lookUpName(const std::string& name, int* index) const {
    auto hit = nameindex.find(name);
    // hit is captured by reference, so the second call judges the result of the new search.
    const auto current = [&] {
        return hit != nameindex.end() && static_cast<std::size_t>(hit->second) < names.size() &&
               names[hit->second] == name;
    };
    if (!current()) {
        nameindex.clear();
        nameindex.reserve(names.size());
        for (std::size_t i = 0; i < names.size(); ++i)
            nameindex.emplace(names[i], static_cast<int>(i));  // the first row of a name
        hit = nameindex.find(name);
        if (!current()) return false;
    }
    *index = hit->second;
    return true;
}

// Names come before numbers, so a name made of digits finds its own row.
int Data::getIndex(const std::string& name) const {
    int found = -1;
    if (lookUpName(name, &found)) return found;
    long index = 0;
    if (!parseLong(name, index).ok()) return -1;
    // Only rows beyond the names answer to a number. With 2 names and 4 rows, "3" gives 3, while
    // "1" gives -1 because row 1 has a name, and "4" gives -1 because there is no such row.
    if (index < static_cast<long>(names.size()) || index >= getDim()) return -1;
    // Only the decimal form that getnames writes ("7", not "07" or "+7") leads to a row.
    if (std::to_string(index) != name) return -1;
    return static_cast<int>(index);
}

int Data::nindiv(int i) const {
    if (i < 0 || static_cast<std::size_t>(i) >= neff.size()) {
        throw std::string("Invalid individual count requested!");
    }
    return neff[i];
}

// Unlike nindiv, which throws, a row out of range simply counts as not ignored.
bool Data::getIgnore(int i) const {
    if (i < 0 || static_cast<std::size_t>(i) >= ignoresuper.size()) return false;
    return ignoresuper[i];
}

// The value begins after the first separator and any blanks: "#Cfactor, 0.3" gives 0.3. Without a
// separator the result is false and c is left untouched.
bool Data::cfactorOf(const std::string& line, double* c) {
    std::size_t pos = line.find_first_of(",\t ");
    if (pos == std::string::npos) return false;
    ++pos;
    while (pos < line.size() && (line[pos] == ' ' || line[pos] == '\t')) ++pos;
    double value = 0;
    // Text that is no number gives 0 and still returns true, leaving it to the user of c to refuse
    // the 0.
    if (!parseDouble(std::string_view(line).substr(pos), value).found) value = 0;
    *c = value;
    return true;
}

void Data::addDataCfactor(const std::string& line) {
    cfactorOf(line, &datacfactor);
}

// Stops at the first row of another length and prints at most three of its values. A matrix
// without rows passes for any rowsexpected.
bool Data::testData(int rowsexpected) const {
    for (std::size_t i = 0; i < data.size(); ++i) {
        const std::vector<double>& r = data[i];
        if (static_cast<long>(r.size()) == rowsexpected) continue;
        std::cerr << "Data " << i << " is inconsistent: " << r.size() << "!=" << rowsexpected
                  << std::endl;
        std::cout << "i=" << i << " data=";
        for (std::size_t j = 0; j < r.size() && j < 3; ++j) {
            if (j > 0) std::cout << ",";
            std::cout << r[j];
        }
        std::cout << std::endl;
        return false;
    }
    return true;
}

// Quotes inside a name go as well. Lines are split before this is called, so quotes do not protect
// a separator: "a b" in quotes still becomes two tokens.
std::string Data::removequotes(std::string s) {
    std::string out;
    out.reserve(s.size());
    for (char c : s) {
        if (c != '"') out += c;
    }
    return out;
}

// The classic locale writes a decimal point and no digit grouping, since commas from another
// locale would mix with those between the values. The stream belongs to the caller, so its own
// locale is put back at the end.
void Data::print(std::ostream* out) const {
    const std::locale previous = out->imbue(std::locale::classic());
    *out << "NAME, ";
    for (int i = 0; i < getDim(); ++i) {
        if (i > 0) *out << ", ";
        *out << getnames(i);
    }
    *out << std::endl;
    for (int i = 0; i < getDim(); ++i) {
        *out << getnames(i) << ":";
        for (std::size_t j = 0; j < data[i].size(); ++j) {
            if (j > 0) *out << ",";
            *out << data[i][j];
        }
        *out << std::endl;
    }
    out->imbue(previous);
}

// An existing file of this name is overwritten. If the file cannot be opened, nothing is written
// and the caller is not told.
void Data::output(const std::string& filename) const {
    std::ofstream out(filename);
    if (!out) return;
    print(&out);
}

}  // namespace kiv
