#ifndef KIV_INFEXTRACT_H
#define KIV_INFEXTRACT_H

#include <iosfwd>
#include <string>
#include <vector>

namespace kiv {

class Data;
class KvXml;
class State;

// The mean pairwise coincidence of an MCMC result file: entry [i][j] is the fraction of
// iteration blocks in which data rows i and j share a population. All the work is done by
// the constructor, which reads the blocks from the reader's position to the end of the
// file, one partition at a time, and leaves the reader exhausted.
class InfExtract {
  public:
    // Throws "No iterations found in file!" when no block follows the reader's position,
    // and the partition reader's message when a block does not fit d.
    InfExtract(Data* d, KvXml* reader, bool v);
    InfExtract(const InfExtract&) = delete;
    InfExtract& operator=(const InfExtract&) = delete;
    ~InfExtract() = default;

    std::vector<std::vector<double>>* getMeanX() { return &meanX; }
    const std::vector<std::vector<double>>& meanMatrix() const { return meanX; }
    // Entry k is the data row shown at position k of the matrix.
    const std::vector<int>& getOrder() const { return order; }
    // The working state of the minimum-distance search, null until makeMinSquaresState
    // has run; whoever takes it owns it.
    State* getState() const { return state; }
    int blockCount() const { return blocks; }

    // Shows the rows and columns in the order allvec (entry k: the data row at position k).
    // Checked in full before anything changes, so a refused order leaves the matrix as it was.
    void reorder(std::vector<int> allvec);
    // The matrix as text, rows and columns labelled with the names of the data rows; numbers
    // in the stream's own format, written in the C locale.
    void printMeanX(std::ostream* out) const;
    void makeMinSquaresState(double pen, State* startstate);

  private:
    void checkOrder(const std::vector<int>& allvec) const;

    Data* data;
    State* state = nullptr;
    bool verbose;
    std::vector<std::vector<double>> meanX;
    std::vector<int> order;
    int blocks = 0;
};

// The number of samples a result file's head declares: one block for every skip-th of the
// mcmclength sampling iterations (0, skip, 2 skip, ...); -1 when skip cannot be used.
long declaredSamples(long mcmclength, long skip);

// What to tell the user when the file holds another number of samples than its head
// declares (a run stopped, killed or cut by a full disk part-way); empty when they agree or
// nothing is declared.
std::string sampleCountNote(const std::string& file, long found, long declared);

}  // namespace kiv

#endif
