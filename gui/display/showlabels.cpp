/*
 * Draws the strip of labels along one axis of the heatmap, for individuals or for populations, and
 * lets a click switch a population's label on or off. The flag isylab picks the axis: x
 * coordinates and gridx when set, y and gridy otherwise. setGrid computes label positions and the
 * nominal text size, and runs before each signature and each drawing. A paint passes the signature
 * to the kept picture, which calls show when a new drawing is needed; show fits the text to the
 * strip, then draws classification boxes and labels. Labels are measured as stamps first, then
 * placed, then drawn.
 */
#include "gui/display/showlabels.h"

#include <wx/dcclient.h>
#include <wx/font.h>

#include <algorithm>
#include <cmath>

#include "dataset/inputdata.h"
#include "gui/app/errorbox.h"
#include "gui/display/labelstamps.h"
#include "gui/display/penfill.h"
#include "gui/display/rgbcolour.h"
#include "kiv/node.h"
#include "logic/display/labelplacement.h"
#include "logic/display/picturekey.h"
#include "logic/display/treegeometry.h"
#include "logic/display/visgrid.h"

namespace {

TextExtent extentOf(wxSize s) {
    return TextExtent{s.x, s.y};
}

// The size of the range text beside a name, rounded down: 10 points give 6.
int smallSize(int points) {
    return static_cast<int>(0.66 * points);
}

long rowsOf(const InputData& dat) {
    return dat.hasData() ? dat.getN(DATAVIS_DATA) : 0;
}

}  // namespace

ShowLabels::ShowLabels(InputData* indat, VisGrid* grid, bool ylab, wxPanel* parent, int id)
    : wxVirtualPanel(parent, id, wxDefaultPosition, wxSize(-1, -1), wxBORDER_NONE, "panel"),
      m_parent(parent),
      dat(indat),
      visgrid(grid),
      isylab(ylab) {
    // Sized and laid out before the events are bound, so no handler runs on a half-built panel.
    setSize(50);
    setGrid();
    bindGuardedQuietly(this, wxEVT_PAINT, &ShowLabels::OnPaint);
    bindGuardedQuietly(this, wxEVT_SIZE, &ShowLabels::OnSize);
    bindGuarded(this, wxEVT_LEFT_DOWN, &ShowLabels::OnLeftDown);
}

ShowLabels::~ShowLabels() {}

// v is the strip's thickness: its height when isylab is set, its width otherwise. The length along
// the axis is left as it is, and -1 sets no minimum for it.
void ShowLabels::setSize(int v) {
    if (isylab) {
        SetMinSize(wxSize(-1, v));
        SetSize(0, 0, GetSize().x, v, wxSIZE_FORCE);
    } else {
        SetMinSize(wxSize(v, -1));
        SetSize(0, 0, v, GetSize().y, wxSIZE_FORCE);
    }
    mysize = v;
}

long ShowLabels::axisLength() const {
    return isylab ? visgrid->getMaxX() : visgrid->getMaxY();
}

const std::vector<int>& ShowLabels::axisGrid() const {
    return isylab ? visgrid->gridx : visgrid->gridy;
}

int ShowLabels::GetFontSize(int numlinespace) const {
    return labelFontSize(visgrid->fontsize, numlinespace, labelCount());
}

// Population labels share the axis between the populations, individual labels between the
// rows.
std::size_t ShowLabels::labelCount() const {
    if (visgrid->usePopLabels && dat->getNumPops() > 0)
        return static_cast<std::size_t>(dat->getNumPops());
    return textpts.size();
}

// Gives the node's place along the axis as a fraction; callers multiply it by axisLength and must
// allow for values that are not usable.
double ShowLabels::getLefting(kiv::Node* node) const {
    return visgrid->convertLefting(node->lefting, isylab);
}

void ShowLabels::setGrid() {
    const long n = rowsOf(*dat);
    const long A = axisLength();
    // Resized before GetFontSize is called, because labelCount falls back on the size of textpts.
    if (textpts.size() != static_cast<std::size_t>(n))
        textpts.assign(static_cast<std::size_t>(n), 0);
    // Without rows there is nothing to place, and A / n below would divide by zero.
    if (n == 0) return;
    textsize = GetFontSize(static_cast<int>(A));
    if (visgrid->datavis == DATAVIS_AGDATASIMPLE) return;
    const std::vector<int> pts = labelPositions(axisGrid(), n);
    if (pts.empty()) return;  // the cell grid is not laid out for these rows yet
    textpts = pts;
    // At least one pixel: 900 pixels for 300 rows give 3, and 500 for 1000 rows would give 0 but
    // become 1.
    classifyboxsize = std::max(1L, A / n);
}

void ShowLabels::drawClassification(wxDC& dc, int W, int H) {
    if (!visgrid->useClassificationLabels) return;
    // The grid holds cell boundaries, one more than there are rows: 100 rows need 101. Until it is
    // laid out for the current rows no boxes are drawn.
    if (visgrid->gridx.size() != textpts.size() + 1) return;
    const std::vector<int>& grid = axisGrid();
    const int g = visgrid->labelgap;
    // The second bound covers axisGrid, which may be gridy, while the test above looked at gridx.
    for (std::size_t k = 0; k < textpts.size() && k + 1 < grid.size(); ++k) {
        usePenAndFill(dc, toColour(visgrid->getLabelCol(static_cast<int>(k))));
        const Box b = classificationBox(isylab, W, H, g, grid[k], grid[k + 1]);
        dc.DrawRectangle(b.x, b.y, b.w, b.h);
    }
    usePenAndFill(dc, *wxBLACK);
}

// Places the name and its range, then moves both by one shift, found from the span their ink
// covers along the axis, so their spacing is kept. Ink at 40 to 52 and at 45 to 60 gives a span of
// 40 to 60.
LabelAnchors ShowLabels::centredLabel(const LabelTexts& t, const LabelStamps::Stamp& name,
                                      const LabelStamps::Stamp& range) {
    LabelAnchors at = placeLabel(t);
    // hi below lo marks a span with no ink yet; the first stamp that has ink sets both ends.
    int lo = 0, hi = -1;
    const auto see = [&](const LabelStamps::Ink& ink, int x, int y) {
        if (ink.empty()) return;
        const int a = isylab ? x + ink.x0 : y + ink.y0, b = isylab ? x + ink.x1 : y + ink.y1;
        if (hi < lo) {
            lo = a;
            hi = b;
        }
        lo = std::min(lo, a);
        hi = std::max(hi, b);
    };
    see(name.ink, at.nameX, at.nameY);
    if (t.withRange) see(range.ink, at.rangeX, at.rangeY);
    shiftAlong(&at, isylab, inkShift(t.p, lo, hi));
    return at;
}

void ShowLabels::drawIndividualLabels(wxDC& dc, int W, int H) {
    const std::vector<int>* order = dat->getorder();
    const int g = visgrid->labelgap;
    const int s = drawsize, small = smallSize(s);
    for (std::size_t k = 0; k < textpts.size() && k < order->size(); ++k) {
        // Rows that labelDrawn turns down are skipped here and in widestLabel, so hidden labels do
        // not influence the text size.
        if (!labelDrawn(textpts, k)) continue;
        const int p = textpts[k];
        // k is the position on the display and i the individual shown there; positions and ranges
        // go by k, names by i.
        const int i = (*order)[k];
        const wxString name = dat->getName(i);
        LabelTexts t;
        t.isylab = isylab;
        t.p = p;
        // The labels' inner edge, labelgap short of the strip's end: 100 wide with a gap of 8
        // gives 92.
        t.edge = (isylab ? H : W) - g;
        const int angle = labelAngle(isylab, false);
        // Stamped before placing, since the anchors depend on the measured extent.
        const LabelStamps::Stamp named = stamps.stamp(dc, name, s, angle);
        t.name = extentOf(named.extent);
        t.withRange = static_cast<int>(k) < dat->getNumContinents() && dat->getUseMod();
        wxString range;
        LabelStamps::Stamp ranged;
        if (t.withRange) {
            range = dat->getContRangeWx(i, visgrid->datavis, isylab, visgrid->scaleformat);
            ranged = stamps.stamp(dc, range, small, angle);
            t.range = extentOf(ranged.extent);
        }
        const LabelAnchors at = centredLabel(t, named, ranged);
        stamps.draw(dc, named, name, s, angle, at.nameX, at.nameY);
        if (t.withRange) stamps.draw(dc, ranged, range, small, angle, at.rangeX, at.rangeY);
        // With classification labels on, the gap holds the coloured boxes instead of tick lines.
        if (visgrid->useClassificationLabels) continue;
        // The tick starts 2 pixels inside the gap: with H = 50 and a gap of 8 it runs from 44 to
        // 50.
        if (isylab)
            dc.DrawLine(p, H + 2 - g, p, H);
        else
            dc.DrawLine(W + 2 - g, p, W, p);
    }
}

void ShowLabels::drawPopulationLabels(wxDC& dc, int W, int H) {
    // Fetched again for each drawing, so the node pointers are those the data holds now.
    nodes = dat->getNodes();
    if (nodes.empty()) return;
    const std::vector<int>* order = dat->getorder();
    const int g = visgrid->labelgap;
    const double A = static_cast<double>(axisLength());
    const int s = drawsize, small = smallSize(drawsize);
    const long P = dat->getNumPops();
    const int G = dat->getNumContinents();
    for (long k = 0; k < P; ++k) {
        const long id = dat->getPopNode(k, true);
        if (id < 0 || static_cast<std::size_t>(id) >= nodes.size()) continue;
        const double f = getLefting(nodes[static_cast<std::size_t>(id)]);
        // Written as a negated test so that NaN is skipped too, along with places off the axis.
        if (!(f >= 0 && f <= 1)) continue;
        const wxString name = dat->getPopName(k, true);
        // This is the switch that OnLeftDown toggles; widestLabel makes the same test.
        if (!dat->getDisplayLabel(dat->getPopOrder(static_cast<int>(k)))) continue;
        LabelTexts t;
        t.isylab = isylab;
        t.along = visgrid->perpPopLabels;
        const int angle = labelAngle(isylab, t.along);
        const LabelStamps::Stamp named = stamps.stamp(dc, name, s, angle);
        t.name = extentOf(named.extent);
        if (t.name.w == 0 || t.name.h == 0) continue;
        // Rounded to the nearest pixel: 0.25 of 500 gives 125, and 0.337 of 100 gives 34.
        t.p = pixelOf(std::floor(f * A + 0.5));
        t.edge = (isylab ? H : W) - g;
        // A continent's range is the one of the individual at its display position: the
        // continent itself.
        t.withRange =
            k < G && dat->getUseMod() && !t.along && static_cast<std::size_t>(k) < order->size();
        wxString range;
        LabelStamps::Stamp ranged;
        if (t.withRange) {
            range = dat->getContRangeWx((*order)[static_cast<std::size_t>(k)], visgrid->datavis,
                                        isylab, visgrid->scaleformat);
            ranged = stamps.stamp(dc, range, small, angle);
            t.range = extentOf(ranged.extent);
        }
        const LabelAnchors at = centredLabel(t, named, ranged);
        stamps.draw(dc, named, name, s, angle, at.nameX, at.nameY);
        if (t.withRange) stamps.draw(dc, ranged, range, small, angle, at.rangeX, at.rangeY);
    }
}

// Measures how much of the strip's thickness the longest label needs at this size: the text's
// width, or its height when perpPopLabels turns population labels along the axis. It must consider
// the same names and ranges as the two drawing methods, or the fitted size will not suit what is
// drawn. Zero means there is nothing to fit.
int ShowLabels::widestLabel(wxDC& dc, int points) {
    const std::vector<int>* order = dat->getorder();
    const bool mod = dat->getUseMod();
    const int G = dat->getNumContinents();
    int widest = 0;
    const auto see = [&](const wxString& text, int size, bool across) {
        const wxSize e = stamps.extent(dc, text, size);
        widest = std::max(widest, across ? e.y : e.x);
    };
    if (visgrid->usePopLabels) {
        const bool perp = visgrid->perpPopLabels;
        const long P = dat->getNumPops();
        for (long k = 0; k < P; ++k) {
            if (!dat->getDisplayLabel(dat->getPopOrder(static_cast<int>(k)))) continue;
            see(dat->getPopName(k, true), points, perp);
            if (!perp && k < G && mod && static_cast<std::size_t>(k) < order->size())
                see(dat->getContRangeWx((*order)[static_cast<std::size_t>(k)], visgrid->datavis,
                                        isylab, visgrid->scaleformat),
                    smallSize(points), false);
        }
        return widest;
    }
    if (visgrid->datavis == DATAVIS_AGDATASIMPLE) return 0;
    for (std::size_t k = 0; k < textpts.size() && k < order->size(); ++k) {
        if (!labelDrawn(textpts, k)) continue;
        const int i = (*order)[k];
        see(dat->getName(i), points, false);
        if (static_cast<int>(k) < G && mod)
            see(dat->getContRangeWx(i, visgrid->datavis, isylab, visgrid->scaleformat),
                smallSize(points), false);
    }
    return widest;
}

int ShowLabels::fittedTextSize(wxDC& dc, int W, int H) {
    // A size given in points is the user's choice; only the size that follows the space
    // per label shrinks, since on a short axis it would outgrow the strip.
    if (!(visgrid->fontsize < 0)) return textsize;
    const int margin = 2;  // kept clear at the strip's outer edge
    // A strip 100 thick with a gap of 8 leaves 100 - 8 - 2 = 90 pixels for text.
    const int room = (isylab ? H : W) - visgrid->labelgap - margin;
    int size = textsize;
    // Text width does not scale exactly with the point size, so each smaller size is measured
    // again. The loop ends when the size stops shrinking, and after 4 tries at the latest.
    for (int tries = 0; tries < 4 && size > 1; ++tries) {
        const int next = fittedFontSize(size, widestLabel(dc, size), room);
        if (next >= size) break;
        size = next;
    }
    return shrunkFontSize(textsize, size, readableSize(dc));
}

// Finds the smallest point size whose line is at least kReadableLinePixels high on this dc. It has
// to be measured, as the pixels per point depend on the device; if no smaller size qualifies,
// kMaxLabelFont is returned.
int ShowLabels::readableSize(wxDC& dc) {
    for (int points = 1; points < kMaxLabelFont; ++points)
        if (stamps.extent(dc, "Hg", points).y >= kReadableLinePixels) return points;
    return kMaxLabelFont;
}

void ShowLabels::show(wxDC& dc) {
    setGrid();
    const wxSize panel = GetClientSize();
    const int W = panel.x, H = panel.y;
    usePenAndFill(dc, *wxWHITE);
    dc.DrawRectangle(0, 0, W, H);
    // Fitting reads the names and the order, so it is left out when no data is loaded; the strip
    // is then just white.
    drawsize = dat->hasData() ? fittedTextSize(dc, W, H) : textsize;
    dc.SetFont(labelFont(drawsize));
    dc.SetTextForeground(*wxBLACK);
    usePenAndFill(dc, *wxBLACK);
    if (!dat->hasData()) return;
    drawClassification(dc, W, H);
    if (visgrid->usePopLabels)
        drawPopulationLabels(dc, W, H);
    else if (visgrid->datavis != DATAVIS_AGDATASIMPLE)
        drawIndividualLabels(dc, W, H);
}

std::uint64_t ShowLabels::pictureSignature() {
    // Brings textpts and textsize up to date before they are added, so a changed layout changes
    // the signature.
    setGrid();
    Signature sig;
    addGrid(sig, *visgrid);
    addTree(sig, dat);
    addNames(sig, dat);
    sig.add(textpts);
    sig.add(static_cast<std::uint64_t>(textsize));
    return sig.value();
}

void ShowLabels::OnPaint(wxPaintEvent&) {
    kept.paint(this, pictureSignature());
}

// Uses the same signature and kept picture as OnPaint, so a part painted into another dc matches
// the screen.
void ShowLabels::paintPart(wxDC& dc, const wxRect& r) {
    kept.paintRegion(this, pictureSignature(), dc, r);
}

void ShowLabels::OnSize(wxSizeEvent& event) {
    // The axis length may have changed, so positions are worked out again before the repaint.
    setGrid();
    Refresh(true);
    event.Skip();
}

void ShowLabels::OnLeftDown(wxMouseEvent& event) {
    if (!visgrid->usePopLabels) return;
    const double S = static_cast<double>(axisLength());
    nodes = dat->getNodes();
    if (nodes.empty()) return;
    const long m = isylab ? event.GetX() : event.GetY();
    const long rows = rowsOf(*dat);
    std::vector<long> tips;
    for (long r = 0; r < rows; ++r) {
        if (static_cast<std::size_t>(r) >= nodes.size()) break;
        const double at = getLefting(nodes[static_cast<std::size_t>(r)]) * S;
        // Unusable places are stored as -1 rather than left out, so that an index into tips is
        // also the index of its node.
        tips.push_back(std::isfinite(at) && at >= 0 ? pixelOf(at) : -1);
    }
    long long distance = 0;
    const long r = nearestOnAxis(tips, m, &distance);
    // A click too far from every tip toggles nothing, as does a tip for which insidePopNode gives
    // a negative answer.
    if (r >= 0 && distance < 100) {
        const long p = dat->insidePopNode(nodes[static_cast<std::size_t>(r)]);
        if (p >= 0) dat->toggleDisplayLabel(static_cast<int>(p));
    }
    // Refreshes the whole parent, not just this strip, so its other panels are repainted too.
    m_parent->Refresh(true);
}
