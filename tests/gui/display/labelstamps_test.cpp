/*
 * Checks that a label drawn through the stamp cache looks like the same text drawn directly, that
 * stamps report and measure their texts correctly, and that a text is laid out again only for a
 * new size or direction. The tests draw black text on a white square and read the red channel
 * back, either as a bounding box with a sum of darkness or pixel by pixel.
 */
#include "gui/display/labelstamps.h"

#include <gtest/gtest.h>
#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/image.h>

#include <algorithm>
#include <cstdlib>
#include <functional>

namespace kiv::test {
namespace {

constexpr int kSide = 240;

wxImage drawnOnWhite(const std::function<void(wxDC&)>& draw) {
    wxBitmap bmp(kSide, kSide);
    {
        wxMemoryDC dc(bmp);
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        dc.SetTextForeground(*wxBLACK);
        draw(dc);
    }
    return bmp.ConvertToImage();
}

// Bounding box of the dark pixels, both ends included, and the sum of their darkness. The box
// starts inside out, so the first dark pixel sets all four sides; x1 is still -1 when there was
// none.
struct Ink {
    int x0 = kSide, y0 = kSide, x1 = -1, y1 = -1;
    long amount = 0;
};

Ink inkOf(const wxImage& img) {
    Ink ink;
    for (int y = 0; y < img.GetHeight(); ++y)
        for (int x = 0; x < img.GetWidth(); ++x) {
            const int v = img.GetRed(x, y);
            // Nearly white pixels are left out, so faint smoothing at the edge of a letter does
            // not widen the box. A pixel of 100 counts and adds 155 to the amount.
            if (v >= 250) continue;
            ink.x0 = std::min(ink.x0, x);
            ink.y0 = std::min(ink.y0, y);
            ink.x1 = std::max(ink.x1, x);
            ink.y1 = std::max(ink.y1, y);
            ink.amount += 255 - v;
        }
    return ink;
}

// Reads b at the coordinates of a, so b must be at least as large; all pictures here are kSide
// square.
long largestDifference(const wxImage& a, const wxImage& b) {
    long largest = 0;
    for (int y = 0; y < a.GetHeight(); ++y)
        for (int x = 0; x < a.GetWidth(); ++x)
            largest = std::max<long>(largest, std::abs(a.GetRed(x, y) - b.GetRed(x, y)));
    return largest;
}

struct StampCase {
    const char* text;
    int points;
    int angle;
};

class AStampedLabel : public ::testing::TestWithParam<StampCase> {};

// The strips anchor texts near every edge, so each direction is drawn at a point from
// which the text runs into the picture.
TEST_P(AStampedLabel, LooksAsTheTextDrawnDirectly) {
    const StampCase c = GetParam();
    const wxString text = wxString::FromUTF8(c.text);
    // Angles run counterclockwise. At 270 degrees the text runs down and its height extends to the
    // left of the anchor, hence x = 200; at 90 degrees it runs up, hence y = 200.
    const int x = c.angle == 270 ? 200 : 20, y = c.angle == 90 ? 200 : 20;
    const wxImage direct = drawnOnWhite([&](wxDC& dc) {
        dc.SetFont(labelFont(c.points));
        if (c.angle == 0)
            dc.DrawText(text, x, y);
        else
            dc.DrawRotatedText(text, x, y, c.angle);
    });
    LabelStamps stamps;
    const wxImage stamped =
        drawnOnWhite([&](wxDC& dc) { stamps.draw(dc, text, c.points, c.angle, x, y); });
    const Ink a = inkOf(direct), b = inkOf(stamped);
    // Two empty pictures would agree on everything below, so there must be some ink first.
    ASSERT_GT(a.amount, 0);
    EXPECT_EQ(b.x0, a.x0);
    EXPECT_EQ(b.y0, a.y0);
    EXPECT_EQ(b.x1, a.x1);
    EXPECT_EQ(b.y1, a.y1);
    // The outline has to match exactly, but single pixels may differ by up to 12 of 255, which
    // leaves room for slightly different smoothing.
    EXPECT_LE(largestDifference(direct, stamped), 12);
}

// The ink a stamp reports, from its anchor, is where the text drawn at that anchor is dark.
TEST_P(AStampedLabel, KnowsWhereItsInkLies) {
    const StampCase c = GetParam();
    const wxString text = wxString::FromUTF8(c.text);
    const int x = c.angle == 270 ? 200 : 20, y = c.angle == 90 ? 200 : 20;
    LabelStamps stamps;
    const wxImage stamped =
        drawnOnWhite([&](wxDC& dc) { stamps.draw(dc, text, c.points, c.angle, x, y); });
    // This canvas receives no text; ink only needs a drawing context to work with.
    wxBitmap bmp(1, 1);
    wxMemoryDC dc(bmp);
    const LabelStamps::Ink ink = stamps.ink(dc, text, c.points, c.angle);
    // Bounds of the pixels darker than half, a stricter measure than in inkOf.
    int x0 = kSide, y0 = kSide, x1 = -1, y1 = -1;
    for (int py = 0; py < kSide; ++py)
        for (int px = 0; px < kSide; ++px)
            if (stamped.GetRed(px, py) < 128) {
                x0 = std::min(x0, px);
                x1 = std::max(x1, px);
                y0 = std::min(y0, py);
                y1 = std::max(y1, py);
            }
    // A text of one point may be too faint to have any such pixel, and the stamp must then report
    // empty ink.
    if (x1 < 0) {
        EXPECT_TRUE(ink.empty());
        return;
    }
    ASSERT_FALSE(ink.empty());
    // The reported ink is relative to the anchor, so the anchor is added: an x0 of 2 with the
    // anchor at 20 means column 22. One pixel of rounding is allowed.
    EXPECT_NEAR(ink.x0 + x, x0, 1);
    EXPECT_NEAR(ink.x1 + x, x1, 1);
    EXPECT_NEAR(ink.y0 + y, y0, 1);
    EXPECT_NEAR(ink.y1 + y, y1, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, AStampedLabel,
    ::testing::Values(StampCase{"IND42", 1, 0}, StampCase{"IND42", 1, 270},
                      StampCase{"Hgy_Name42", 9, 0}, StampCase{"Hgy_Name42", 9, 270},
                      StampCase{"Hgy_Name42", 9, 90}, StampCase{"0.25-3.5", 6, 270},
                      StampCase{"Pop\xc3\xa9jq", 14, 90}, StampCase{"Pop\xc3\xa9jq", 14, 0}));

TEST(LabelStamps, ATextIsLaidOutOncePerSizeAndDirection) {
    LabelStamps stamps;
    const wxImage first =
        drawnOnWhite([&](wxDC& dc) { stamps.draw(dc, "NAME", 10, 270, 100, 20); });
    EXPECT_EQ(stamps.stampCount(), 1u);
    // Drawn again elsewhere: the same picture, moved.
    const wxImage moved =
        drawnOnWhite([&](wxDC& dc) { stamps.draw(dc, "NAME", 10, 270, 130, 60); });
    EXPECT_EQ(stamps.stampCount(), 1u);
    const Ink a = inkOf(first), b = inkOf(moved);
    // The anchor moved from (100, 20) to (130, 60), so the ink must move by exactly 30 and 40 and
    // keep its darkness.
    EXPECT_EQ(b.x0 - a.x0, 30);
    EXPECT_EQ(b.y0 - a.y0, 40);
    EXPECT_EQ(b.amount, a.amount);
    // Only the count matters here, not the picture. The new size and the new direction add one
    // stamp each and the empty text adds none, which makes three.
    drawnOnWhite([&](wxDC& dc) {
        stamps.draw(dc, "NAME", 11, 270, 100, 20);
        stamps.draw(dc, "NAME", 10, 0, 100, 20);
        stamps.draw(dc, "", 10, 0, 100, 20);
    });
    EXPECT_EQ(stamps.stampCount(), 3u);
}

TEST(LabelStamps, MeasureAsTheDrawingContextWouldAndLeaveItsFont) {
    LabelStamps stamps;
    wxBitmap bmp(10, 10);
    wxMemoryDC dc(bmp);
    const char* texts[] = {"Label text", "IND4999", "W", "0.0013-2.5e+03",
                           "Pop\xc3\xa9jq_\xe2\x80\x94x"};
    // A font unlike the label font in family, style and weight, so measuring with it by mistake,
    // or failing to put it back, shows up.
    const wxFont before(20, wxFONTFAMILY_ROMAN, wxFONTSTYLE_ITALIC, wxFONTWEIGHT_BOLD);
    for (int points : {1, 6, 9, 13, 24})
        for (const char* t : texts) {
            const wxString text = wxString::FromUTF8(t);
            dc.SetFont(before);
            const wxSize measured = stamps.extent(dc, text, points);
            EXPECT_EQ(dc.GetFont(), before);
            dc.SetFont(labelFont(points));
            EXPECT_EQ(measured, dc.GetTextExtent(text)) << t << " at " << points;
        }
    // A size of zero is raised to one point.
    EXPECT_EQ(labelFont(0).GetPointSize(), 1);
}

}  // namespace
}  // namespace kiv::test
