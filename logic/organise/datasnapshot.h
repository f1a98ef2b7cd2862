#ifndef KIV_GUI_DATASNAPSHOT_H
#define KIV_GUI_DATASNAPSHOT_H

#include <wx/string.h>

#include <vector>

class InputData;

// What an organise window was built from, taken when it opens and compared before it
// writes back: a window whose data set changed under it (another file or tree read, a
// reorder elsewhere, an emptied workspace) refuses instead of writing a result that no
// longer fits. Each kind holds only what its window's rows stand for, so a change that
// leaves them standing (a rename elsewhere, the window's own Apply) keeps the window
// usable. Taking a snapshot never throws; an inconsistent data set gives a snapshot that a
// sound one never matches.
class DataSnapshot {
  public:
    // The matrix rows: their count and the matrix's own names.
    static DataSnapshot ofRows(const InputData& data);
    // The populations in any order: their count, the continents and each one's members.
    static DataSnapshot ofPopulations(const InputData& data);
    // As ofPopulations, and the population order as well.
    static DataSnapshot ofPopulationOrder(const InputData& data);
    // The display order of the individuals.
    static DataSnapshot ofDisplayOrder(const InputData& data);
    // The members of population pop (a population number).
    static DataSnapshot ofPopulation(const InputData& data, long pop);

    // True when data still holds what this snapshot was taken of.
    bool matches(const InputData& data) const;
    bool operator==(const DataSnapshot& o) const;

  private:
    enum class Kind { Rows, Populations, PopulationOrder, DisplayOrder, Population };
    DataSnapshot(Kind kind, long pop) : kind(kind), pop(pop) {}
    static DataSnapshot take(Kind kind, const InputData& data, long pop);
    void addMembers(const InputData& data, long p);
    void addPopulations(const InputData& data);

    Kind kind;
    long pop;
    std::vector<long> numbers;
    std::vector<wxString> texts;
};

#endif
