#ifndef KIV_GUI_REORDERALL_H
#define KIV_GUI_REORDERALL_H

#include <wx/arrstr.h>

#include <vector>

#include "gui/organise/reorderframe.h"

// The window that reorders the populations of a data set as they stand in its population
// order: the continents (the first K places, shown as "CONTINENT: ") among themselves, the
// other populations among themselves. A double click on an entry opens the window that
// reorders the individuals of that population.
class ReorderAll : public ReorderFrame {
  public:
    // Reads the population order and the entries from inputdata (a failure is thrown before
    // any window exists), then builds the frame; the caller shows it.
    ReorderAll(InputData* inputdata, const OpenerLink& parent, int id, const wxString& title);

    void OnDClick(wxMouseEvent& event);

    // The population order when the window was built, and the entry text of each place.
    const std::vector<int>& getOldIndex() const { return oldindex; }
    const wxArrayString& getOldVals() const { return oldvals; }

  protected:
    bool applyOrder() override;
    DataSnapshot snapshotNow() const override;

  private:
    void openPopulation(int pop);

    std::vector<int> oldindex;
    wxArrayString oldvals;
};

#endif
