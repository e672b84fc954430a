// SPDX-License-Identifier: MIT
// The icon at every installed size: the whole square drawn, frame, ring and grid visible.
#include "ui/icon.h"
#include "ui/render.h"

#include <QXmlStreamReader>
#include <gtest/gtest.h>
#include <vector>

namespace {

// The colours met walking from the middle of one edge towards the centre, each run once.
std::vector<QRgb> RunsFromEdge(const QImage& image, bool fromRight) {
    // Only neighbouring equal pixels merge, so a colour met again later gets a new entry, as ink
    // does for the frame and then the grid.
    std::vector<QRgb> runs;
    const int size = image.width();
    const int y = size / 4; // through the middle of the first tile row
    for (int step = 0; step < size / 2; ++step) {
        // With size 16, y is 4 and the walk reads x from 0 to 7, or from 15 down to 8 when it
        // starts at the right.
        const QRgb pixel = image.pixel(fromRight ? size - 1 - step : step, y);
        if (runs.empty() || runs.back() != pixel) runs.push_back(pixel);
    }
    return runs;
}

class IconTest : public ::testing::TestWithParam<int> {};

TEST_P(IconTest, FillsTheSquareWithFrameRingAndGrid) {
    const int size = GetParam();
    const QImage image = DrawIconImage(size);
    // Checked first, since the loops and the walk read pixels by this size.
    ASSERT_EQ(image.size(), QSize(size, size));
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x)
            ASSERT_EQ(qAlpha(image.pixel(x, y)), 255) << "transparent at " << x << ", " << y;
    }
    const QRgb ink = qRgb(0, 0, 0);
    const QRgb grey = BlankGrey.rgb();
    for (bool fromRight : {false, true}) {
        const std::vector<QRgb> runs = RunsFromEdge(image, fromRight);
        // Guards the indexing up to runs[3]. The colours are compared exactly, so a blended pixel
        // between two parts would be a run of its own and shift those after it.
        ASSERT_GE(runs.size(), 4u);
        EXPECT_EQ(runs[0], ink) << "frame";
        EXPECT_EQ(runs[1], grey) << "ring";
        EXPECT_EQ(runs[2], ink) << "grid";
        // The first row runs from tile 1 at the left to tile 4 at the right.
        const QRgb tile = (fromRight ? TileColor(4) : TileColor(1)).rgb();
        EXPECT_EQ(runs[3], tile) << "first tile";
    }
}

INSTANTIATE_TEST_SUITE_P(InstalledSizes, IconTest, ::testing::Values(SLIDE15_ICON_SIZES));

TEST(IconSvgTest, IsWellFormedSvgOfBoxes) {
    QXmlStreamReader svg(IconSvg(256));
    ASSERT_TRUE(svg.readNextStartElement());
    EXPECT_EQ(svg.name(), u"svg");
    EXPECT_EQ(svg.attributes().value(QStringLiteral("viewBox")), QStringLiteral("0 0 256 256"));
    int rects = 0;
    // Skipping each element to its end keeps the loop on the direct children of the root, so a
    // nested rect would not count. Malformed text ends the loop as well, hence the error check
    // after it.
    while (svg.readNextStartElement()) {
        rects += svg.name() == u"rect";
        svg.skipCurrentElement();
    }
    EXPECT_FALSE(svg.hasError()) << qPrintable(svg.errorString());
    EXPECT_GT(rects, 0);
}

TEST(IconTest, WindowIconHasItsThreeSizes) {
    const QList<QSize> sizes = GameIcon().availableSizes();
    EXPECT_EQ(sizes, (QList<QSize>{{16, 16}, {32, 32}, {48, 48}}));
}

} // namespace
