/*
 * Draws the colour bar and decides when it must be drawn anew. A paint event computes a signature
 * of the heatmap's scale and the bar's settings and hands it to the kept picture, which calls show
 * when the signature or the size has changed. Both show and the signature call setScale on the
 * heatmap before reading its limits, so the two work from the same figures.
 */
#include "gui/display/scale.h"

#include <wx/dcclient.h>
#include <wx/font.h>

#include "gui/app/errorbox.h"
#include "gui/display/heatmap.h"
#include "gui/display/penfill.h"
#include "logic/display/colourbar.h"
#include "logic/display/labelplacement.h"
#include "logic/display/picturekey.h"
#include "logic/display/visgrid.h"

namespace {}  // namespace

Scale::Scale(VisGrid* grid, wxPanel* parent, int id) : Scale(nullptr, grid, parent, id) {}

Scale::Scale(Heatmap* heatmap, VisGrid* grid, wxPanel* parent, int id)
    : wxVirtualPanel(parent, id, wxDefaultPosition, wxSize(100, -1), wxBORDER_NONE, "panel"),
      visgrid(grid),
      hm(heatmap) {
    bindGuardedQuietly(this, wxEVT_PAINT, &Scale::OnPaint);
    bindGuardedQuietly(this, wxEVT_SIZE, &Scale::OnSize);
    setSize(100);
}

Scale::~Scale() {}

void Scale::setSize(int v) {
    size = v;
    SetMinSize(wxSize(v, -1));
    // The width changes and the height stays, but the panel also moves to its parent's origin.
    SetSize(0, 0, v, GetSize().y, wxSIZE_FORCE);
}

void Scale::setSize(wxSize s) {
    size = s.x;
    SetMinSize(s);
    SetSize(0, 0, s.x, s.y, wxSIZE_FORCE);
}

void Scale::drawLimitBoxes(wxDC& dc, int x0, int ytop0, int sbs, int g) {
    wxCoord tw, th;
    if (visgrid->scalemin > 0) {
        fillRectangle(dc, wxColour(155, 155, 155), x0, ytop0, sbs, g + 20);
        // The white fill starts 2 pixels higher and is 1 pixel shorter, so grey remains as 1 pixel
        // at each side and 3 at the bottom: a box open at the top.
        fillRectangle(dc, *wxWHITE, x0 + 1, ytop0 - 2, sbs - 2, g + 19);
        dc.GetTextExtent("lower", &tw, &th);
        dc.DrawText("lower", x0 - tw - 5, pixelOf(ytop0 + 0.5 * th + 1.5 * g));
    }
    if (visgrid->scalemax > 0) {
        fillRectangle(dc, *wxBLACK, x0, g + 20, sbs, g + 20);
        dc.GetTextExtent("higher", &tw, &th);
        dc.DrawText("higher", x0 - tw - 5, pixelOf(20 - 0.5 * th + 0.1 * (g + 20)));
    }
}

void Scale::show(wxDC& dc) {
    if (hm == nullptr) return;
    const wxSize panel = GetClientSize();
    const int textsize = visgrid->scaletextsize >= 1 && visgrid->scaletextsize <= kMaxLabelFont
                             ? visgrid->scaletextsize
                             : 10;
    dc.SetFont(wxFont(textsize, wxFONTFAMILY_SWISS, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL));
    dc.SetTextForeground(*wxBLACK);
    fillRectangle(dc, *wxWHITE, 0, 0, panel.x, panel.y);
    const BarGeometry g = barGeometry(panel.x, panel.y, visgrid->scalesize, visgrid->scalecount);
    // The white background is already down, so a panel with no usable geometry comes out blank.
    if (!g.usable) return;
    hm->setScale();
    const ColourLimits limits{hm->getMin(), hm->getMax()};
    drawLimitBoxes(dc, g.x0, g.ytop0, g.sbs, g.g);
    // Both ends are included: 10 steps give 11 rectangles, U = 0 to 10.
    for (int U = 0; U <= g.steps; ++U)
        fillRectangle(dc, hm->getCol(barStepValue(limits, g.steps, U)), g.x0, barStepTop(g, U),
                      g.sbs, g.g);
    for (const BarLabel& label :
         barLabels(limits, g.steps, visgrid->scaleskip, visgrid->scaleformat)) {
        const long y = convertValToY(label.value, g.ytop0, -g.yr, limits);
        wxCoord tw, th;
        dc.GetTextExtent(label.text, &tw, &th);
        // Right-aligned and centred on its value: with y = 100 and a text 14 high, the text starts
        // at 93.
        dc.DrawText(label.text, g.sx - visgrid->scalesize - tw - 5, pixelOf(y - 0.5 * th));
    }
}

// Any setting that show starts to read must be added here too, or changing it leaves the old
// picture on the panel.
std::uint64_t Scale::pictureSignature() {
    Signature sig;
    hm->setScale();
    sig.add(hm->getMin());
    sig.add(hm->getMax());
    for (const std::vector<double>& p : hm->getScaleColours()) sig.add(p);
    sig.add(hm->getScaleTimes());
    sig.add(visgrid->scalemin);
    sig.add(visgrid->scalemax);
    for (int v :
         {visgrid->scalesize, visgrid->scalecount, visgrid->scaleskip, visgrid->scaletextsize})
        sig.add(static_cast<std::uint64_t>(v));
    sig.add(visgrid->scaleformat);
    return sig.value();
}

void Scale::OnPaint(wxPaintEvent&) {
    // This test must come before pictureSignature, which dereferences hm. The paint dc is still
    // created, since a paint handler has to make one for the region to count as painted.
    if (hm == nullptr) {
        wxPaintDC dc(this);  // nothing is painted without a heatmap
        return;
    }
    kept.paint(this, pictureSignature());
}

void Scale::OnSize(wxSizeEvent& event) {
    Refresh(true);
    event.Skip();
}
