#ifndef KIV_DATA_H
#define KIV_DATA_H

#include <iosfwd>
#include <string>
#include <vector>

namespace kiv {

// The copy matrix of one data file: row i is a recipient individual, column j a donor.
// Besides the values it keeps the row sums and their total, how many individuals each
// row stands for (more than one once super individuals are merged), which rows are
// ignored super individuals, and the inflation factor c read from the file.
class Data {
public:
    // Reads a copy matrix file. `ignore` lines at the top are skipped, `yhead` says the
    // file has a header line of names, `xhead` that every row starts with its name.
    Data(std::string filename, int ignore, bool yhead, bool xhead);
    // Reads the same format from a stream; `displayname` is used in messages.
    Data(std::istream& in, const std::string& displayname, int ignore, bool yhead, bool xhead);
    explicit Data(const Data* datin);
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

    // Super individuals from a fixed population file.
    void makeSuperFromFile(const std::string& filename);
    void makeSuper(std::string superstring);
    void applySuper(std::string name, std::vector<int> ind);

    // Read-only access to a whole row, for code that sums rows.
    const std::vector<double>& row(int i) const { return data[i]; }

private:
    void readStream(std::istream& in, const std::string& displayname, int ignore, bool yhead,
                    bool xhead);
    void computeSums();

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
};

}  // namespace kiv

#endif
