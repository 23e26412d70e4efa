/*
 * Drives the program's main window with synthetic mouse and keyboard input and checks what each
 * run leaves behind: memory, fonts, the box text and the red marker. init opens a new window for
 * each test function or data row, and cleanup closes it. A press on Image starts a run, whose
 * ticks driveFrames then steps through. Results are read back from the canvas image, the Edit box
 * and the global RotationRun.
 */
#include "Canvas.h"
#include "TextEntry.h"
#include "TrackedFontObject.h"
#include "Unit1.h"
#include "Widgets.h"
#include "WindowTesting.h"

#include <QAbstractButton>
#include <QClipboard>
#include <QFile>
#include <QMessageBox>
#include <QRadioButton>
#include <QTimer>
#include <QtTest>

#include <memory>

namespace {

// The second field of statm is the resident set in pages, counted here as 4096 bytes each: 2,500
// pages give 10,240,000. The result is -1 when the file cannot be opened.
qint64 residentBytes()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return -1;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.value(1).toLongLong() * 4096;
}

// Only opaque pure red counts: a blended or antialiased shade compares unequal.
int redPixels(const Canvas &canvas)
{
    int red = 0;
    const QImage &image = canvas.image();
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            red += image.pixel(x, y) == qRgb(255, 0, 0);
    return red;
}

} // namespace

class TestSoak : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup() { closeMainWindow(m_window); }
    void shouldStayFlatOverAThousandRuns();
    void shouldAcceptOrRefusePastedTextAsTheRulesSay_data();
    void shouldAcceptOrRefusePastedTextAsTheRulesSay();
    void shouldRunFromEveryEdgePixelOfTheDrawingArea();
    void shouldIgnorePressesDuringARun();

private:
    // A press through the widget, then the run's ticks, driven here instead of waited for.
    // Returns how many frames the run showed.
    qsizetype run(QPoint at)
    {
        QTest::mousePress(m_window->Image, Qt::LeftButton, {}, at);
        QTest::mouseRelease(m_window->Image, Qt::LeftButton, {}, at);
        return driveFrames(*m_window).size();
    }

    std::unique_ptr<TMain> m_window;
};

void TestSoak::init()
{
    m_window = openMainWindow();
    // A failure here makes QtTest skip the test function, so the tests use m_window without a
    // check of their own.
    QVERIFY(m_window);
    m_window->Edit->setText(QStringLiteral("Привет"));
}

void TestSoak::shouldStayFlatOverAThousandRuns()
{
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
    Canvas &canvas = m_window->Image->canvas();
    qint64 baseline = 0;
    for (int i = 0; i < 1000; ++i) {
        // The first 50 runs stay out of the measure, so memory allocated once and then kept does
        // not count as growth.
        if (i == 50)
            baseline = residentBytes();
        if (i % 2)
            QTest::mouseClick(m_window->RB2, Qt::LeftButton);
        else
            QTest::mouseClick(m_window->RB1, Qt::LeftButton);
        // In place of the last run's font, one that shows when the next run releases it.
        canvas.selectFont(std::make_unique<TrackedFontObject>(LOGFONTA{}));
        QCOMPARE(run(QPoint(50 + i % 500, 30 + i % 350)), 37);
        // The run must have destroyed the tracked font selected above. The font now on the canvas
        // has to be one of the run's own, left at its last angle.
        QCOMPARE(TrackedFontObject::alive(), 0);
        QVERIFY(canvas.selectedFont() && !TrackedFontObject::isTracked(canvas.selectedFont()));
        QCOMPARE(canvas.selectedFont()->escapement(), RotationRun.Escapement);
    }
#ifdef TEXT_ROTATION_SANITIZE
    QSKIP("AddressSanitizer keeps freed memory in quarantine; leaks are its own check here");
#endif
    const qint64 growth = residentBytes() - baseline;
    // Runs 50 to 999 follow the baseline, 950 in all, so 1 MiB allows about 1,100 bytes a run.
    QVERIFY2(growth < 1024 * 1024, qPrintable(QStringLiteral("grew by %1 bytes").arg(growth)));
}

void TestSoak::shouldAcceptOrRefusePastedTextAsTheRulesSay_data()
{
    QTest::addColumn<QString>("pasted");
    QString longest;
    // The phrase is 16 characters long. 32,767 is 2,047 whole phrases and 15 characters more, so
    // the text ends in a letter and has no trailing space to trim.
    for (int i = 0; i < 32767; ++i)
        longest += QChar(u"Вращение текста "[i % 16]);
    QTest::newRow("32,767 characters") << longest;
    QTest::newRow("only control characters") << QString::fromUtf16(u"\x01\x02\t\x1b\x1f ");
    QTest::newRow("Arabic") << QStringLiteral("مرحبا بالعالم");
    QTest::newRow("Hebrew with digits") << QStringLiteral(" שלום 123 עולם ");
    QTest::newRow("combining marks") << QString::fromUtf16(u"e\u0301\u0302\u0303 a\u20dd");
    QTest::newRow("emoji") << QStringLiteral("👩‍👩‍👧 🏳️‍🌈 😀");
    // The literal is split because b is a hex digit: joined, it would become part of the \x
    // escape.
    QTest::newRow("unpaired surrogate") << QString::fromUtf16(u"a\xd800"
                                                              "b");
}

void TestSoak::shouldAcceptOrRefusePastedTextAsTheRulesSay()
{
    QFETCH(QString, pasted);
    m_window->Edit->clear();
    m_window->Edit->setFocus();
    QGuiApplication::clipboard()->setText(pasted);
    QTest::keyClick(m_window->Edit, Qt::Key_V, Qt::ControlModifier);
    // Judged by what the box holds after the paste, which need not equal the clipboard text. The
    // check is taken before the run, since the press may rewrite the box.
    const QString inBox = m_window->Edit->text();
    QVERIFY(!inBox.isEmpty());
    const TEntryCheck check = CheckEntry(inBox.toStdU16String());

    // Must exist before the press, as its count is what tells a refusal from a run.
    BoxAnswerer box;
    const qsizetype frames = run(QPoint(300, 200));
    const bool refused = box.count() > 0;

    QCOMPARE(m_window->Edit->text(), QString::fromStdU16String(check.boxText));
    QCOMPARE(refused, !check.accepted);
    QCOMPARE(frames, check.accepted ? 37 : 0);
    // The marker is a square of 2 by 2 pixels, and at (300, 200) none of it is cut off.
    if (check.accepted)
        QCOMPARE(redPixels(m_window->Image->canvas()), 4);
}

void TestSoak::shouldRunFromEveryEdgePixelOfTheDrawingArea()
{
    const int w = m_window->Image->width();
    const int h = m_window->Image->height();
    QList<QPoint> edge;
    for (int x = 0; x < w; ++x)
        edge << QPoint(x, 0) << QPoint(x, h - 1);
    // Rows 0 and h - 1 are already in the list, so the corners are not added twice.
    for (int y = 1; y < h - 1; ++y)
        edge << QPoint(0, y) << QPoint(w - 1, y);
    for (const QPoint &p : edge) {
        if (p.isNull()) // QTest would press the centre for a null point
            continue;
        QCOMPARE(run(p), 37);
        QCOMPARE(RotationRun.PivotX, p.x());
        QCOMPARE(RotationRun.PivotY, p.y());
        // The marker reaches one pixel right of and below the pivot. On the right edge half of it
        // shows, 1 * 2 = 2 pixels; in the bottom right corner, 1.
        const int visibleMarker = (p.x() < w - 1 ? 2 : 1) * (p.y() < h - 1 ? 2 : 1);
        QCOMPARE(redPixels(m_window->Image->canvas()), visibleMarker);
    }
}

void TestSoak::shouldIgnorePressesDuringARun()
{
    QTest::mousePress(m_window->Image, Qt::LeftButton, {}, QPoint(200, 100));
    QTest::mouseRelease(m_window->Image, Qt::LeftButton, {}, QPoint(200, 100));
    qsizetype frames = 0;
    // Image stays disabled for as long as the run lasts. The bound of 100 frames ends the loop if
    // a run never finishes.
    while (!m_window->Image->isEnabled() && frames < 100) {
        for (int i = 0; i < 20; ++i) {
            // The points go from (10, 10) to (599, 333), and none has x = 200, so a press that
            // moved the pivot would show in PivotX.
            const QPoint p(10 + 31 * i, 10 + 17 * i);
            QTest::mouseClick(m_window->Image, Qt::MouseButton(Qt::LeftButton << (i % 3)), {}, p);
            QTest::mouseDClick(m_window->Image, Qt::LeftButton, {}, p);
        }
        const qsizetype shown = driveFrames(*m_window, 1).size();
        QVERIFY(shown > 0);
        frames += shown;
        QCOMPARE(RotationRun.PivotX, 200);
    }
    // The same count as an undisturbed run: the presses neither restarted nor shortened it. Had
    // the first press started nothing, the loop would be skipped and the count would be 0.
    QCOMPARE(frames, 37);
    QCOMPARE(RotationRun.SweptDegrees, 360);
}

QTEST_MAIN(TestSoak)
#include "tst_soak.moc"
