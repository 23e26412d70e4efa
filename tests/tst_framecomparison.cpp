/*
 * Checks CompareFrames() on small painted pictures, each starting from the same textless frame
 * with strokes or single pixels set on it. A table gives each case a drawn picture, an expected
 * one, two regions and whether they differ; expectedFrame() packs the expected side with the
 * textless frame, the marker and a mask for each region. The table's test compares every row both
 * ways round, so a row has to hold with its pictures swapped. Two more tests fix the pixel count
 * with its first position, and the answer for pictures of unequal size.
 */
#include "FrameComparison.h"

#include <QPainter>
#include <QtTest>

#include <functional>

namespace {

constexpr QSize PictureSize{24, 16};
constexpr QRgb White = 0xffffffff;
constexpr QRgb Black = 0xff000000;
constexpr QRgb Red = 0xffff0000;
// What is painted over the text, as a frame's marker is.
const QRect Marker(18, 3, 2, 2);

// A frame without text: white inside a black outline, the marker on it.
QImage textless()
{
    QImage picture(PictureSize, QImage::Format_RGB32);
    picture.fill(White);
    QPainter painter(&picture);
    painter.setPen(QColor(Black));
    // A one-pixel pen draws a rectangle one pixel wider and higher than its size. Taking one off
    // each puts the right edge on column 23 and the bottom on row 15, the last inside a 24 by 16
    // picture.
    painter.drawRect(QRect(QPoint(0, 0), PictureSize).adjusted(0, 0, -1, -1));
    painter.fillRect(Marker, QColor(Red));
    return picture;
}

// A mask of the picture's size, set within `region`.
QImage maskOver(const QRect &region)
{
    QImage mask(PictureSize, QImage::Format_Grayscale8);
    // A new QImage holds undefined pixels, so the mask is cleared before the region is set.
    mask.fill(0);
    // An empty region paints nothing and leaves the mask all zero. The temporary painter ends with
    // this statement, before the mask is returned.
    QPainter(&mask).fillRect(region, Qt::white);
    return mask;
}

ExpectedFrame expectedFrame(const QImage &picture, const QRect &overlapping = {},
                            const QRect &unjudged = {})
{
    return {picture, textless(), Marker, maskOver(overlapping), maskOver(unjudged)};
}

using Paint = std::function<void(QImage &)>;

// The textless frame with `paint` done on it, the marker again over that, and `overMarker` last.
QImage frame(
    const Paint &paint, const Paint &overMarker = [](QImage &) {})
{
    QImage picture = textless();
    paint(picture);
    // Whatever `paint` put under the marker is lost here: stroke(18) covers rows 2 to 11 and loses
    // rows 3 and 4 to the red. Only `overMarker` can bring them back.
    QPainter(&picture).fillRect(Marker, QColor(Red));
    overMarker(picture);
    return picture;
}

// A stroke of text: a column of grey pixels, from the top of the picture's inside.
Paint stroke(int x, int grey = 0, int top = 2, int height = 10)
{
    // The values are captured by copy because the returned function outlives this call. By default
    // rows 2 to 11 are set.
    return [=](QImage &picture) {
        for (int y = top; y < top + height; ++y)
            picture.setPixel(x, y, qRgb(grey, grey, grey));
    };
}

Paint both(const Paint &first, const Paint &second)
{
    // `second` is painted last and wins where the two overlap.
    return [=](QImage &picture) {
        first(picture);
        second(picture);
    };
}

Paint pixel(int x, int y, QRgb color)
{
    return [=](QImage &picture) { picture.setPixel(x, y, color); };
}

} // namespace

class TestFrameComparison : public QObject {
    Q_OBJECT
private slots:
    void shouldCountOnlyDifferencesOfShape_data();
    void shouldCountOnlyDifferencesOfShape();
    void shouldCountEveryDifferingPixelBothWays();
    void shouldTellPicturesOfAnotherSizeApart();
};

void TestFrameComparison::shouldCountOnlyDifferencesOfShape_data()
{
    QTest::addColumn<QImage>("drawn");
    QTest::addColumn<QImage>("expected");
    QTest::addColumn<QRect>("overlapping"); // where glyph outlines meet
    QTest::addColumn<QRect>("unjudged");    // where the expected picture says nothing
    QTest::addColumn<bool>("differs");
    const auto none = [](QImage &) {};
    // A null rectangle, which gives an empty mask.
    const QRect nowhere;
    QTest::newRow("no text") << frame(none) << frame(none) << nowhere << nowhere << false;
    QTest::newRow("the same stroke")
        << frame(stroke(8)) << frame(stroke(8)) << nowhere << nowhere << false;
    QTest::newRow("a stroke a pixel to the side")
        << frame(stroke(9)) << frame(stroke(8)) << nowhere << nowhere << false;
    // Rows 3 to 12 against rows 2 to 11: each end is off by a single pixel, which is tolerated as
    // it is sideways.
    QTest::newRow("a stroke a pixel lower")
        << frame(stroke(8, 0, 3)) << frame(stroke(8, 0, 2)) << nowhere << nowhere << false;
    QTest::newRow("a stroke two pixels to the side")
        << frame(stroke(10)) << frame(stroke(8)) << nowhere << nowhere << true;
    QTest::newRow("a stroke missing")
        << frame(none) << frame(stroke(8)) << nowhere << nowhere << true;
    QTest::newRow("a stroke too many")
        << frame(both(stroke(8), stroke(14))) << frame(stroke(8)) << nowhere << nowhere << true;
    // Rows 2 to 13 against rows 2 to 11. Row 12 still has a dark neighbour in row 11, but row 13
    // is two pixels away from any.
    QTest::newRow("a stroke two pixels longer")
        << frame(stroke(8, 0, 2, 12)) << frame(stroke(8, 0, 2, 10)) << nowhere << nowhere << true;
    QTest::newRow("dark at other grey levels")
        << frame(stroke(8, 100)) << frame(stroke(8, 20)) << nowhere << nowhere << false;
    QTest::newRow("an antialiased edge beside the stroke")
        << frame(both(stroke(8), stroke(9, 200))) << frame(stroke(8)) << nowhere << nowhere
        << false;
    QTest::newRow("a light stroke in one picture only")
        << frame(stroke(12, 140)) << frame(none) << nowhere << nowhere << false;
    // Only 20 levels apart, yet a difference: 120 counts as dark, while 140 is light enough to
    // pass against bare background in the row above.
    QTest::newRow("dark against light")
        << frame(stroke(12, 120)) << frame(stroke(12, 140)) << nowhere << nowhere << true;
    // Black on the black outline, where it cannot be seen.
    QTest::newRow("a stroke moved onto the outline")
        << frame(stroke(0)) << frame(stroke(1)) << nowhere << nowhere << false;
    // The black outline pixels above and below are direct neighbours, so the one-pixel tolerance
    // given to strokes must not excuse this one.
    QTest::newRow("the outline lighter")
        << frame(pixel(0, 8, qRgb(128, 128, 128))) << frame(none) << nowhere << nowhere << true;
    QTest::newRow("a coloured pixel in the background")
        << frame(pixel(5, 5, qRgb(255, 255, 0))) << frame(none) << nowhere << nowhere << true;
    // Nearly white, and far lighter than the grey strokes that pass above. It counts because its
    // channels are unequal, which grey text never produces.
    QTest::newRow("a faint coloured pixel in the background")
        << frame(pixel(5, 5, qRgb(250, 250, 240))) << frame(none) << nowhere << nowhere << true;
    // Columns 6 to 10 and rows 1 to 12: room for the stroke at column 8 and for those moved to
    // columns 9 and 10.
    const QRect stacked(6, 1, 5, 12);
    QTest::newRow("dark against light where outlines meet")
        << frame(stroke(8, 180)) << frame(stroke(8)) << stacked << nowhere << false;
    QTest::newRow("dark against light ink a pixel off where outlines meet")
        << frame(stroke(9, 230)) << frame(stroke(8)) << stacked << nowhere << false;
    // The region excuses lighter ink, not the lack of any.
    QTest::newRow("dark against nothing where outlines meet")
        << frame(none) << frame(stroke(8)) << stacked << nowhere << true;
    // Column 10 is still inside the region, so it is the distance of two pixels that makes this a
    // difference.
    QTest::newRow("dark against light ink two pixels off where outlines meet")
        << frame(stroke(10, 180)) << frame(stroke(8)) << stacked << nowhere << true;
    // Columns 12 to 17, so a stroke at column 14 lies inside and one at column 10 outside.
    const QRect boxed(12, 1, 6, 12);
    QTest::newRow("a stroke where the expected picture says nothing")
        << frame(stroke(14)) << frame(none) << nowhere << boxed << false;
    QTest::newRow("a stroke beside where the expected picture says nothing")
        << frame(stroke(10)) << frame(none) << nowhere << boxed << true;
    // At column 18, rows 3 and 4 are red in one picture and black in the other; the rest of the
    // stroke agrees.
    QTest::newRow("a stroke over the marker")
        << frame(stroke(18)) << frame(stroke(18), stroke(18)) << nowhere << nowhere << true;
    QTest::newRow("a stroke under the marker, a pixel to the side")
        << frame(stroke(19)) << frame(stroke(18)) << nowhere << nowhere << false;
}

void TestFrameComparison::shouldCountOnlyDifferencesOfShape()
{
    QFETCH(QImage, drawn);
    QFETCH(QImage, expected);
    QFETCH(QRect, overlapping);
    QFETCH(QRect, unjudged);
    QFETCH(bool, differs);
    // The second comparison below swaps the pictures but keeps both regions, since they belong to
    // the case and not to one picture.
    const FrameDifference difference =
        CompareFrames(drawn, expectedFrame(expected, overlapping, unjudged));
    QVERIFY2(bool(difference) == differs, qPrintable(difference.description()));
    // The same both ways round.
    QCOMPARE(bool(CompareFrames(expected, expectedFrame(drawn, overlapping, unjudged))), differs);
}

void TestFrameComparison::shouldCountEveryDifferingPixelBothWays()
{
    // One stroke only drawn, one only expected: each of their pixels counts once.
    const FrameDifference difference =
        CompareFrames(frame(stroke(4, 0, 2, 5)), expectedFrame(frame(stroke(12, 0, 2, 3))));
    // Five pixels at column 4 and three at column 12. The strokes stand eight columns apart, so no
    // tolerance can pair them.
    QCOMPARE(difference.pixels, 8);
    // Both strokes start in row 2, so the leftmost of the top pixels is reported.
    QCOMPARE(difference.first, QPoint(4, 2));
}

void TestFrameComparison::shouldTellPicturesOfAnotherSizeApart()
{
    // One column narrower, 23 by 16, and otherwise the same pixels: only the size and the lost
    // right edge tell them apart.
    const QImage smaller = textless().copy(0, 0, PictureSize.width() - 1, PictureSize.height());
    QVERIFY(CompareFrames(smaller, expectedFrame(textless())));
}

QTEST_MAIN(TestFrameComparison)
#include "tst_framecomparison.moc"
