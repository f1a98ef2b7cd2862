#ifndef KIV_GUI_DISPLAYLAYOUT_H
#define KIV_GUI_DISPLAYLAYOUT_H

#include <wx/string.h>

class InputData;
class VisGrid;

// Where the six panels of the display lie, from the display's size and which panels are
// shown: the left tree and label strip, the top tree and label strip, the heatmap and the
// colour bar to its right.
struct PanelRect {
    int x = 0, y = 0, w = 0, h = 0;
};

struct PanelThickness {
    bool shown = false;
    int size = 0;
    int used() const { return shown && size > 0 ? size : 0; }
};

struct DisplayPanels {
    PanelThickness treeX, labelX, treeY, labelY, scale;
    bool heatmapShown = true;
};

struct DisplayLayout {
    PanelRect treeX, labelX, heatmap, treeY, labelY, scale;
    int L = 0, T = 0, R = 0;
};

// Sizes never come out negative: a heatmap with no room is empty.
DisplayLayout layoutDisplay(int width, int height, const DisplayPanels& panels);

// The size of an exported picture: the shown panels' widths along the top edge and heights
// along the left edge.
void exportSize(const DisplayLayout& layout, const DisplayPanels& panels, int* w, int* h);

// How a picture is saved, from the text after the last "." of its name (compared without
// case): PNG, BMP, JPEG for jpg and jpeg, PostScript (not supported), and JPEG under the
// name with ".jpg" appended for anything else.
enum class ImageKind { Png, Bmp, Jpeg, PostScript };
struct ExportTarget {
    ImageKind kind = ImageKind::Jpeg;
    wxString type;  // the text after the last "."
    wxString path;  // the name the picture is written to
};
ExportTarget exportTargetOf(const wxString& filename);

// The cell grid of the current view of data set 1 for a heatmap of width x height pixels.
// The tree is laid out again first when its population scale or its rescaling flag does not
// fit the view: rescaled with the grid's population scale in the one-cell-per-population
// view, unscaled in every other.
void refreshCellGrid(VisGrid& grid, InputData& dat, long width, long height);

#endif
