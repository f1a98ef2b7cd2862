#ifndef KIV_GUI_VIEWSTATE_H
#define KIV_GUI_VIEWSTATE_H

#include <array>

class InputData;

namespace kiv {

// What one data set holds, as far as the views need it.
struct DataFacts {
    bool data = false;  // a copy matrix
    bool tree = false;  // a tree and its population averages
    bool pcm = false;   // a mean pairwise coincidence matrix
    long rows = 0;      // rows of the copy matrix

    static DataFacts of(const InputData& set);
    // The matrix of view code datavis (101 to 104) is loaded.
    bool holds(int datavis) const;
};

// The check items of the View and Second View menus, in menu order.
enum class ViewItem {
    Data,              // View "Raw copy data" (101)
    AgData,            // View "Aggregated copy data" (103)
    AgDataSimple,      // View "Aggregated (alternative)" (104)
    Coincidence,       // View "Pairwise Coincidence" (102)
    View2Enable,       // "Enable Alternative Diagonal View"
    View2AltData,      // "Use second dataset"
    View2Data,         // Second View "Raw copy data" (101)
    View2AgData,       // Second View "Aggregated copy data" (103)
    View2Coincidence,  // Second View "Pairwise Coincidence" (102)
};
constexpr int kViewItemCount = 9;

// The menu identifier of each item.
int viewItemId(ViewItem item);

// The rules of the View and Second View menus and of the view codes they set: which item
// is enabled and ticked after each action, which main view (upper triangle and diagonal)
// and lower-triangle view the heatmap shows, and whether the lower triangle comes from
// data set 2.
//
// The operations follow the menus' tick and enable operations one for one. Besides what
// they say, two guards hold after every action and every change of the data (setFacts):
// - an item whose matrix is not loaded is never enabled: for a View item, in data set 1;
//   for a Second View data item, in the data set the lower triangle would be drawn from
//   (data set 2 while "Use second dataset" is ticked and its matrix is as large as data
//   set 1's, else data set 1);
// - a view is never shown without its matrix: a main view whose matrix went away falls
//   back to raw copy data (ticked), a lower-triangle view to the main view.
class ViewState {
  public:
    ViewState();

    // What the two data sets hold now; applies the guards.
    void setFacts(const DataFacts& set1, const DataFacts& set2);
    // The view codes as another part of the program set them directly (the display's own
    // setters); applies the guards.
    void setCodes(int datavis, int datavis2, bool usedata2);

    // Tick operations (true from every caller).
    void checkViewRawData(bool val);
    void checkViewAggregatedData(bool val);
    void checkViewPairwiseCoincidence(bool val);
    // Also resets the lower triangle to the main view, greys the Second View menu and
    // unticks "Enable Alternative Diagonal View". The caller turns population labels on.
    void checkViewAggregatedDataSimple(bool val);
    void checkView2RawData(bool val);
    void checkView2AggregatedData(bool val);
    void checkView2PairwiseCoincidence(bool val);
    // Ticks or unticks "Enable Alternative Diagonal View" and enables or disables the
    // Second View twin of each View item that is enabled.
    void checkView2Enable(bool val);
    // Ticks or unticks "Use second dataset", takes the lower triangle from data set 2 or
    // not, and enables or disables the Second View items whose matrix data set 2 holds.
    void checkView2AltData(bool val);

    // Enable operations: true when a file was read, false for an empty workspace.
    void enableViewRawData(bool val);
    void enableViewAggregatedData(bool val);
    void enableViewPairwiseCoincidence(bool val);

    // The menu commands: tick and view code together. A view whose item is not enabled
    // is refused (false, nothing changes): the settings reader and other windows call the
    // commands directly.
    bool chooseView(int datavis);
    bool chooseSecondView(int datavis);
    // "Enable Alternative Diagonal View" chosen, with the tick the toolkit gave it; the
    // lower triangle shows the main view again.
    void chooseView2Enable(bool tick);

    // The view part of New Session: View items disabled, main view raw copy data, lower
    // triangle the main view, Second View menu enabled; ticks and "Use second dataset" stay.
    void newSession();

    bool enabled(ViewItem item) const;
    bool checked(ViewItem item) const;
    bool secondViewMenuEnabled() const { return secondMenu; }
    int datavis() const { return main; }
    int datavis2() const { return lower; }
    bool usedata2() const { return useSet2; }
    // The lower triangle in view datavis can be drawn from the data set it would come from.
    bool lowerCanShow(int datavis) const;

  private:
    struct Item {
        bool enabled = false;  // as the operations set it; the guards come on top
        bool checked = false;
    };
    Item& at(ViewItem item) { return items[static_cast<int>(item)]; }
    const Item& at(ViewItem item) const { return items[static_cast<int>(item)]; }
    bool available(ViewItem item) const;
    void tickOnly(ViewItem first, ViewItem last, ViewItem ticked, bool val);
    void applyGuards();

    std::array<Item, kViewItemCount> items;
    bool secondMenu = true;
    int main;
    int lower;
    bool useSet2 = false;
    DataFacts set1, set2;
};

}  // namespace kiv

#endif
