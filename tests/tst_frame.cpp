#include "Canvas.h"
#include "FormPlaces.h"
#include "Frame.h"
#include "FrameInks.h"
#include "LogFont.h"
#include "TrackedFontObject.h"

#include <QtTest>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

namespace {

constexpr int AreaWidth = FormPlaces::ImagePlace.width();
constexpr int AreaHeight = FormPlaces::ImagePlace.height();
const QString Sample = QStringLiteral("Привет");

LOGFONTA completedRecord()
{
    LOGFONTA record{};
    record.lfWeight = 400;
    std::strcpy(record.lfFaceName, "Courier New Cyr");
    return record;
}

TRotationRun runAt(int x, int y, int escapement)
{
    TRotationRun run;
    run.StartRun(x, y, true);
    run.Escapement = escapement;
    return run;
}

bool isRed(QRgb p)
{
    return qRed(p) > 200 && qGreen(p) < 60 && qBlue(p) < 60;
}

// Dark pixels of the text, leaving out the outline and the marker.
std::vector<QPoint> ink(const Canvas &canvas)
{
    std::vector<QPoint> points;
    for (int y = 1; y < canvas.height() - 1; ++y)
        for (int x = 1; x < canvas.width() - 1; ++x) {
            const QRgb p = canvas.image().pixel(x, y);
            if (qGray(p) < 128 && !isRed(p))
                points.emplace_back(x, y);
        }
    return points;
}

QPointF centroid(const std::vector<QPoint> &points)
{
    QPointF sum;
    for (const QPoint &p : points)
        sum += p;
    return sum / qreal(points.size());
}

// Share of `points` that land on (or next to) a pixel of `mask`.
double coverage(const std::vector<QPointF> &points, const QImage &mask)
{
    int hits = 0;
    for (const QPointF &p : points) {
        const int cx = int(std::lround(p.x()));
        const int cy = int(std::lround(p.y()));
        bool hit = false;
        for (int dy = -1; dy <= 1 && !hit; ++dy)
            for (int dx = -1; dx <= 1 && !hit; ++dx)
                hit = mask.valid(cx + dx, cy + dy) && mask.pixelIndex(cx + dx, cy + dy) == 1;
        hits += hit;
    }
    return points.empty() ? 0.0 : double(hits) / double(points.size());
}

QImage maskOf(const std::vector<QPointF> &points)
{
    QImage mask(AreaWidth, AreaHeight, QImage::Format_Mono);
    mask.fill(0);
    for (const QPointF &p : points) {
        const int x = int(std::lround(p.x()));
        const int y = int(std::lround(p.y()));
        if (mask.valid(x, y))
            mask.setPixel(x, y, 1);
    }
    return mask;
}

} // namespace

class TestFrame : public QObject {
    Q_OBJECT
private slots:
    void init() { QTest::failOnWarning(QRegularExpression(QStringLiteral(".*"))); }
    void shouldClearToWhiteInsideABlackOutline();
    void shouldPutTheMarkerOverTheTextInsideThePicture_data();
    void shouldPutTheMarkerOverTheTextInsideThePicture();
    void shouldTurnTheTextCounterClockwiseAboutThePivot_data();
    void shouldTurnTheTextCounterClockwiseAboutThePivot();
    void shouldDrawTheSameShapeAtEveryAngleOfARun();
    void shouldWriteTheEscapementIntoTheRecordAndKeepOneFontAlive();
    void shouldCutTextOffAtTheEdge();
    void shouldDrawOnlyBackgroundAndMarkerForEmptyText();
    void shouldDrawALongTextAsItsVisiblePart_data();
    void shouldDrawALongTextAsItsVisiblePart();
    void shouldDrawTextAfterALineSeparatorOnTheSameLine_data();
    void shouldDrawTextAfterALineSeparatorOnTheSameLine();
};

void TestFrame::shouldClearToWhiteInsideABlackOutline()
{
    Canvas canvas(AreaWidth, AreaHeight);
    canvas.setBrushColor(Qt::blue);
    canvas.rectangle(0, 0, AreaWidth, AreaHeight);
    ClearImage(canvas);
    QCOMPARE(canvas.brushColor(), QColor(255, 255, 255));
    for (int y = 0; y < AreaHeight; ++y)
        for (int x = 0; x < AreaWidth; ++x) {
            const bool edge = x == 0 || y == 0 || x == AreaWidth - 1 || y == AreaHeight - 1;
            const QRgb expected = edge ? qRgb(0, 0, 0) : qRgb(255, 255, 255);
            if (canvas.image().pixel(x, y) != expected)
                QFAIL(qPrintable(QStringLiteral("pixel %1,%2").arg(x).arg(y)));
        }
}

void TestFrame::shouldPutTheMarkerOverTheTextInsideThePicture_data()
{
    QTest::addColumn<QPoint>("pivot");
    QTest::addColumn<int>("redPixels");
    QTest::newRow("inside") << QPoint(100, 50) << 4;
    QTest::newRow("bottom-right pixel") << QPoint(AreaWidth - 1, AreaHeight - 1) << 1;
    QTest::newRow("right edge") << QPoint(AreaWidth - 1, 20) << 2;
    QTest::newRow("just outside, top-left") << QPoint(-1, -1) << 1;
    QTest::newRow("outside, top-left") << QPoint(-2, -2) << 0;
    QTest::newRow("outside, bottom-right") << QPoint(AreaWidth, AreaHeight) << 0;
}

void TestFrame::shouldPutTheMarkerOverTheTextInsideThePicture()
{
    QFETCH(QPoint, pivot);
    QFETCH(int, redPixels);
    Canvas canvas(AreaWidth, AreaHeight);
    LOGFONTA record = completedRecord();
    // Full blocks, so the glyphs cover the pivot and the marker must be drawn over them.
    paintFrame(canvas, record, runAt(pivot.x(), pivot.y(), 0), QStringLiteral("██"));
    int red = 0;
    for (int y = 0; y < AreaHeight; ++y)
        for (int x = 0; x < AreaWidth; ++x)
            if (isRed(canvas.image().pixel(x, y))) {
                ++red;
                QVERIFY(x == pivot.x() || x == pivot.x() + 1);
                QVERIFY(y == pivot.y() || y == pivot.y() + 1);
            }
    QCOMPARE(red, redPixels);
}

void TestFrame::shouldTurnTheTextCounterClockwiseAboutThePivot_data()
{
    QTest::addColumn<int>("escapement");
    QTest::addColumn<int>("signX"); // where the ink lies from the pivot: +1 right / below
    QTest::addColumn<int>("signY");
    QTest::newRow("0") << 0 << 1 << 1;
    QTest::newRow("3600") << 3600 << 1 << 1;
    QTest::newRow("900") << 900 << 1 << -1;
    QTest::newRow("1800") << 1800 << -1 << -1;
    QTest::newRow("2700") << 2700 << -1 << 1;
}

void TestFrame::shouldTurnTheTextCounterClockwiseAboutThePivot()
{
    QFETCH(int, escapement);
    QFETCH(int, signX);
    QFETCH(int, signY);
    Canvas canvas(AreaWidth, AreaHeight);
    LOGFONTA record = completedRecord();
    const QPoint pivot(344, 200);
    paintFrame(canvas, record, runAt(pivot.x(), pivot.y(), escapement), Sample);
    const std::vector<QPoint> points = ink(canvas);
    QVERIFY(points.size() > 50);
    const QPointF c = centroid(points) - pivot;
    QVERIFY2(c.x() * signX > 2 && c.y() * signY > 2,
             qPrintable(QStringLiteral("centroid offset %1,%2").arg(c.x()).arg(c.y())));
    // The baseline runs along the escapement: the text is longer that way than across.
    const bool horizontal = escapement % 1800 == 0;
    QVERIFY(std::abs(horizontal ? c.x() : c.y()) > 2 * std::abs(horizontal ? c.y() : c.x()));
}

void TestFrame::shouldDrawTheSameShapeAtEveryAngleOfARun()
{
    const QPoint pivot(344, 200);
    LOGFONTA record = completedRecord();
    Canvas canvas(AreaWidth, AreaHeight);
    paintFrame(canvas, record, runAt(pivot.x(), pivot.y(), 0), Sample);
    std::vector<QPointF> upright;
    for (const QPoint &p : ink(canvas))
        upright.emplace_back(p);
    const QImage uprightMask = maskOf(upright);

    TRotationRun run;
    run.StartRun(pivot.x(), pivot.y(), true);
    for (;;) {
        paintFrame(canvas, record, run, Sample);
        // Turn the frame's ink back about the pivot by its own angle (screen y points down).
        const double a = run.Escapement / 10.0 * M_PI / 180.0;
        std::vector<QPointF> back;
        for (const QPoint &p : ink(canvas)) {
            const double dx = p.x() - pivot.x();
            const double dy = p.y() - pivot.y();
            back.emplace_back(pivot.x() + dx * std::cos(a) - dy * std::sin(a),
                              pivot.y() + dx * std::sin(a) + dy * std::cos(a));
        }
        const double forward = coverage(back, uprightMask);
        const double backward = coverage(upright, maskOf(back));
        QVERIFY2(forward >= 0.8 && backward >= 0.8,
                 qPrintable(QStringLiteral("escapement %1: %2 / %3")
                                .arg(run.Escapement)
                                .arg(forward)
                                .arg(backward)));
        if (run.RunComplete())
            break;
        run.AdvanceRun(true);
    }
}

void TestFrame::shouldWriteTheEscapementIntoTheRecordAndKeepOneFontAlive()
{
    Canvas canvas(AreaWidth, AreaHeight);
    LOGFONTA record = completedRecord();
    TRotationRun run;
    for (int frame = 0; frame < 1000; ++frame) {
        if (frame % 37 == 0)
            run.StartRun(10 + frame % 600, 20 + frame % 300, frame % 2 == 0);
        // In place of the previous frame's font, one that shows when it is released.
        canvas.selectFont(std::make_unique<TrackedFontObject>(record));
        paintFrame(canvas, record, run, Sample);
        QCOMPARE(TrackedFontObject::alive(), 0);
        QVERIFY(!TrackedFontObject::isTracked(canvas.selectedFont()));
        QCOMPARE(record.lfEscapement, run.Escapement);
        QCOMPARE(canvas.selectedFont()->escapement(), run.Escapement);
        if (!run.RunComplete())
            run.AdvanceRun(frame % 2 == 0);
    }
    QCOMPARE(record.lfWeight, 400);
    QCOMPARE(QByteArray(record.lfFaceName), QByteArray("Courier New Cyr"));
}

void TestFrame::shouldCutTextOffAtTheEdge()
{
    Canvas canvas(AreaWidth, AreaHeight);
    LOGFONTA record = completedRecord();
    const int x = AreaWidth - 20;
    paintFrame(canvas, record, runAt(x, 100, 0), Sample);
    QCOMPARE(canvas.image().size(), QSize(AreaWidth, AreaHeight));
    int inkAtEdge = 0;
    for (int y = 100; y < 100 + 20; ++y)
        for (int edgeX = AreaWidth - 6; edgeX < AreaWidth - 1; ++edgeX)
            inkAtEdge += qGray(canvas.image().pixel(edgeX, y)) < 128;
    QVERIFY(inkAtEdge > 0);
    // Nothing wrapped round to the left side.
    for (const QPoint &p : ink(canvas))
        QVERIFY(p.x() >= x);
}

void TestFrame::shouldDrawOnlyBackgroundAndMarkerForEmptyText()
{
    Canvas canvas(AreaWidth, AreaHeight);
    LOGFONTA record = completedRecord();
    paintFrame(canvas, record, runAt(50, 60, 900), QString());
    Canvas expected(AreaWidth, AreaHeight);
    ClearImage(expected);
    for (const QPoint p : {QPoint(50, 60), QPoint(51, 60), QPoint(50, 61), QPoint(51, 61)})
        expected.setPixel(p.x(), p.y(), PivotMarkerColor);
    QCOMPARE(canvas.image(), expected.image());
}

void TestFrame::shouldDrawALongTextAsItsVisiblePart_data()
{
    QTest::addColumn<QPoint>("pivot");
    QTest::addColumn<int>("escapement");
    QTest::newRow("centre, level") << QPoint(AreaWidth / 2, AreaHeight / 2) << 0;
    QTest::newRow("top-left corner, along the diagonal") << QPoint(0, 0) << 3290;
    QTest::newRow("bottom-right corner, back along the diagonal") << QPoint(687, 406) << 1490;
    QTest::newRow("left edge, upwards") << QPoint(0, 406) << 900;
}

void TestFrame::shouldDrawALongTextAsItsVisiblePart()
{
    QFETCH(QPoint, pivot);
    QFETCH(int, escapement);
    QString longest;
    for (int i = 0; i < 32767; ++i)
        longest += QChar(u"Вращение text "[i % 14]);
    // 120 characters of this face run well past the picture's diagonal from any pivot in it.
    const QString visible = longest.left(120);
    LOGFONTA record = completedRecord();
    Canvas whole(AreaWidth, AreaHeight);
    paintFrame(whole, record, runAt(pivot.x(), pivot.y(), escapement), longest);
    Canvas part(AreaWidth, AreaHeight);
    paintFrame(part, record, runAt(pivot.x(), pivot.y(), escapement), visible);
    // Edges of the (far longer) background cell may round one step differently.
    int differing = 0;
    for (int y = 0; y < AreaHeight; ++y)
        for (int x = 0; x < AreaWidth; ++x) {
            const QRgb a = whole.image().pixel(x, y);
            const QRgb b = part.image().pixel(x, y);
            differing += std::abs(qRed(a) - qRed(b)) > 8 || std::abs(qGreen(a) - qGreen(b)) > 8 ||
                         std::abs(qBlue(a) - qBlue(b)) > 8;
        }
    QCOMPARE(differing, 0);
    QVERIFY(ink(whole).size() > 200);
}

void TestFrame::shouldDrawTextAfterALineSeparatorOnTheSameLine_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("line separator") << QString::fromUtf16(u"ab\u2028cd");
    QTest::newRow("paragraph separator") << QString::fromUtf16(u"ab\u2029cd");
}

void TestFrame::shouldDrawTextAfterALineSeparatorOnTheSameLine()
{
    QFETCH(QString, text);
    LOGFONTA record = completedRecord();
    const auto inkBox = [&](const QString &drawn) {
        Canvas canvas(AreaWidth, AreaHeight);
        paintFrame(canvas, record, runAt(100, 100, 0), drawn);
        QRect box;
        for (const QPoint &p : ink(canvas))
            box |= QRect(p, QSize(1, 1));
        return box;
    };
    const QRect first = inkBox(QStringLiteral("ab"));
    const QRect whole = inkBox(text);
    QVERIFY2(whole.right() > first.right() + 10,
             qPrintable(QStringLiteral("%1 vs %2").arg(whole.right()).arg(first.right())));
    QCOMPARE(whole.top(), first.top());
    QVERIFY(whole.bottom() <= first.bottom() + 1);
}

QTEST_MAIN(TestFrame)
#include "tst_frame.moc"
