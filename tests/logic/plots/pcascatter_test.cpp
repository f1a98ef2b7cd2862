/*
 * Checks the colours and the pixel geometry of the PCA scatter plot, without drawing anything.
 * getColNorm maps a value to a colour scale and getCol picks a population's colour.
 * PcaScatterGeometry takes the panel size and two lists of values and works out where points, axis
 * ends, labels and legend rows go. Each axis is scaled by its largest magnitude, so zero is in the
 * centre of the box, and screen y grows downward. The expected pixels are worked out by hand from
 * the panel sizes.
 */
#include "logic/plots/pcascatter.h"

#include <gtest/gtest.h>

#include <limits>

namespace kiv {
namespace {

// Each step of 0.2 up to 0.8 blends one colour into the next: 0.1 is halfway from yellow to red,
// so green is 127. A tiny negative such as -1e-7 counts as 0, while -0.5 is white. Values above 1
// and NaN are black.
TEST(PcaColours, ColourScaleBands) {
    struct Case {
        double v;
        Rgb rgb;
    } cases[] = {
        {-0.5, {255, 255, 255}}, {-1e-7, {255, 255, 0}},
        {0, {255, 255, 0}},      {0.1, {255, 127, 0}},
        {0.2, {255, 0, 0}},      {0.3, {255, 0, 127}},
        {0.4, {255, 0, 255}},    {0.6, {0, 0, 255}},
        {0.7, {0, 127, 255}},    {0.8, {0, 255, 254}},
        {0.9, {0, 255, 127}},    {1.0, {0, 0, 255}},
        {1.01, {0, 0, 0}},       {std::numeric_limits<double>::quiet_NaN(), {0, 0, 0}},
    };
    for (const Case& c : cases) {
        const Rgb got = getColNorm(c.v);
        // The unary plus promotes each channel to int, so that the message shows a number and not
        // a character.
        EXPECT_EQ(got, c.rgb) << c.v << " gave " << +got.r << "," << +got.g << "," << +got.b;
    }
}

TEST(PcaColours, PopulationColours) {
    // A single population is green, not the yellow that the scale has at 0. With more of them,
    // population i of n takes the scale's colour at i / n: 1 of 2 lies at 0.5, halfway between
    // magenta and blue.
    EXPECT_EQ(getCol(0, 1), (Rgb{0, 255, 0}));
    EXPECT_EQ(getCol(0, 2), (Rgb{255, 255, 0}));
    EXPECT_EQ(getCol(1, 2), (Rgb{127, 0, 255}));
    const Rgb five[] = {{255, 255, 0}, {255, 0, 0}, {255, 0, 255}, {0, 0, 255}, {0, 255, 254}};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(getCol(i, 5), five[i]) << i;
    EXPECT_EQ(getCol(0, 0), (Rgb{0, 0, 0}));  // no population names
}

// On a 1000 x 1000 panel the box runs from 100 to 900 each way, centred on 500.
TEST(PcaGeometry, AxesAndLargestValuesAtTheAxisEnds) {
    // The largest magnitudes are 0.5 and 0.4, and half the box is 400 pixels. Point 2 is therefore
    // at x = 500 + 0.1 / 0.5 * 400 = 580 and y = 500 - 0.1 / 0.4 * 400 = 400.
    const std::vector<double> xs = {0.5, -0.25, 0.1}, ys = {0.2, -0.4, 0.1};
    PcaScatterGeometry g(1000, 1000, xs, ys);
    ASSERT_TRUE(g.hasPoints());
    EXPECT_EQ(g.centre(), (PlotPoint{500, 500}));
    EXPECT_EQ(g.rightEnd(), (PlotPoint{900, 500}));
    EXPECT_EQ(g.leftEnd(), (PlotPoint{100, 500}));
    EXPECT_EQ(g.topEnd(), (PlotPoint{500, 100}));
    EXPECT_EQ(g.bottomEnd(), (PlotPoint{500, 900}));
    EXPECT_EQ(g.pointOf(0), (PlotPoint{900, 300}));  // largest x; y 0.2 of 0.4, upward
    EXPECT_EQ(g.pointOf(1), (PlotPoint{300, 900}));  // y at its largest magnitude, downward
    EXPECT_EQ(g.pointOf(2), (PlotPoint{580, 400}));
    EXPECT_DOUBLE_EQ(g.maxX(), 0.5);
    EXPECT_DOUBLE_EQ(g.maxY(), 0.4);
}

TEST(PcaGeometry, TheSameComponentOnBothAxesLiesOnTheRisingDiagonal) {
    const std::vector<double> v = {0.3, -0.6, 0.15, 0.6};
    PcaScatterGeometry g(800, 600, v, v);
    for (std::size_t i = 0; i < v.size(); ++i) {
        // Both offsets are divided by half the box, 320 and 240 pixels, so equal values must give
        // equal fractions. The tolerance of 0.01 leaves room for whole-pixel coordinates, one
        // pixel being about 0.004 at most.
        const PlotPoint p = g.pointOf(i);
        // x runs 80 .. 720 and screen rows 540 .. 60 across the same values.
        EXPECT_NEAR((p.x - 400) / 320.0, (300 - p.y) / 240.0, 0.01) << i;
    }
    EXPECT_EQ(g.pointOf(3), (PlotPoint{720, 60}));
}

TEST(PcaGeometry, AComponentThatIsZeroEverywherePutsEveryoneOnTheOtherAxis) {
    // The largest x magnitude is 0 here, so there is nothing to scale by; the points must stay at
    // the centre of that axis.
    const std::vector<double> zeros = {0, 0, 0}, ys = {1, -1, 0.5};
    PcaScatterGeometry g(1000, 1000, zeros, ys);
    EXPECT_EQ(g.pointOf(0), (PlotPoint{500, 100}));
    EXPECT_EQ(g.pointOf(1), (PlotPoint{500, 900}));
    EXPECT_EQ(g.labelText(PcaLabel::XMax, "", "", 0, 0), "0.00");
    PcaScatterGeometry both(1000, 1000, zeros, zeros);
    EXPECT_EQ(both.pointOf(2), (PlotPoint{500, 500}));
}

TEST(PcaGeometry, NothingToPlotWithoutValuesOrWithUnequalLengths) {
    const std::vector<double> none, two = {1, 2}, three = {1, 2, 3};
    EXPECT_FALSE(PcaScatterGeometry(100, 100, none, none).hasPoints());
    EXPECT_FALSE(PcaScatterGeometry(100, 100, two, three).hasPoints());
}

TEST(PcaGeometry, LabelTextsAndPlaces) {
    // The end labels show the largest magnitude with either sign, not the actual extremes: XMin
    // reads -0.50 although the smallest x is -0.25, and YMax reads 0.40 although the largest y is
    // 0.125.
    const std::vector<double> xs = {0.5, -0.25}, ys = {0.125, -0.4};
    PcaScatterGeometry g(1000, 1000, xs, ys);
    struct Case {
        PcaLabel label;
        const char* text;
        PlotPoint at;  // for a text of 40 x 12 pixels
    } cases[] = {
        {PcaLabel::Zero, "0", {450, 506}},
        {PcaLabel::XMax, "0.50", {880, 506}},
        {PcaLabel::XMin, "-0.50", {80, 506}},
        {PcaLabel::YMax, "0.40", {450, 94}},
        {PcaLabel::YMin, "-0.40", {450, 894}},
        {PcaLabel::XName, "Component 1", {950, 470}},
        {PcaLabel::XEigenvalue, "(1.25e+01)", {950, 482}},
        {PcaLabel::YName, "Component 2 (3.00e-03)", {480, 78}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(g.labelText(c.label, "Component 1", "Component 2", 12.5, 0.003), c.text);
        // The text size matters because the end labels are centred on their axis end: XMax starts
        // at 900 - 40 / 2 = 880. The eigenvalue goes one text height below the component name, at
        // 470 + 12 = 482.
        const PlotPoint at = g.labelAt(c.label, 40, 12);
        EXPECT_EQ(at, c.at) << c.text << " at " << at.x << "," << at.y;
    }
}

// A legend of 80 x 30 pixels, rows 10 apart, discs of radius 3.
TEST(PcaGeometry, LegendPlaces) {
    const std::vector<double> v = {1};
    PcaScatterGeometry g(1000, 1000, v, v);
    struct Case {
        int location;
        PlotPoint name0, disc0, name2;
    } cases[] = {
        {kBottomRight, {840, 865}, {827, 867}, {840, 885}},
        {kBottomLeft, {120, 865}, {107, 867}, {120, 885}},
        {kTopRight, {840, 95}, {827, 97}, {840, 115}},
        {kTopLeft, {120, 95}, {107, 97}, {120, 115}},
        {7, {120, 95}, {107, 97}, {120, 115}},
        {-1, {120, 95}, {107, 97}, {120, 115}},
    };
    for (const Case& c : cases) {
        // In these cases a disc starts 13 pixels left of its name and 2 below the name's top, and
        // row 2 is 2 * 10 pixels under row 0. The locations 7 and -1 give the same places as
        // kTopLeft.
        const auto row0 = g.legendRow(c.location, 80, 30, 0, 10, 3);
        EXPECT_EQ(row0.name, c.name0) << c.location;
        EXPECT_EQ(row0.discTopLeft, c.disc0) << c.location;
        EXPECT_EQ(g.legendRow(c.location, 80, 30, 2, 10, 3).name, c.name2) << c.location;
    }
}

TEST(PcaGeometry, CentreMarkLiesInsideTheDisc) {
    PlotPoint from, to;
    // The mark reaches half the radius to each side of the centre. With radius 3 that is 1.5, so
    // 101.5 is cut to 101 and the mark is not symmetric; radius 12 gives an exact 6.
    PcaScatterGeometry::centreMark(PlotPoint{100, 200}, 3, &from, &to);
    EXPECT_EQ(from, (PlotPoint{98, 198}));  // 98.5 and 198.5 truncated
    EXPECT_EQ(to, (PlotPoint{101, 201}));
    PcaScatterGeometry::centreMark(PlotPoint{100, 200}, 12, &from, &to);
    EXPECT_EQ(from, (PlotPoint{94, 194}));
    EXPECT_EQ(to, (PlotPoint{106, 206}));
}

}  // namespace
}  // namespace kiv
