// The window moved between screens of other device-pixel ratios, on Qt's offscreen platform
// with three screens side by side (set up in main below).

#include "Canvas.h"
#include "Frame.h"
#include "FrameInks.h"
#include "LayoutGate.h"
#include "Unit1.h"
#include "Widgets.h"
#include "WindowTesting.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QScreen>
#include <QTemporaryDir>
#include <QWindow>
#include <QtTest>

#include <atomic>
#include <memory>

namespace {

struct OffscreenScreen {
    const char *name;
    int left; // in device pixels, as the platform lays its screens out
    qreal ratio;
};
constexpr int ScreenDeviceWidth = 1600;
constexpr OffscreenScreen Screens[] = {
    {"1", 0, 1.0}, {"2", ScreenDeviceWidth, 2.0}, {"1.5", 2 * ScreenDeviceWidth, 1.5}};
constexpr int ScreenDeviceHeight = 1200;
constexpr int BaseDpi = 96; // a screen of a greater logical DPI than this has that ratio
// Where the window goes on a screen, from its top-left corner, in its logical pixels.
constexpr QPoint PlaceOnScreen{40, 30};

// The offscreen platform's description of the screens.
QByteArray screensConfiguration()
{
    QJsonArray screens;
    for (const OffscreenScreen &s : Screens)
        screens.append(QJsonObject{{"name", s.name},
                                   {"x", s.left},
                                   {"y", 0},
                                   {"width", ScreenDeviceWidth},
                                   {"height", ScreenDeviceHeight},
                                   {"logicalDpi", qRound(BaseDpi * s.ratio)},
                                   {"logicalBaseDpi", BaseDpi},
                                   {"dpr", 1.0}});
    return QJsonDocument(QJsonObject{{"screens", screens}}).toJson();
}

QScreen *screenNamed(const QString &name)
{
    for (QScreen *screen : QGuiApplication::screens())
        if (screen->name() == name)
            return screen;
    return nullptr;
}

QImage picture(TMain &w)
{
    return w.Image->canvas().image().copy();
}

/* The picture of an area of `size` that a window opened at `ratio` shows after the frame of
   `run` drawing `text`, or blank before any frame. */
QImage freshPicture(QSize size, qreal ratio, const std::optional<TRotationRun> &run,
                    const QString &text)
{
    Canvas canvas(size.width(), size.height(), ratio);
    if (!run) {
        ClearImage(canvas);
        return canvas.image().copy();
    }
    LOGFONTA font = *RotatedFont;
    paintFrame(canvas, font, *run, text);
    return canvas.image().copy();
}

/* The state a clockwise run about (x, y) ends in. */
TRotationRun lastFrameOfRun(int x, int y)
{
    TRotationRun run;
    run.StartRun(x, y, false);
    run.Escapement = 0;
    run.SweptDegrees = FullTurnDegrees;
    return run;
}

} // namespace

class TestScreenRatio : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup() { closeMainWindow(m_window); }

    void shouldDrawWhatThePictureShowedAgainAtEachScreensRatio_data();
    void shouldDrawWhatThePictureShowedAgainAtEachScreensRatio();
    void shouldDrawARunsFramesAtTheRatioOfTheScreenItMovedTo();
    void shouldShowTheOldPictureScaledUntilTheNewResolutionsInkComes();

private:
    /* Moves the window onto screen `name` as a user would, and waits for the picture to follow. */
    void moveTo(const QString &name)
    {
        QScreen *screen = screenNamed(name);
        QVERIFY2(screen, qPrintable(QStringLiteral("no screen %1").arg(name)));
        m_window->move(screen->geometry().topLeft() + PlaceOnScreen);
        QTRY_COMPARE(m_window->screen(), screen);
        QCOMPARE(m_window->devicePixelRatioF(), screen->devicePixelRatio());
        QTRY_COMPARE(m_window->Image->canvas().image().devicePixelRatio(),
                     screen->devicePixelRatio());
        QCOMPARE(m_window->size(), QSize(TMain::ClientWidth, TMain::ClientHeight));
    }
    QImage freshPicture(qreal ratio, const std::optional<TRotationRun> &run, const QString &text)
    {
        return ::freshPicture(m_window->Image->size(), ratio, run, text);
    }
    void press(QPoint at)
    {
        QTest::mousePress(m_window->Image, Qt::LeftButton, {}, at);
        QTest::mouseRelease(m_window->Image, Qt::LeftButton, {}, at);
    }

    std::unique_ptr<TMain> m_window;
};

void TestScreenRatio::initTestCase()
{
    for (const OffscreenScreen &s : Screens) {
        QScreen *screen = screenNamed(QLatin1String(s.name));
        QVERIFY2(screen && screen->devicePixelRatio() == s.ratio,
                 qPrintable(QStringLiteral("the platform has no screen %1 of ratio %2")
                                .arg(QLatin1String(s.name))
                                .arg(s.ratio)));
    }
}

void TestScreenRatio::shouldDrawWhatThePictureShowedAgainAtEachScreensRatio_data()
{
    QTest::addColumn<QStringList>("moves"); // from screen "1"
    QTest::addColumn<bool>("afterRun");
    QTest::addColumn<QString>("typedSince"); // into the box after the run, if not empty
    QTest::newRow("blank, 1 to 2") << QStringList{"2"} << false << QString();
    QTest::newRow("blank, 1 to 1.5") << QStringList{"1.5"} << false << QString();
    QTest::newRow("last frame, 1 to 2") << QStringList{"2"} << true << QString();
    QTest::newRow("last frame, 1 to 2 to 1") << QStringList{"2", "1"} << true << QString();
    QTest::newRow("last frame, 1 to 1.5") << QStringList{"1.5"} << true << QString();
    QTest::newRow("last frame, 1 to 1.5 to 2") << QStringList{"1.5", "2"} << true << QString();
    QTest::newRow("last frame, another text typed since, 1 to 2")
        << QStringList{"2"} << true << QStringLiteral("другой текст");
}

// As if the window had been on that screen all along: a blank area, or the run's last frame
// with the text the run drew.
void TestScreenRatio::shouldDrawWhatThePictureShowedAgainAtEachScreensRatio()
{
    QFETCH(QStringList, moves);
    QFETCH(bool, afterRun);
    QFETCH(QString, typedSince);
    m_window = openMainWindow();
    QVERIFY(m_window);
    const QString text = QStringLiteral("Привет, мир");
    std::optional<TRotationRun> shown;
    if (afterRun) {
        m_window->Edit->setText(text);
        press({300, 150});
        QCOMPARE(driveFrames(*m_window).size(), 37);
        shown = lastFrameOfRun(300, 150);
        QCOMPARE(picture(*m_window), freshPicture(1.0, shown, text));
    }
    if (!typedSince.isEmpty())
        m_window->Edit->setText(typedSince);
    const QString caption = m_window->windowTitle();

    for (const QString &screen : moves) {
        moveTo(screen);
        if (QTest::currentTestFailed())
            return;
        const qreal ratio = m_window->devicePixelRatioF();
        const QImage expected = freshPicture(ratio, shown, text);
        QTRY_COMPARE(picture(*m_window), expected);
        QCOMPARE(m_window->windowTitle(), caption);
    }
}

// Every frame painted after the move is the one a window on that screen paints; the run goes
// on to its end.
void TestScreenRatio::shouldDrawARunsFramesAtTheRatioOfTheScreenItMovedTo()
{
    m_window = openMainWindow();
    QVERIFY(m_window);
    const QString text = QStringLiteral("abc ГДЕ");
    m_window->Edit->setText(text);
    press({120, 300});
    QCOMPARE(driveFrames(*m_window, 5).size(), 5);
    moveTo(QStringLiteral("2"));
    if (QTest::currentTestFailed())
        return;

    struct Painted {
        TRotationRun run;
        QImage picture;
    };
    QList<Painted> painted;
    connect(m_window.get(), &TMain::framePainted, this, [&] {
        // The run has stepped on from the frame already; its caption names the frame's angle.
        TRotationRun run = RotationRun;
        const QString caption = m_window->windowTitle();
        run.Escapement = caption.section(u'|', 1).section(u' ', 1, 1).toInt() * TenthsPerDegree;
        painted << Painted{run, picture(*m_window)};
    });
    const QStringList captions = driveFrames(*m_window);
    QCOMPARE(captions.size(), 37 - 5);
    QCOMPARE(captions.last(), QStringLiteral("X: 120; Y: 300 | 0 градусов"));
    QCOMPARE(painted.size(), captions.size());
    for (const Painted &frame : painted)
        QCOMPARE(frame.picture, freshPicture(2.0, frame.run, text));
}

// The picture's ink does not serve at the new resolution: the frame waits for the layout
// worker's, the old picture scaled in the meantime, and is drawn the moment it comes.
void TestScreenRatio::shouldShowTheOldPictureScaledUntilTheNewResolutionsInkComes()
{
    // The run's text and the one typed after it are laid out; the run's again, waits.
    LayoutGate gate;
    auto passing = std::make_shared<std::atomic<int>>(2);
    m_window = openMainWindow([passing, held = gate.layOut()](const InkKey &key) {
        return --*passing >= 0 ? LayOutText(key) : held(key);
    });
    QVERIFY(m_window);
    const QString text = QStringLiteral("Привет");
    m_window->Edit->setText(text);
    const QPoint pivot{200, 100};
    press(pivot);
    QCOMPARE(driveFrames(*m_window).size(), 37);
    m_window->Edit->setText(QStringLiteral("другой"));
    QTRY_COMPARE_WITH_TIMEOUT(passing->load(), 0, FramePatienceMs);
    // The picture loses the run's ink, as at a resolution it was not made for.
    Canvas &canvas = m_window->Image->canvas();
    canvas.keepInk(canvas.inkKey(text, *RotatedFont), canvas.reachFrom(pivot.x(), pivot.y()),
                   nullptr);

    moveTo(QStringLiteral("2"));
    if (QTest::currentTestFailed())
        return;
    QTRY_COMPARE(gate.texts(), QStringList{text});
    const QImage waiting = picture(*m_window);
    const QImage expected = freshPicture(2.0, lastFrameOfRun(pivot.x(), pivot.y()), text);
    QVERIFY(waiting != expected);
    // The old frame's pivot marker, two logical pixels wide, is still at the pivot: the middle
    // of its scaled square is pure marker.
    QCOMPARE(waiting.pixelColor(2 * pivot.x() + 1, 2 * pivot.y() + 1), PivotMarkerColor);
    QCOMPARE(waiting.pixelColor(2 * pivot.x() + 2, 2 * pivot.y() + 2), PivotMarkerColor);
    gate.open();
    QTRY_COMPARE_WITH_TIMEOUT(picture(*m_window), expected, FramePatienceMs);
}

int main(int argc, char *argv[])
{
    QTemporaryDir dir;
    if (!dir.isValid())
        qFatal("no temporary folder for the screens' description: %s",
               qPrintable(dir.errorString()));
    const QString config = dir.filePath(QStringLiteral("screens.json"));
    QFile file(config);
    if (!file.open(QIODevice::WriteOnly) || file.write(screensConfiguration()) < 0)
        qFatal("cannot write %s", qPrintable(config));
    file.close();
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + QFile::encodeName(config));
    QApplication app(argc, argv);
    TestScreenRatio test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_screenratio.moc"
