/*
 * Checks the canvas as a surface to draw on: rectangles, single pixels, pixel ratios, ownership of
 * the selected font, and text. Results are read back as pixels, by logical position through
 * pixel() and by device position through image(), and some tests also count the changed signals.
 * Text depends on order: ink has to be handed over for a point, a text and a font record, and a
 * font selected, before textOut() can draw. A warning during a test fails it.
 */
#include "Canvas.h"
#include "FontMatch.h"
#include "FrameInks.h"
#include "LogFont.h"
#include "TrackedFontObject.h"

#include <QFontInfo>
#include <QGuiApplication>
#include <QtTest>

#include <cstring>
#include <memory>

class TestCanvas : public QObject {
    Q_OBJECT
private slots:
    // Qt Test forgets such a pattern when a test function ends, so it is set again before each
    // one.
    void init() { QTest::failOnWarning(QRegularExpression(QStringLiteral(".*"))); }
    void shouldFillAndOutlineUpToButNotIncludingTheFarCorner();
    void shouldIgnorePixelsOutsideThePicture_data();
    void shouldIgnorePixelsOutsideThePicture();
    void shouldKeepLogicalSizeAndStayCrispAtHigherPixelRatio();
    void shouldMakeThePictureAgainAtANewRatioWithItsInk_data();
    void shouldMakeThePictureAgainAtANewRatioWithItsInk();
    void shouldResolveLegacyFacesToMetricCompatibleFaces_data();
    void shouldResolveLegacyFacesToMetricCompatibleFaces();
    void shouldReleaseThePreviousFontWhenSelecting();
    void shouldDrawTextOnTheBrushColour();
    void shouldDrawTextOnlyFromTheInkKeptForIt_data();
    void shouldDrawTextOnlyFromTheInkKeptForIt();
};

void TestCanvas::shouldFillAndOutlineUpToButNotIncludingTheFarCorner()
{
    Canvas canvas(20, 10);
    canvas.setBrushColor(Qt::white);
    canvas.rectangle(0, 0, 20, 10);
    canvas.setBrushColor(Qt::green);
    // The right and bottom limits are left out: this covers x from 2 to 5 and y from 3 to 7. The
    // outline takes the outermost of these pixels, leaving 2 x 3 green ones inside.
    canvas.rectangle(2, 3, 6, 8);
    for (int y = 0; y < 10; ++y) {
        for (int x = 0; x < 20; ++x) {
            const bool outer = x == 0 || y == 0 || x == 19 || y == 9;
            const bool inner = x >= 2 && x < 6 && y >= 3 && y < 8;
            const bool innerEdge = inner && (x == 2 || x == 5 || y == 3 || y == 7);
            // Edges are tested before the fill, because an edge pixel of the inner rectangle also
            // counts as inner.
            const QColor expected = outer || innerEdge ? Qt::black : inner ? Qt::green : Qt::white;
            QVERIFY2(canvas.pixel(x, y) == expected,
                     qPrintable(QStringLiteral("%1,%2").arg(x).arg(y)));
        }
    }
}

void TestCanvas::shouldIgnorePixelsOutsideThePicture_data()
{
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("y");
    QTest::newRow("left") << -1 << 0;
    QTest::newRow("top") << 0 << -1;
    // Valid positions run from 0 to 9, so 10 is the first one outside.
    QTest::newRow("right") << 10 << 0;
    QTest::newRow("bottom") << 0 << 10;
    // Values at the ends of the range would overflow if they were scaled as integers before being
    // checked.
    QTest::newRow("far away") << INT_MIN << INT_MAX;
}

void TestCanvas::shouldIgnorePixelsOutsideThePicture()
{
    QFETCH(int, x);
    QFETCH(int, y);
    Canvas canvas(10, 10);
    // A deep copy, so that later drawing on the canvas cannot reach the pixels compared with.
    const QImage before = canvas.image().copy();
    QSignalSpy changes(&canvas, &Canvas::changed);
    canvas.setPixel(x, y, Qt::red);
    QCOMPARE(canvas.image(), before);
    QCOMPARE(changes.size(), 0);
}

void TestCanvas::shouldKeepLogicalSizeAndStayCrispAtHigherPixelRatio()
{
    Canvas canvas(10, 8, 2.0);
    QCOMPARE(canvas.image().size(), QSize(20, 16));
    QCOMPARE(canvas.image().deviceIndependentSize(), QSizeF(10, 8));
    canvas.setBrushColor(Qt::white);
    canvas.rectangle(0, 0, 10, 8);
    canvas.setPixel(4, 4, Qt::red);
    const QImage &img = canvas.image();
    // One logical pixel is a sharp 2 x 2 device block, the outline two device pixels wide.
    for (int dy = 0; dy < 2; ++dy)
        for (int dx = 0; dx < 2; ++dx)
            QCOMPARE(img.pixelColor(8 + dx, 8 + dy), QColor(Qt::red));
    // Logical pixel 4 takes device columns 8 and 9, so column 10 belongs to its neighbour and must
    // show no red.
    QCOMPARE(img.pixelColor(10, 8), QColor(Qt::white));
    // The left outline takes device columns 0 and 1, and the white fill starts at column 2.
    QCOMPARE(img.pixelColor(1, 5), QColor(Qt::black));
    QCOMPARE(img.pixelColor(2, 5), QColor(Qt::white));
}

void TestCanvas::shouldMakeThePictureAgainAtANewRatioWithItsInk_data()
{
    QTest::addColumn<qreal>("from");
    QTest::addColumn<qreal>("to");
    QTest::newRow("1 to 2") << 1.0 << 2.0;
    QTest::newRow("2 to 1") << 2.0 << 1.0;
    QTest::newRow("1 to 1.5") << 1.0 << 1.5;
    // A size that does not come out whole: 20 x 10 at 1.25 is 25 x 12.5, which qRound() makes 25 x
    // 13.
    QTest::newRow("1.5 to 1.25") << 1.5 << 1.25;
}

// Until it is drawn again, the new picture shows the old one scaled; the ink made for the old
// one serves the new one, whose resolution is the same.
void TestCanvas::shouldMakeThePictureAgainAtANewRatioWithItsInk()
{
    QFETCH(qreal, from);
    QFETCH(qreal, to);
    Canvas canvas(20, 10, from);
    canvas.setBrushColor(Qt::green);
    // Fills the left half only, so that (5, 5) lies well inside the green and (15, 5) well inside
    // the untouched white, away from the seam that scaling may blend.
    canvas.rectangle(0, 0, 10, 10);
    LOGFONTA record{};
    std::strcpy(record.lfFaceName, "Courier New Cyr");
    {
        // Gone before the ratio changes, so the ink has to stand without the layouts it was made
        // from.
        TextLayouts layouts;
        handInk(canvas, layouts, 5, 5, QStringLiteral("H"), record);
    }
    QSignalSpy changes(&canvas, &Canvas::changed);
    canvas.setDevicePixelRatio(to);

    QCOMPARE(changes.size(), 1);
    QCOMPARE(QSize(canvas.width(), canvas.height()), QSize(20, 10));
    QCOMPARE(canvas.devicePixelRatio(), to);
    QCOMPARE(canvas.image().size(), QSize(qRound(20 * to), qRound(10 * to)));
    // Away from the edges of what was drawn, each logical pixel keeps its colour.
    QCOMPARE(canvas.pixel(5, 5), QColor(Qt::green));
    QCOMPARE(canvas.pixel(15, 5), QColor(Qt::white));
    QVERIFY(canvas.hasInk(5, 5, QStringLiteral("H"), record));
    // Setting the ratio it already has is no change, so the count of signals stays at one.
    canvas.setDevicePixelRatio(to);
    QCOMPARE(changes.size(), 1);
}

void TestCanvas::shouldResolveLegacyFacesToMetricCompatibleFaces_data()
{
    QTest::addColumn<QString>("face");
    // Where fontconfig matches (Linux), and where Windows does: there the legacy name itself
    // may answer, a substitute of the system's or a face of its own.
    QTest::addColumn<QStringList>("fontconfigAcceptable");
    QTest::addColumn<QStringList>("windowsAcceptable");
    QTest::addColumn<bool>("fixedPitch");
    QTest::newRow("Courier New Cyr")
        << "Courier New Cyr" << QStringList{"Courier New", "Liberation Mono"}
        << QStringList{"Courier New Cyr", "Courier New", "Liberation Mono"} << true;
    QTest::newRow("MS Sans Serif")
        << "MS Sans Serif" << QStringList{"Liberation Sans"}
        << QStringList{"MS Sans Serif", "Microsoft Sans Serif", "Liberation Sans"} << false;
}

void TestCanvas::shouldResolveLegacyFacesToMetricCompatibleFaces()
{
    QFETCH(QString, face);
    QFETCH(QStringList, fontconfigAcceptable);
    QFETCH(QStringList, windowsAcceptable);
    QFETCH(bool, fixedPitch);
    const QStringList acceptable =
        QGuiApplication::platformName() == u"windows" ? windowsAcceptable : fontconfigAcceptable;
    LOGFONTA record{};
    // Copies at most LF_FACESIZE - 1 characters into a zeroed record, so the name stays terminated
    // even if it is cut.
    std::strncpy(record.lfFaceName, face.toLatin1().constData(), LF_FACESIZE - 1);
    record.lfWeight = 400;
    const QFont font = FontFromRecord(record);
    // QFontInfo tells which font was really matched; the QFont itself would only repeat what was
    // asked for.
    const QFontInfo info(font);
    QVERIFY2(acceptable.contains(info.family()), qPrintable(info.family()));
    QCOMPARE(info.fixedPitch(), fixedPitch);
    // The record's height was left at 0, which stands for the default size.
    QCOMPARE(info.pixelSize(), DefaultTextPixelSize);
    QCOMPARE(info.weight(), int(QFont::Normal));
    QVERIFY(!info.italic());
}

void TestCanvas::shouldReleaseThePreviousFontWhenSelecting()
{
    {
        Canvas canvas(4, 4);
        LOGFONTA record{};
        for (int i = 0; i < 5; ++i) {
            // From the second round on there is a font to replace, and the count of one shows that
            // it was destroyed by the time the call returned.
            canvas.selectFont(std::make_unique<TrackedFontObject>(record));
            QCOMPARE(TrackedFontObject::alive(), 1);
        }
        canvas.selectFont(nullptr);
        QCOMPARE(TrackedFontObject::alive(), 0);
        // Left selected on purpose, so that the canvas going out of scope has a font to release.
        canvas.selectFont(std::make_unique<TrackedFontObject>(record));
    }
    QCOMPARE(TrackedFontObject::alive(), 0);
}

void TestCanvas::shouldDrawTextOnTheBrushColour()
{
    Canvas canvas(60, 40);
    canvas.setBrushColor(Qt::white);
    canvas.rectangle(0, 0, 60, 40);
    LOGFONTA record{};
    std::strcpy(record.lfFaceName, "Courier New Cyr");
    canvas.selectFont(CreateFontIndirect(record));
    // Changed only after the background is painted, so yellow in the picture can come from the
    // text's cell alone.
    canvas.setBrushColor(Qt::yellow);
    textOutMade(canvas, 5, 5, QStringLiteral("H"));
    // The cell's top-left corner is at the reference point, in the brush colour.
    QCOMPARE(canvas.pixel(5, 5), QColor(Qt::yellow));
    QCOMPARE(canvas.pixel(4, 4), QColor(Qt::white));
    int ink = 0;
    // Counts dark pixels around the glyph. Yellow has a qGray() of 215 and white 255, so a limit
    // of 100 takes in the black of the letter and not its cell. Logical and device positions are
    // the same here, as the ratio is 1.
    for (int y = 5; y < 5 + DefaultTextPixelSize + 4; ++y)
        for (int x = 5; x < 20; ++x)
            ink += qGray(canvas.image().pixel(x, y)) < 100;
    QVERIFY(ink > 10);
}

void TestCanvas::shouldDrawTextOnlyFromTheInkKeptForIt_data()
{
    QTest::addColumn<QPoint>("at");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("height"); // of the font drawn with; the ink is made at height 0
    QTest::addColumn<int>("escapement");
    QTest::addColumn<bool>("drawn");
    QTest::newRow("its text, font and point") << QPoint(5, 5) << "H" << 0 << 0 << true;
    // Escapements are in tenths of a degree, so 900 is a quarter turn.
    QTest::newRow("turned: the angle is no part of the ink")
        << QPoint(5, 5) << "H" << 0 << 900 << true;
    QTest::newRow("another text") << QPoint(5, 5) << "I" << 0 << 0 << false;
    QTest::newRow("another font") << QPoint(5, 5) << "H" << 30 << 0 << false;
    QTest::newRow("another point, which reaches elsewhere")
        << QPoint(50, 30) << "H" << 0 << 0 << false;
}

// The picture draws the ink it was handed and never makes any itself: without the text's ink
// it draws nothing and changes nothing.
void TestCanvas::shouldDrawTextOnlyFromTheInkKeptForIt()
{
    QFETCH(QPoint, at);
    QFETCH(QString, text);
    QFETCH(int, height);
    QFETCH(int, escapement);
    QFETCH(bool, drawn);
    Canvas canvas(60, 40);
    LOGFONTA record{};
    std::strcpy(record.lfFaceName, "Courier New Cyr");
    {
        TextLayouts layouts;
        // The ink is made while height and escapement are still 0; the row's values go into the
        // record only afterwards, so that they can differ from what the ink was made for.
        handInk(canvas, layouts, 5, 5, QStringLiteral("H"), record);
    }
    record.lfHeight = height;
    record.lfEscapement = escapement;
    canvas.selectFont(CreateFontIndirect(record));
    // hasInk() has to foretell what textOut() does: the same flag is expected of it, of the
    // changed picture and of the signal.
    QCOMPARE(canvas.hasInk(at.x(), at.y(), text, record), drawn);
    const QImage before = canvas.image().copy();
    QSignalSpy changes(&canvas, &Canvas::changed);
    canvas.textOut(at.x(), at.y(), text);
    QCOMPARE(canvas.image() != before, drawn);
    QCOMPARE(changes.size(), drawn ? 1 : 0);
}

QTEST_MAIN(TestCanvas)
#include "tst_canvas.moc"
