#ifndef KIV_DATA_H
#define KIV_DATA_H

#include <cstddef>
#include <functional>
#include <iosfwd>
#include <string>
#include <unordered_map>
#include <vector>

namespace kiv {

// The copy matrix of one data file: row i is a recipient individual, column j a donor.
// Besides the values it keeps the row sums and their total, how many individuals each
// row stands for (more than one once super individuals are merged), which rows are
// ignored super individuals, and the inflation factor c read from the file.
//
// Told how far a read has come, in percent of the file's bytes (0 to 100, rising, each value
// once); returns false to stop the read, which then throws ReadStopped.
using ReadProgress = std::function<bool(int percent)>;

// Thrown by a read that its ReadProgress asked to stop: nothing is wrong with the file.
struct ReadStopped {};

// A matrix that was read is square, holds only finite non-negative values, and its names
// (when the file has a header) are unique, non-empty and free of "(", ")", ",", ":" and
// ";", so that every partition and tree written from them can be read back.
class Data {
  public:
    // Reads a copy matrix file. `ignore` lines at the top are skipped, `yhead` says the
    // file has a header line of names, `xhead` that every row starts with its name.
    // `progress`, when given, hears how far the read has come as the rows are read.
    Data(std::string filename, int ignore, bool yhead, bool xhead,
         const ReadProgress& progress = {});
    // Reads the same format from a stream; `displayname` is used in messages and becomes
    // the file name that getFileName reports. Progress is told only when the stream can
    // say its length.
    Data(std::istream& in, const std::string& displayname, int ignore, bool yhead, bool xhead,
         const ReadProgress& progress = {});
    // Copies the matrix and its bookkeeping; the copy has no file name and no factor c (-1).
    explicit Data(const Data* datin);
    // A matrix from memory, every row standing for one individual; no file name, c is -1.
    Data(const std::vector<std::vector<double>>* inmat, std::vector<std::string> namesin);
    Data(const Data&) = default;
    Data& operator=(const Data&) = default;
    ~Data() = default;

    double get(int i, int j) const { return data[i][j]; }
    void set(int i, int j, double v);
    double rowsum(int i) const { return datarowsums[i]; }
    double allsum() const { return sumXall; }
    int getDim() const { return static_cast<int>(data.size()); }
    unsigned int getN() const { return n; }
    std::string getnames(int i) const;
    void forceNames();
    int getIndex(const std::string& name) const;
    int nindiv(int i) const;
    bool getIgnore(int i) const;
    int numIgnore() const { return numignore; }
    double getCfactor() const { return datacfactor; }
    std::string getFileName() const { return filename; }
    void addDataCfactor(const std::string& line);
    bool testData(int rowsexpected) const;
    static std::string removequotes(std::string s);
    void print(std::ostream* out) const;
    void output(const std::string& filename) const;

    // Super individuals from a fixed population file. The groups are applied to a copy
    // that replaces the matrix only when every group was applied: when one fails (unknown
    // or repeated member, badly formed text, a factor c that is not finite) the matrix is
    // left as it was.
    void makeSuperFromFile(const std::string& filename);
    // The same from a stream; `displayname` is used in messages.
    void makeSuperFromStream(std::istream& in, const std::string& displayname);
    void makeSuper(std::string superstring);
    // Merges rows `ind` into one row named `name` at the place of the lowest of them; a
    // name beginning with "*" makes an ignored super individual. Checks everything before
    // changing anything: a refused group leaves the matrix as it was.
    void applySuper(std::string name, std::vector<int> ind);

    // Read-only access to a whole row, for code that sums rows.
    const std::vector<double>& row(int i) const { return data[i]; }

  private:
    class FileReader;  // the copy matrix file reader, which fills a Data when it succeeds
    struct TextPlace;  // maps a position of the group text back to its file and line

    // The factor c of a "#Cfactor" line; false when the line holds no value after its tag.
    static bool cfactorOf(const std::string& line, double* c);

    void readStream(std::istream& in, const std::string& displayname, int ignore, bool yhead,
                    bool xhead, const ReadProgress& progress);
    void applyGroupsWhole(const std::string& text, const TextPlace& place);
    void computeSums();
    void applyGroupText(const std::string& text, const TextPlace& place);
    int lookUpMember(const std::string& member, const std::string& where) const;
    void checkSuperGroup(const std::string& name, const std::vector<int>& ind) const;
    void mergeRows(const std::vector<int>& ind);
    void removeRows(const std::vector<int>& ind);

    unsigned int n = 0;
    std::vector<std::vector<double>> data;
    std::vector<std::string> names;
    std::vector<double> datarowsums;
    std::vector<int> neff;
    std::vector<bool> ignoresuper;
    double sumXall = 0;
    double datacfactor = -1;
    int numignore = 0;
    std::string filename;

    // Name lookups of getIndex, filled on demand. Every entry is checked against `names`
    // when used and the table is rebuilt on a miss, so changes to `names` never need to
    // update it.
    bool lookUpName(const std::string& name, int* index) const;
    mutable std::unordered_map<std::string, int> nameindex;
};

// The share of the whole matrix below which a row's sum is lost to rounding in the
// totals the sampler keeps by adding and subtracting row sums.
constexpr double kSmallestRowShare = 1e-9;
// The largest copy total (divided by c) the log posterior takes: its log-gamma terms grow as
// z ln z and overflow not far above 1e300. Real copy data stay many orders below.
constexpr double kLargestTotal = 1e250;

// Whether the model can score partitions of d: at least two rows, each copying something
// and not so little beside the whole (kSmallestRowShare) that the running totals of the
// sampler would round it to 0, and a total of at most kLargestTotal. Throws a std::string "FILE:
// the model cannot score this matrix: ..." saying why otherwise. A matrix that copies only from
// itself (nothing off the diagonal) is scored.
void checkScorable(const Data& d);

}  // namespace kiv

#endif
