#include "gui/app/kivgui_xpm.h"

#include <gtest/gtest.h>
#include <wx/bitmap.h>
#include <wx/icon.h>
#include <wx/image.h>

#include <sstream>

namespace {

TEST(ApplicationIcon, IsA100By100PictureOfTwoCharactersAPixelWithClearCorners) {
    std::istringstream header(kivgui_xpm[0]);
    int width = 0, height = 0, colours = 0, charsPerPixel = 0;
    header >> width >> height >> colours >> charsPerPixel;
    EXPECT_EQ(width, 100);
    EXPECT_EQ(height, 100);
    EXPECT_EQ(charsPerPixel, 2);

    const wxImage image = wxBitmap(kivgui_xpm).ConvertToImage();
    ASSERT_TRUE(image.IsOk());
    EXPECT_EQ(image.GetSize(), wxSize(100, 100));
    // The rounded tile leaves the corners see-through; its middle is drawn.
    ASSERT_TRUE(image.HasMask());
    EXPECT_TRUE(image.IsTransparent(0, 0));
    EXPECT_TRUE(image.IsTransparent(99, 99));
    EXPECT_FALSE(image.IsTransparent(50, 50));

    wxIcon icon;
    icon.CopyFromBitmap(wxBitmap(kivgui_xpm));
    EXPECT_TRUE(icon.IsOk());
}

}  // namespace
