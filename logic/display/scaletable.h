#ifndef KIV_GUI_SCALETABLE_H
#define KIV_GUI_SCALETABLE_H

#include <wx/string.h>

#include <vector>

// The colour-scale editor's own copy of the scale: one point per row, red, green and blue
// as 0..255 integers, and one length per point, with the editor's list operations. The
// conversions to and from the heatmap's 0..1 components round both ways, so a colour
// survives Apply and Reset unchanged.
class ScaleTable {
  public:
    ScaleTable() = default;
    // From the heatmap's form (components in 0..1, three or more per point).
    ScaleTable(const std::vector<std::vector<double>>& unitPoints,
               const std::vector<double>& lengths);

    // From whole channels as they are (each clamped to 0..255), missing lengths 0.
    static ScaleTable fromChannels(const std::vector<std::vector<int>>& channels,
                                   const std::vector<double>& lengths);

    std::size_t size() const { return points.size(); }
    const std::vector<std::vector<int>>& colours() const { return points; }
    const std::vector<double>& lengths() const { return times; }

    // The heatmap's form, the last length 0 (it opens no stretch).
    std::vector<std::vector<double>> unitColours() const;
    std::vector<double> unitLengths() const;

    // A new last point (0, 0, 0) of length 0; the former last point, when its length was 0,
    // gets 1 so that it opens a stretch to the new one.
    void appendPoint();
    void setColour(std::size_t row, int r, int g, int b);
    // A typed length: its leading number (0 when none); a negative or non-finite one is
    // refused. Gives the text the cell shows afterwards.
    wxString setLength(std::size_t row, const wxString& typed);
    // A typed "r, g, b": each part's leading integer clamped to 0..255; fewer than three
    // parts change nothing. Gives the text the cell shows afterwards.
    wxString setColourText(std::size_t row, const wxString& typed);
    // Moves point row to the position typed (clamped); a point other than the last cannot
    // take the last place, which stays with the last point, and the point that ends up last
    // gets length 0.
    void moveTo(std::size_t row, const wxString& typed);
    // Removes point row; the new last point gets length 0.
    void remove(std::size_t row);

    static wxString colourText(const std::vector<int>& point);

  private:
    std::vector<std::vector<int>> points;
    std::vector<double> times;
};

// The editor's built-in schemes, by the name its list shows: "Simple" (the default scale)
// and "High Contrast 1"; false for "Custom" or an unknown name.
bool builtInScheme(const wxString& name, std::vector<std::vector<double>>* points,
                   std::vector<double>* lengths);

#endif
