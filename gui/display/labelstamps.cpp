/*
 * Draws label texts by copying pictures laid out earlier, keyed by points, angle and text. draw
 * and stamp look a text up through stampFor, which calls makeStamp on a miss and books the new
 * picture's pixels against a limit. Sizes are kept in a map of their own, shared by all angles.
 * Contexts without a graphics context get the text drawn directly, with no stamp made.
 */
#include "gui/display/labelstamps.h"

#include <wx/dc.h>
#include <wx/image.h>
#include <wx/math.h>

#include <algorithm>
#include <cstring>
#include <memory>

namespace {

// Room around the text's extent for ink that reaches past it.
constexpr int kPad = 2;
// Kept pictures are forgotten together once they hold this many pixels (about 64 MB).
constexpr long long kMaxKeptPixels = 16LL * 1024 * 1024;
// Texts kept measured before the measurements are forgotten together.
constexpr std::size_t kMaxExtents = 100000;

bool isQuarterTurn(int angle) {
    return angle == 90 || angle == 270;
}

wxImage transparentImage(int width, int height) {
    wxImage image(width, height, false);
    image.InitAlpha();
    const std::size_t pixels = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    std::memset(image.GetData(), 0, 3 * pixels);
    std::memset(image.GetAlpha(), 0, pixels);
    return image;
}

// The pixels of a picture at least half covered, as a box.
LabelStamps::Ink inkOf(const wxImage& image) {
    // Starts inside out, so a picture without a counted pixel stays empty: x1 and y1 remain -1.
    LabelStamps::Ink ink{image.GetWidth(), image.GetHeight(), -1, -1};
    const unsigned char* alpha = image.GetAlpha();
    for (int y = 0; y < image.GetHeight(); ++y)
        for (int x = 0; x < image.GetWidth(); ++x) {
            // Fainter edge pixels from smoothing do not widen the box.
            if (alpha[static_cast<std::size_t>(y) * image.GetWidth() + x] < 128) continue;
            ink.x0 = std::min(ink.x0, x);
            ink.x1 = std::max(ink.x1, x);
            ink.y0 = std::min(ink.y0, y);
            ink.y1 = std::max(ink.y1, y);
        }
    return ink;
}

}  // namespace

wxFont labelFont(int points) {
    if (points < 1) points = 1;
    return wxFont(points, wxFONTFAMILY_SWISS, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL);
}

wxSize LabelStamps::extent(wxDC& dc, const wxString& text, int points) {
    if (extents.size() > kMaxExtents) extents.clear();
    const auto key = std::make_pair(points, text);
    const auto known = extents.find(key);
    if (known != extents.end()) return known->second;
    // The caller's font is put back after measuring, so the context's font is unchanged.
    const wxFont kept = dc.GetFont();
    dc.SetFont(labelFont(points));
    wxCoord w = 0, h = 0;
    dc.GetTextExtent(text, &w, &h);
    dc.SetFont(kept);
    return extents[key] = wxSize(w, h);
}

void LabelStamps::draw(wxDC& dc, const wxString& text, int points, int angle, int x, int y) {
    if (text.empty()) return;
    if (dc.GetGraphicsContext() == nullptr) {
        // The blank stamp is a filler: without a graphics context the overload never reads it.
        draw(dc, Stamp{}, text, points, angle, x, y);
        return;
    }
    draw(dc, stampFor(dc, text, points, angle), text, points, angle, x, y);
}

void LabelStamps::draw(wxDC& dc, const Stamp& s, const wxString& text, int points, int angle, int x,
                       int y) {
    if (text.empty()) return;
    wxGraphicsContext* gc = dc.GetGraphicsContext();
    if (gc == nullptr) {
        // A context without a graphics context draws the text itself.
        const wxFont kept = dc.GetFont();
        dc.SetFont(labelFont(points));
        if (angle == 0)
            dc.DrawText(text, x, y);
        else
            dc.DrawRotatedText(text, x, y, angle);
        dc.SetFont(kept);
        return;
    }
    // A text with no extent, or one whose picture could not be made, has zero size and draws
    // nothing.
    if (s.width <= 0 || s.height <= 0) return;
    gc->DrawBitmap(s.picture, x + s.dx, y + s.dy, s.width, s.height);
}

LabelStamps::Stamp LabelStamps::stamp(wxDC& dc, const wxString& text, int points, int angle) {
    if (text.empty()) {
        Stamp none;
        none.extent = extent(dc, text, points);
        return none;
    }
    return stampFor(dc, text, points, angle);
}

LabelStamps::Ink LabelStamps::ink(wxDC& dc, const wxString& text, int points, int angle) {
    return stamp(dc, text, points, angle).ink;
}

// The reference points into the map and holds until the stamps are cleared, which a later call
// with a new text can do. That is why stamp hands out a copy.
const LabelStamps::Stamp& LabelStamps::stampFor(wxDC& dc, const wxString& text, int points,
                                                int angle) {
    Key key(points, angle, text);
    const auto known = stamps.find(key);
    if (known != stamps.end()) return known->second;
    Stamp made = makeStamp(dc, text, points, angle);
    // Must come before the insertion, or clearing would also remove the stamp just made.
    forgetIfFull(static_cast<long long>(made.width) * made.height);
    return stamps.emplace(std::move(key), std::move(made)).first->second;
}

// The text drawn into a transparent picture as it would be drawn onto the strip: a
// quarter-turned text is laid out turned rather than turned as pixels afterwards.
LabelStamps::Stamp LabelStamps::makeStamp(wxDC& dc, const wxString& text, int points, int angle) {
    const wxSize e = extent(dc, text, points);
    Stamp s;
    s.extent = e;
    if (e.x <= 0 || e.y <= 0) return s;
    const bool turned = isQuarterTurn(angle);
    // For an extent of 40 by 12 at angle 90 the picture is 16 wide and 44 high. The text runs
    // upwards from its anchor, which therefore lies near the bottom at (2, 42), giving dx = -2 and
    // dy = -42. At 270 it runs downwards and the anchor is near the right edge, at (14, 2).
    s.width = (turned ? e.y : e.x) + 2 * kPad;
    s.height = (turned ? e.x : e.y) + 2 * kPad;
    // Where the text's anchor lies in the picture.
    int ax = kPad, ay = kPad;
    if (angle == 270) ax = e.y + kPad;
    if (angle == 90) ay = e.x + kPad;
    s.dx = -ax;
    s.dy = -ay;
    wxImage image = transparentImage(s.width, s.height);
    {
        // The inner block ends the context before the image is read: drawing is only certain to
        // have reached the image once the context is flushed or destroyed.
        std::unique_ptr<wxGraphicsContext> gc(wxGraphicsContext::Create(image));
        if (!gc) {
            // A fresh stamp is returned because s already has a width and height but no picture to
            // draw.
            Stamp measured;
            measured.extent = e;
            return measured;
        }
        gc->SetFont(labelFont(points), *wxBLACK);
        if (angle == 0)
            gc->DrawText(text, ax, ay);
        else
            gc->DrawText(text, ax, ay, wxDegToRad(angle));
    }
    s.ink = inkOf(image);
    if (!s.ink.empty()) {
        // Moves the box from picture coordinates to the anchor's: with dx = -2, column 2 becomes
        // 0.
        s.ink.x0 += s.dx;
        s.ink.x1 += s.dx;
        s.ink.y0 += s.dy;
        s.ink.y1 += s.dy;
    }
    s.picture = wxGraphicsRenderer::GetDefaultRenderer()->CreateBitmapFromImage(image);
    return s;
}

void LabelStamps::forgetIfFull(long long addedPixels) {
    // Everything goes at once, with no order of use tracked. A single picture above the limit is
    // still kept, until the next new one with pixels arrives.
    if (keptPixels + addedPixels > kMaxKeptPixels) {
        stamps.clear();
        keptPixels = 0;
    }
    keptPixels += addedPixels;
}
