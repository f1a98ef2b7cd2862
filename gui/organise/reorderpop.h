#ifndef KIV_GUI_REORDERPOP_H
#define KIV_GUI_REORDERPOP_H

#include <vector>

#include "gui/organise/reorderframe.h"

// The window that reorders the individuals of one population: the leaves under the
// population's tree node, which Apply has the data set rebuild in the edited order.
class ReorderPop : public ReorderFrame {
  public:
    // popnumber is an index of the data set's population lists. Reads the individuals from
    // inputdata (a failure is thrown before any window exists), then builds the frame; the
    // caller shows it.
    ReorderPop(int popnumber, InputData* inputdata, const OpenerLink& parent, int id,
               const wxString& title);

    int getPopNumber() const { return popnumber; }
    const std::vector<int>& getOldIndex() const { return oldindex; }

  protected:
    bool applyOrder() override;
    DataSnapshot snapshotNow() const override;

  private:
    int popnumber;
    std::vector<int> oldindex;
};

#endif
