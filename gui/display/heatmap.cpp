/*
 * Draws the matrix view by rendering it to a bitmap and copying the painted parts to the screen. A
 * paint goes from OnPaint through paintRegion to ensurePicture, which compares signatures and
 * calls renderRegion only on a difference. Panels above the pixel limit bypass the kept bitmap and
 * render each painted rectangle directly. The functions that choose a view only write codes into
 * the shared VisGrid, so the change appears with the next repaint. The grid and both data sets are
 * used through pointers that are not deleted here, so they must outlive the panel.
 */
#include "gui/display/heatmap.h"

#include <wx/dcbuffer.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/image.h>
#include <wx/region.h>

#include <iostream>

#include "dataset/inputdata.h"
#include "gui/app/errorbox.h"
#include "gui/display/penfill.h"
#include "gui/display/rgbcolour.h"
#include "logic/display/picturekey.h"
#include "logic/display/visgrid.h"

namespace {

void fillWhite(wxDC& dc, wxSize s) {
    fillWithoutEdge(dc, *wxWHITE, 0, 0, s.x, s.y);
}

}  // namespace

Heatmap::Heatmap(InputData* indat, InputData* indat2, VisGrid* grid, wxPanel* parent, int id)
    : wxVirtualPanel(parent, id, wxDefaultPosition, wxDefaultSize, wxBORDER_NONE, "panel"),
      size(0, 0),
      m_parent(parent),
      visgrid(grid),
      dat(indat),
      dat2(indat2) {
    bindGuardedQuietly(this, wxEVT_PAINT, &Heatmap::OnPaint);
    bindGuardedQuietly(this, wxEVT_SIZE, &Heatmap::OnSize);
    bindGuardedQuietly(this, wxEVT_ERASE_BACKGROUND, &Heatmap::OnErase);
    // Tells the toolkit that the paint handler covers the whole background, so nothing is erased
    // beforehand and repaints do not flicker.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    SetMinSize(wxSize(400, 400));
    defaultColours();
}

Heatmap::~Heatmap() {}

void Heatmap::setSize(wxSize s) {
    size = s;
    SetSize(s.x, s.y);
}

void Heatmap::showCopy() {
    visgrid->datavis = DATAVIS_DATA;
}
void Heatmap::showPCM() {
    visgrid->datavis = DATAVIS_PC;
}
void Heatmap::showAggCopy() {
    visgrid->datavis = DATAVIS_AGDATA;
}
void Heatmap::showAggCopySimple() {
    visgrid->datavis = DATAVIS_AGDATASIMPLE;
}
// The second code governs the lower triangle; this value makes it follow the main view.
void Heatmap::showSingle() {
    visgrid->datavis2 = DATAVIS_SAME;
}
void Heatmap::show2Copy() {
    visgrid->datavis2 = DATAVIS_DATA;
}
void Heatmap::show2PCM() {
    visgrid->datavis2 = DATAVIS_PC;
}
void Heatmap::show2AggCopy() {
    visgrid->datavis2 = DATAVIS_AGDATA;
}

long Heatmap::datX() const {
    return dat->getMsize(false, visgrid->datavis);
}

long Heatmap::datY() const {
    return dat->getMsize(true, visgrid->datavis);
}

std::vector<std::vector<double>> Heatmap::wxStringAsColourVector(wxString myval) const {
    return ColourScale::parseColours(myval);
}

std::vector<double> Heatmap::wxStringAsColourTimes(wxString myval) const {
    return ColourScale::parseLengths(myval);
}

std::vector<std::vector<double>> Heatmap::getDefaultColours() const {
    return ColourScale::defaultColours();
}

std::vector<double> Heatmap::getDefaultSpeed() const {
    return ColourScale::defaultLengths();
}

bool Heatmap::setColours(std::vector<std::vector<double>> rgbptsin, std::vector<double> speed) {
    return scale.setColours(rgbptsin, speed);
}

void Heatmap::defaultColours() {
    if (!setColours(getDefaultColours(), getDefaultSpeed())) {
        std::cerr << "Error: Default colours are failing to initialise!" << std::endl;
        throw std::string(" Heatmap::defaultColours() failure");
    }
}

// Uses the limits as setScale last left them, so setScale must have run since the view or data
// changed. getColNorm takes a position on the scale instead and needs no limits.
wxColour Heatmap::getCol(double val) const {
    return toColour(scale.colourOf(val, smin, smax));
}

wxColour Heatmap::getColNorm(double val) const {
    return toColour(scale.colourAt(val));
}

// Covers just the inputs of colourLimits. Data set 2 is left out because the limits are worked out
// from data set 1 alone, so a change there costs no new scan.
std::uint64_t Heatmap::limitsSignature() const {
    Signature sig;
    sig.add(static_cast<std::uint64_t>(visgrid->datavis));
    sig.add(visgrid->scalemin);
    sig.add(visgrid->scalemax);
    addDataSet(sig, dat, false);
    return sig.value();
}

void Heatmap::setScale() {
    const std::uint64_t key = limitsSignature();
    // The flag is needed besides the key, since before the first scan limitsKey holds 0, which a
    // signature could equal.
    if (haveLimits && key == limitsKey) return;
    const ColourLimits l =
        colourLimits(*dat, visgrid->datavis, visgrid->scalemin, visgrid->scalemax);
    smin = l.smin;
    smax = l.smax;
    limitsKey = key;
    haveLimits = true;
    ++scanCount;
}

// The limits are brought up to date first because smin and smax are part of the signature.
// Anything new that affects the rendered pixels must be added here as well, or a stale picture
// would go on being shown.
std::uint64_t Heatmap::pictureSignature() {
    setScale();
    Signature sig;
    const wxSize panel = GetClientSize();
    sig.add(static_cast<std::uint64_t>(panel.x));
    sig.add(static_cast<std::uint64_t>(panel.y));
    sig.add(static_cast<std::uint64_t>(visgrid->datavis));
    sig.add(static_cast<std::uint64_t>(visgrid->datavis2));
    sig.add(static_cast<std::uint64_t>(visgrid->usedata2));
    sig.add(static_cast<std::uint64_t>(visgrid->n));
    sig.add(visgrid->gridx);
    sig.add(visgrid->gridy);
    sig.add(smin);
    sig.add(smax);
    for (const std::vector<double>& p : scale.points()) sig.add(p);
    sig.add(scale.lengths());
    addDataSet(sig, dat, true);
    // An unused second data set enters as null, so changes to it do not force a new rendering.
    addDataSet(sig, visgrid->usedata2 ? dat2 : nullptr, true);
    return sig.value();
}

// Takes x0 and y0 in panel coordinates and relies on the caller to have run setScale, directly or
// through pictureSignature.
wxBitmap Heatmap::renderRegion(int x0, int y0, int w, int h) {
    // The false leaves the pixels uncleared, so renderHeatmap has to write the whole w by h area.
    wxImage img(w, h, false);
    const HeatmapCells cells(*dat, dat2, visgrid->datavis, visgrid->datavis2, visgrid->usedata2);
    renderHeatmap(cells, *visgrid, scale, ColourLimits{smin, smax}, x0, y0, w, h, img.GetData());
    ++renderCount;
    return wxBitmap(img);
}

bool Heatmap::ensurePicture() {
    const wxSize panel = GetClientSize();
    // Widened before multiplying, since a panel of 50000 by 50000 has 2.5 billion pixels, more
    // than a 32-bit int holds.
    if (static_cast<long long>(panel.x) * panel.y > kMaxHeatmapPixels) return false;
    const std::uint64_t key = pictureSignature();
    if (havePicture && key == pictureKey) return true;
    // Dropped before rendering, so that if rendering throws, the old picture is not taken for a
    // current one.
    havePicture = false;
    if (panel.x > 0 && panel.y > 0)
        picture = renderRegion(0, 0, panel.x, panel.y);
    else
        picture = wxBitmap();
    pictureKey = key;
    havePicture = true;
    return true;
}

void Heatmap::paintRegion(wxDC& dc, const wxRect& r) {
    if (r.width <= 0 || r.height <= 0) return;
    if (ensurePicture()) {
        // A panel without area keeps a null bitmap, which cannot be selected into a memory
        // context.
        if (!picture.IsOk()) return;
        wxMemoryDC mem(picture);
        dc.Blit(r.x, r.y, r.width, r.height, &mem, r.x, r.y);
        return;
    }
    // Too large to keep whole: render only what is painted.
    setScale();
    // Limits were refreshed just above because ensurePicture returns early for large panels,
    // before its signature would have done so.
    dc.DrawBitmap(renderRegion(r.x, r.y, r.width, r.height), r.x, r.y);
}

void Heatmap::show(wxDC& dc) {
    const wxSize panel = GetClientSize();
    fillWhite(dc, panel);
    paintRegion(dc, wxRect(0, 0, panel.x, panel.y));
}

void Heatmap::showCellByCell(wxDC& dc) {
    const wxSize panel = GetClientSize();
    fillWhite(dc, panel);
    setScale();
    const HeatmapCells cells(*dat, dat2, visgrid->datavis, visgrid->datavis2, visgrid->usedata2);
    // Cells outside either the data or the grid's n are not drawn.
    const long nx = std::min(cells.cols(), visgrid->n), ny = std::min(cells.rows(), visgrid->n);
    for (long i = 0; i < nx; ++i)
        for (long j = 0; j < ny; ++j) {
            // Filled without an outline: the toolkit smooths a one-pixel outline's corners,
            // which would blend the corners of every cell with what lies beneath.
            const std::vector<int> r =
                visgrid->getRect(static_cast<unsigned>(i), static_cast<unsigned>(j));
            fillWithoutEdge(dc, getCol(cells.value(i, j)), r[0], r[1], r[2], r[3]);
        }
}

void Heatmap::OnPaint(wxPaintEvent&) {
    // The paint context has to be created even if no rectangle follows, as on some platforms this
    // is what marks the region as painted.
    wxPaintDC dc(this);
    for (wxRegionIterator it(GetUpdateRegion()); it; ++it) paintRegion(dc, it.GetRect());
}

void Heatmap::OnSize(wxSizeEvent& event) {
    // The whole panel is invalidated, not just the newly uncovered strip, because the picture
    // depends on the panel's size.
    Refresh(true);
    event.Skip();
}

// Handling the event without skipping it keeps the default erase from running.
void Heatmap::OnErase(wxEraseEvent&) {}
