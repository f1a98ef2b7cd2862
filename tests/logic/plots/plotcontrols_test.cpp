/*
 * Checks the helpers that turn the text of the plot controls into values: a size typed into a box,
 * the names in the choice lists and the file name chosen for an image. Input that cannot be used
 * gives an empty optional or -1, while an image name without a known extension falls back to JPEG.
 */
#include "logic/plots/plotcontrols.h"

#include <gtest/gtest.h>

#include "logic/plots/plotimagename.h"

namespace kiv {
namespace {

// Leading blanks and a plus sign are accepted and reading stops at the first other character, so
// "3.9" gives 3 but "px12" nothing. The range is 1 to 1000, and a number too long for an int must
// give no value rather than a wrapped one.
TEST(SizeBox, ReadsLeadingIntegersOfOneOrMore) {
    struct Case {
        const char* text;
        std::optional<int> value;
    } cases[] = {
        {"12px", 12},
        {"12", 12},
        {"  7", 7},
        {"+5", 5},
        {"1", 1},
        {"1000", 1000},
        {"3.9", 3},
        {"0", std::nullopt},
        {"-3", std::nullopt},
        {"abc", std::nullopt},
        {"", std::nullopt},
        {"px12", std::nullopt},
        {"1001", std::nullopt},
        {"99999999999999999999999", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(readSizeBox(c.text), c.value) << c.text;
}

TEST(PlotChoices, NamesAndPositions) {
    EXPECT_EQ(componentNames(3),
              (std::vector<std::string>{"Component 1", "Component 2", "Component 3"}));
    EXPECT_TRUE(componentNames(0).empty());
    // Positions count from 0, so "Component 12" is at 11. The whole name has to match, and -1
    // means that it is not in the list.
    EXPECT_EQ(choiceIndex(componentNames(12), "Component 12"), 11);
    EXPECT_EQ(choiceIndex(componentNames(3), ""), -1);
    EXPECT_EQ(choiceIndex(componentNames(3), "Component 4"), -1);
    EXPECT_EQ(legendLocationChoices(),
              (std::vector<std::string>{"BottomRight", "BottomLeft", "TopRight", "TopLeft"}));
    EXPECT_EQ(tracePlotChoices(), (std::vector<std::string>{"populations", "f", "delta", "beta"}));
}

TEST(PlotImageName, TypeAndPathFollowTheExtension) {
    using T = PlotImageType;
    // The extension is the text after the last dot of the whole path, or all of it without a dot.
    // A dot in a directory therefore counts: "/tmp/a.b/plot" has the extension "b/plot". When the
    // extension is not a known one, ".jpg" is appended to the unchanged path, so "plot." becomes
    // "plot..jpg".
    struct Case {
        const char* chosen;
        const char* extension;
        T type;
        const char* path;
    } cases[] = {
        {"/home/u/output.png", "png", T::Png, "/home/u/output.png"},
        {"plot.PNG", "PNG", T::Png, "plot.PNG"},
        {"plot.Png", "Png", T::Png, "plot.Png"},
        {"plot.bmp", "bmp", T::Bmp, "plot.bmp"},
        {"plot.BMP", "BMP", T::Bmp, "plot.BMP"},
        {"plot.jpg", "jpg", T::Jpeg, "plot.jpg"},
        {"plot.jpeg", "jpeg", T::Jpeg, "plot.jpeg"},
        {"plot.JPEG", "JPEG", T::Jpeg, "plot.JPEG"},
        {"plot.gif", "gif", T::Jpeg, "plot.gif.jpg"},
        {"plot", "plot", T::Jpeg, "plot.jpg"},
        {"/tmp/a.b/plot", "b/plot", T::Jpeg, "/tmp/a.b/plot.jpg"},
        {"plot.", "", T::Jpeg, "plot..jpg"},
    };
    for (const Case& c : cases) {
        const PlotImageTarget t = plotImageTarget(c.chosen);
        EXPECT_EQ(t.extension, c.extension) << c.chosen;
        EXPECT_EQ(t.type, c.type) << c.chosen;
        EXPECT_EQ(t.path, c.path) << c.chosen;
    }
    // The line joins the path as chosen and its extension with a colon; the second case shows that
    // no ".jpg" is added here.
    EXPECT_EQ(plotImageExportLine("/home/u/output.png"), "/home/u/output.png:png");
    EXPECT_EQ(plotImageExportLine("/tmp/a.b/plot"), "/tmp/a.b/plot:b/plot");
}

}  // namespace
}  // namespace kiv
