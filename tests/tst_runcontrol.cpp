#include "Canvas.h"
#include "Contrast.h"
#include "Frame.h"
#include "FrameInks.h"
#include "LayoutGate.h"
#include "LongTexts.h"
#include "TextEntry.h"
#include "Unit1.h"
#include "Widgets.h"
#include "WindowTesting.h"

#include <QElapsedTimer>
#include <QGroupBox>
#include <QMessageBox>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTimer>
#include <QWindow>
#include <QtTest>

#include <memory>

namespace {

const QString Prompt = promptText();

QImage picture(TMain &w)
{
    return w.Image->canvas().image().copy();
}

} // namespace

class TestRunControl : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup() { closeMainWindow(m_window); }

    void shouldStartARunWithAnyButtonAndDrawNothingUntilTheFirstTick_data();
    void shouldStartARunWithAnyButtonAndDrawNothingUntilTheFirstTick();
    void shouldShowThirtySevenCaptionsThenUnlockTheControls_data();
    void shouldShowThirtySevenCaptionsThenUnlockTheControls();
    void shouldRefuseTextThatIsNotTheUsers_data();
    void shouldRefuseTextThatIsNotTheUsers();
    void shouldDrawTheTrimmedTextAndShowItInTheBox();
    void shouldSetTheBoxAgainOnlyWhenThePressChangesItsText_data();
    void shouldSetTheBoxAgainOnlyWhenThePressChangesItsText();
    void shouldNotLetTheDirectionChangeDuringARun();
    void shouldDrawWhatTheBoxHoldsAtEachTick();
    void shouldKeepRunningWhileTheAboutBoxIsOpen();
    void shouldEmptyTheBoxOnEveryClickButNotOnKeyboardFocus();
    void shouldKeepLastReadoutWhenPointerLeaves();
    void shouldTakeThePointerAtTheLogicalPixelItLiesIn_data();
    void shouldTakeThePointerAtTheLogicalPixelItLiesIn();
    void shouldColourTheLinkNavyAtRestAndRedUnderThePointer();
    void shouldKeepTheLinkReadableWhenTheDesktopTurnsDark();
    void shouldShowTheAboutTextInAnInformationBox();
    void shouldDoNothingWithWhatComesAfterTheClose_data();
    void shouldDoNothingWithWhatComesAfterTheClose();
    void shouldShowALateFrameWhenItsInkComesAndTickOnFromThere();

private:
    void press(Qt::MouseButton button = Qt::LeftButton, QPoint at = {100, 50},
               Qt::KeyboardModifiers modifiers = {})
    {
        QTest::mousePress(m_window->Image, button, modifiers, at);
        QTest::mouseRelease(m_window->Image, button, modifiers, at);
    }
    bool controlsEnabled() const
    {
        return m_window->Edit->isEnabled() && m_window->RB1->isEnabled() &&
               m_window->RB2->isEnabled() && m_window->Image->isEnabled();
    }
    bool controlsDisabled() const
    {
        return !m_window->Edit->isEnabled() && !m_window->RB1->isEnabled() &&
               !m_window->RB2->isEnabled() && !m_window->Image->isEnabled();
    }
    // A window in place of init()'s whose layouts wait at `gate`.
    bool openGatedWindow(const LayoutGate &gate)
    {
        closeMainWindow(m_window);
        m_window = openMainWindow(gate.layOut());
        return m_window != nullptr;
    }

    std::unique_ptr<TMain> m_window;
};

void TestRunControl::init()
{
    m_window = openMainWindow();
    QVERIFY(m_window);
    QCOMPARE(m_window->Edit->text(), Prompt);
}

void TestRunControl::shouldStartARunWithAnyButtonAndDrawNothingUntilTheFirstTick_data()
{
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::newRow("left") << Qt::LeftButton << Qt::KeyboardModifiers();
    QTest::newRow("right") << Qt::RightButton << Qt::KeyboardModifiers();
    QTest::newRow("middle with shift and control")
        << Qt::MiddleButton << Qt::KeyboardModifiers(Qt::ShiftModifier | Qt::ControlModifier);
}

void TestRunControl::shouldStartARunWithAnyButtonAndDrawNothingUntilTheFirstTick()
{
    QFETCH(Qt::MouseButton, button);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    m_window->Edit->setText(QStringLiteral("Привет"));
    const QImage before = picture(*m_window);
    press(button, {120, 45}, modifiers);

    QVERIFY(m_window->Timer->isActive());
    QVERIFY(controlsDisabled());
    QCOMPARE(RotationRun.PivotX, 120);
    QCOMPARE(RotationRun.PivotY, 45);
    QCOMPARE(m_window->windowTitle(), QString());
    QCOMPARE(picture(*m_window), before);
    QVERIFY(m_window->Panel->isEnabled() && m_window->RG->isEnabled() &&
            m_window->Label->isEnabled() && m_window->Panel1->isEnabled());

    // The one timer delivers the first frame one interval later.
    QTRY_COMPARE_WITH_TIMEOUT(m_window->windowTitle(),
                              QStringLiteral("X: 120; Y: 45 | 360 градусов"), 2000);
    QVERIFY(picture(*m_window) != before);
}

void TestRunControl::shouldShowThirtySevenCaptionsThenUnlockTheControls_data()
{
    QTest::addColumn<bool>("counterClockwise");
    QTest::newRow("clockwise") << false;
    QTest::newRow("counter-clockwise") << true;
}

void TestRunControl::shouldShowThirtySevenCaptionsThenUnlockTheControls()
{
    QFETCH(bool, counterClockwise);
    if (counterClockwise)
        QTest::mouseClick(m_window->RB2, Qt::LeftButton);
    QCOMPARE(m_window->RB2->isChecked(), counterClockwise);
    m_window->Edit->setText(QStringLiteral("Привет"));
    press(Qt::LeftButton, {7, 300});

    QStringList expected;
    for (int frame = 0; frame < 37; ++frame) {
        const int degrees = counterClockwise ? frame * 10 : 360 - frame * 10;
        expected << QStringLiteral("X: 7; Y: 300 | %1 градусов").arg(degrees);
    }
    QImage lastFrame;
    QList<bool> lockedAtFrames;
    connect(m_window.get(), &TMain::framePainted, this, [&] {
        lastFrame = picture(*m_window);
        lockedAtFrames << controlsDisabled();
    });
    QCOMPARE(driveFrames(*m_window), expected);
    // Locked through the run; the last frame unlocks them.
    QCOMPARE(lockedAtFrames, QList<bool>(36, true) << false);
    QVERIFY(controlsEnabled());
    QCOMPARE(m_window->Edit->text(), QStringLiteral("Привет"));
    QCOMPARE(RotationRun.SweptDegrees, 360);
    // The last frame and caption stay.
    QTest::qWait(250);
    QCOMPARE(picture(*m_window), lastFrame);
    QCOMPARE(m_window->windowTitle(), expected.last());
}

void TestRunControl::shouldRefuseTextThatIsNotTheUsers_data()
{
    QTest::addColumn<QString>("typed");
    QTest::newRow("empty") << "";
    QTest::newRow("blank") << " \t  ";
    QTest::newRow("prompt") << Prompt;
    QTest::newRow("prompt with a trailing space") << Prompt + " ";
}

void TestRunControl::shouldRefuseTextThatIsNotTheUsers()
{
    QFETCH(QString, typed);
    m_window->Edit->setText(typed);
    const QImage before = picture(*m_window);
    BoxAnswerer box;
    press(Qt::LeftButton, {300, 200});

    QCOMPARE(box.count(), 1);
    QCOMPARE(box.text(), QString::fromStdU16String(std::u16string(RejectionText)));
    QCOMPARE(box.icon(), QMessageBox::Critical);
    QCOMPARE(box.buttons(), QMessageBox::StandardButtons(QMessageBox::Ok));
    QCOMPARE(m_window->Edit->text(), Prompt);
    QCOMPARE(m_window->focusWidget(), m_window->Edit);
    QVERIFY(!m_window->Timer->isActive());
    QVERIFY(controlsEnabled());
    QTest::qWait(150);
    QCOMPARE(m_window->windowTitle(), QString());
    QCOMPARE(picture(*m_window), before);
}

void TestRunControl::shouldSetTheBoxAgainOnlyWhenThePressChangesItsText_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<bool>("setAgain");
    const QString longest = repeated(QStringLiteral("абв "), LongestText - 1) + QStringLiteral("г");
    QTest::newRow("unchanged") << "hello"
                               << "hello" << false;
    QTest::newRow("the prompt, refused") << Prompt << Prompt << false;
    QTest::newRow("longest text, unchanged") << longest << longest << false;
    QTest::newRow("trimmed") << "  hello  "
                             << "hello" << true;
    QTest::newRow("blank, refused") << " " << Prompt << true;
}

// Setting the text is what lays the whole line out anew and tells a screen reader that all of
// it was deleted and inserted; it also, as documented, clears the undo history and the
// modified flag, and that is what shows here whether it happened.
void TestRunControl::shouldSetTheBoxAgainOnlyWhenThePressChangesItsText()
{
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(bool, setAgain);
    ClickableEdit *edit = m_window->Edit;
    edit->clear();
    edit->insert(typed);       // as typed or pasted
    edit->setSelection(1, -1); // the caret at the start, the first letter selected
    QVERIFY(edit->isModified() && edit->isUndoAvailable() && edit->hasSelectedText());
    {
        BoxAnswerer box;
        press(Qt::LeftButton, {300, 200});
    }
    QCOMPARE(edit->text(), shown);
    QCOMPARE(edit->isModified(), !setAgain);
    QCOMPARE(edit->isUndoAvailable(), !setAgain);
    // Where setting it would leave them: the caret at the end, nothing selected.
    QCOMPARE(edit->cursorPosition(), shown.size());
    QVERIFY(!edit->hasSelectedText());
}

void TestRunControl::shouldDrawTheTrimmedTextAndShowItInTheBox()
{
    m_window->Edit->setText(QStringLiteral("  hello  "));
    press(Qt::LeftButton, {200, 100});
    QCOMPARE(m_window->Edit->text(), QStringLiteral("hello"));
    QCOMPARE(driveFrames(*m_window, 1).size(), 1);

    Canvas expected(688, 407);
    LOGFONTA font = *RotatedFont;
    TRotationRun run;
    run.StartRun(200, 100, false);
    paintFrame(expected, font, run, QStringLiteral("hello"));
    QCOMPARE(picture(*m_window), expected.image());
}

void TestRunControl::shouldNotLetTheDirectionChangeDuringARun()
{
    m_window->Edit->setText(QStringLiteral("abc"));
    press();
    QCOMPARE(driveFrames(*m_window, 1).size(), 1);
    QTest::mouseClick(m_window->RB2, Qt::LeftButton);
    QTest::keyClick(m_window->RB1, Qt::Key_Right);
    QVERIFY(m_window->RB1->isChecked());
    // Nor can the text change or a second press restart the run.
    QTest::keyClicks(m_window->Edit, QStringLiteral("xyz"));
    press(Qt::LeftButton, {10, 10});
    QCOMPARE(m_window->Edit->text(), QStringLiteral("abc"));
    QCOMPARE(RotationRun.PivotX, 100);
    const QStringList captions = driveFrames(*m_window);
    QCOMPARE(captions.size(), 36);
    QCOMPARE(captions.last(), QStringLiteral("X: 100; Y: 50 | 0 градусов"));
}

void TestRunControl::shouldDrawWhatTheBoxHoldsAtEachTick()
{
    m_window->Edit->setText(QStringLiteral("hello"));
    press(Qt::LeftButton, {300, 200});
    QCOMPARE(driveFrames(*m_window, 10).size(), 10);
    // An activation during a run puts the prompt into the disabled box; frames then draw it.
    m_window->FormActivate();
    QCOMPARE(m_window->Edit->text(), Prompt);
    QVERIFY(!m_window->Edit->isEnabled());
    const TRotationRun state = RotationRun;
    QCOMPARE(driveFrames(*m_window, 1).size(), 1);

    Canvas expected(688, 407);
    LOGFONTA font = *RotatedFont;
    paintFrame(expected, font, state, Prompt);
    QCOMPARE(picture(*m_window), expected.image());
    QCOMPARE(driveFrames(*m_window).size(), 37 - 11);
    QVERIFY(controlsEnabled());
}

void TestRunControl::shouldKeepRunningWhileTheAboutBoxIsOpen()
{
    m_window->Edit->setText(QStringLiteral("hello"));
    press(Qt::LeftButton, {300, 200});
    QStringList seenWhileOpen;
    auto *poll = new QTimer(this);
    connect(poll, &QTimer::timeout, this, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box)
            return;
        if (!seenWhileOpen.contains(m_window->windowTitle()))
            seenWhileOpen << m_window->windowTitle();
        if (seenWhileOpen.size() >= 3) {
            box->button(QMessageBox::Ok)->click();
            poll->stop();
        }
    });
    poll->start(20);
    QTest::mouseClick(m_window->Label, Qt::LeftButton, {}, QPoint(5, 5));
    QVERIFY(seenWhileOpen.size() >= 3);
    QVERIFY(m_window->Timer->isActive());
    // Closing our own box is no activation: the run's text stays.
    QCOMPARE(m_window->Edit->text(), QStringLiteral("hello"));
    delete poll;
}

void TestRunControl::shouldEmptyTheBoxOnEveryClickButNotOnKeyboardFocus()
{
    m_window->Edit->clear();
    QTest::keyClicks(m_window->Edit, QStringLiteral("hello"));
    m_window->RB1->setFocus();
    QTest::keyClick(m_window->RB1, Qt::Key_Backtab);
    QCOMPARE(QApplication::focusWidget(), m_window->Edit);
    QCOMPARE(m_window->Edit->text(), QStringLiteral("hello"));

    QTest::mouseClick(m_window->Edit, Qt::LeftButton);
    QCOMPARE(m_window->Edit->text(), QString());
    QTest::keyClicks(m_window->Edit, QStringLiteral("again"));
    QTest::mouseClick(m_window->Edit, Qt::LeftButton, {}, QPoint(3, 3));
    QCOMPARE(m_window->Edit->text(), QString());
    // Only the left button clicks.
    QTest::keyClicks(m_window->Edit, QStringLiteral("kept"));
    QTest::mouseClick(m_window->Edit, Qt::RightButton);
    QCOMPARE(m_window->Edit->text(), QStringLiteral("kept"));

    // An emptied box refuses the run.
    QTest::mouseClick(m_window->Edit, Qt::LeftButton);
    BoxAnswerer box;
    press();
    QCOMPARE(box.count(), 1);
    QVERIFY(!m_window->Timer->isActive());
}

void TestRunControl::shouldKeepLastReadoutWhenPointerLeaves()
{
    movePointer(m_window->Image, QPoint(7, 300));
    QTRY_COMPARE(m_window->Panel1->text(), QStringLiteral("X: 7; Y: 300"));
    // (QTest reads a null point as the widget's centre.)
    movePointer(m_window->Image, QPoint(0, 1));
    QTRY_COMPARE(m_window->Panel1->text(), QStringLiteral("X: 0; Y: 1"));
    movePointer(m_window->Image, QPoint(687, 406));
    QTRY_COMPARE(m_window->Panel1->text(), QStringLiteral("X: 687; Y: 406"));
    movePointer(m_window->Panel1, QPoint(300, 10));
    movePointer(m_window->Panel, QPoint(600, 10));
    QTest::qWait(50);
    QCOMPARE(m_window->Panel1->text(), QStringLiteral("X: 687; Y: 406"));
}

void TestRunControl::shouldTakeThePointerAtTheLogicalPixelItLiesIn_data()
{
    // Positions in the window as a scale factor gives them (device pixel / factor); the area
    // starts at window row 41.
    QTest::addColumn<QPointF>("inWindow");
    QTest::addColumn<QPoint>("pixel"); // (-1, -1): none of the area's
    QTest::newRow("1.5: device 400, 301") << QPointF(400 / 1.5, 301 / 1.5) << QPoint(266, 159);
    QTest::newRow("1.25: device 406, 301") << QPointF(406 / 1.25, 301 / 1.25) << QPoint(324, 199);
    QTest::newRow("2: device 1373, 893") << QPointF(686.5, 446.5) << QPoint(686, 405);
    QTest::newRow("2: last column and row") << QPointF(687.5, 447.5) << QPoint(687, 406);
    QTest::newRow("2: last column") << QPointF(687.5, 200) << QPoint(687, 159);
    QTest::newRow("2: last row") << QPointF(10, 447.5) << QPoint(10, 406);
    QTest::newRow("first pixel") << QPointF(0, 41) << QPoint(0, 0);
    QTest::newRow("2: the top panel's last row") << QPointF(300, 40.5) << QPoint(-1, -1);
    QTest::newRow("1.5: the top panel's last row") << QPointF(200, 61 / 1.5) << QPoint(-1, -1);
    QTest::newRow("the bottom panel") << QPointF(300, 448) << QPoint(-1, -1);
}

void TestRunControl::shouldTakeThePointerAtTheLogicalPixelItLiesIn()
{
    QFETCH(QPointF, inWindow);
    QFETCH(QPoint, pixel);
    QWindow *window = m_window->windowHandle();
    QVERIFY(window);
    const QPointF global = inWindow + QPointF(m_window->mapToGlobal(QPoint()));
    // Delivered to the window as the platform delivers them, to be routed to a widget by Qt.
    const auto send = [&](QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons buttons) {
        QMouseEvent event(type, inWindow, inWindow, global, button, buttons, {});
        QCoreApplication::sendEvent(window, &event);
    };
    const QString readout = m_window->Panel1->text();
    QSignalSpy moves(m_window->Image, &DrawingArea::mouseMoved);
    QSignalSpy presses(m_window->Image, &DrawingArea::mousePressed);
    send(QEvent::MouseMove, Qt::NoButton, Qt::NoButton);
    m_window->Edit->setText(QStringLiteral("abc"));
    send(QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton);

    if (pixel == QPoint(-1, -1)) {
        QVERIFY(moves.isEmpty() && presses.isEmpty());
        QCOMPARE(m_window->Panel1->text(), readout);
        QVERIFY(!m_window->Timer->isActive());
        return;
    }
    const QString expected = QStringLiteral("X: %1; Y: %2").arg(pixel.x()).arg(pixel.y());
    // Each reaches the area once, however Qt routed it.
    QCOMPARE(moves.size(), 1);
    QCOMPARE(presses.size(), 1);
    QCOMPARE(m_window->Panel1->text(), expected);
    QVERIFY(m_window->Timer->isActive());
    QCOMPARE(QPoint(RotationRun.PivotX, RotationRun.PivotY), pixel);
}

void TestRunControl::shouldColourTheLinkNavyAtRestAndRedUnderThePointer()
{
    const auto colour = [this] {
        return m_window->Label->palette().color(m_window->Label->foregroundRole());
    };
    const QColor navy(0, 0, 128);
    const QColor red(255, 0, 0);
    QCOMPARE(colour(), navy);
    movePointer(m_window->Label, QPoint(5, 5));
    QTRY_COMPARE(colour(), red);
    movePointer(m_window->Label, QPoint(20, 6));
    QCOMPARE(colour(), red);
    movePointer(m_window->Panel, QPoint(300, 20));
    QTRY_COMPARE(colour(), navy);
    // Entering alone (before any move over it) is navy.
    m_window->LabelMouseMove();
    m_window->LabelMouseEnter();
    QCOMPARE(colour(), navy);
}

// The desktop's colours change while the program runs: the link follows the new face at once.
void TestRunControl::shouldKeepTheLinkReadableWhenTheDesktopTurnsDark()
{
    const auto colour = [this] {
        return m_window->Label->palette().color(m_window->Label->foregroundRole());
    };
    const QPalette light = QApplication::palette();
    QPalette dark = light;
    const QColor face(66, 66, 69); // a dark theme's button face
    dark.setColor(QPalette::Button, face);
    QApplication::setPalette(dark);
    const auto restore = qScopeGuard([&] { QApplication::setPalette(light); });
    QTRY_COMPARE(m_window->palette().color(m_window->backgroundRole()), face);
    QVERIFY(colour() != QColor(0, 0, 128));
    QVERIFY2(ContrastRatio(colour(), face) >= 4.5, qPrintable(colour().name()));
    m_window->LabelMouseMove();
    QVERIFY(colour() != QColor(255, 0, 0));
    QVERIFY2(ContrastRatio(colour(), face) >= 3.0, qPrintable(colour().name()));
    // Back to the light face, still hovered: the design's red again.
    QApplication::setPalette(light);
    QTRY_COMPARE(colour(), QColor(255, 0, 0));
    m_window->LabelMouseLeave();
    QCOMPARE(colour(), QColor(0, 0, 128));
}

void TestRunControl::shouldShowTheAboutTextInAnInformationBox()
{
    BoxAnswerer box;
    QTest::mouseClick(m_window->Label, Qt::LeftButton, {}, QPoint(5, 5));
    QCOMPARE(box.count(), 1);
    QCOMPARE(box.icon(), QMessageBox::Information);
    QCOMPARE(box.buttons(), QMessageBox::StandardButtons(QMessageBox::Ok));
    QCOMPARE(box.text(), AboutText());
    const QStringList paragraphs = box.text().split(QStringLiteral("\n\n"));
    QCOMPARE(paragraphs.size(), 3);
    QCOMPARE(paragraphs.first(), QStringLiteral("Лабораторная работа №3"));
    for (const QString &p : paragraphs)
        QVERIFY(!p.isEmpty() && !p.contains(QLatin1Char('\n')));
    QVERIFY(!box.text().endsWith(QLatin1Char('\n')));
    // The box is no activation of the form.
    QCOMPARE(m_window->Edit->text(), Prompt);
}

void TestRunControl::shouldDoNothingWithWhatComesAfterTheClose_data()
{
    // What the event queue can still hold behind a close: a lost window closes again.
    QTest::addColumn<QString>("after");
    for (const char *after : {"press", "refused press", "tick", "tick of a run", "ink made since",
                              "activation", "About click", "close"})
        QTest::newRow(after) << after;
}

void TestRunControl::shouldDoNothingWithWhatComesAfterTheClose()
{
    QFETCH(QString, after);
    LayoutGate gate;
    QVERIFY(openGatedWindow(gate));
    auto *layouts = m_window->findChild<TextLayouts *>();
    QVERIFY(layouts);
    m_window->Edit->setText(after == u"refused press" ? QString() : QStringLiteral("Привет"));
    if (after == u"tick of a run" || after == u"ink made since")
        press(); // its ink waits at the gate
    // Connected after the window, so called after it.
    int inks = 0;
    connect(layouts, &TextLayouts::inkReady, this, [&] { ++inks; });
    const QImage picture = ::picture(*m_window);
    const QString caption = m_window->windowTitle();
    const QString text = m_window->Edit->text();
    const std::u16string run = RotationRun.RunCaption();
    BoxAnswerer box;
    m_window->close();
    QVERIFY(!RotatedFont);

    if (after.endsWith(u"press"))
        m_window->ImageMouseDown(Qt::LeftButton, {}, 10, 10);
    else if (after.startsWith(u"tick"))
        m_window->TimerTimer();
    else if (after == u"activation")
        m_window->FormActivate();
    else if (after == u"About click")
        m_window->LabelClick();
    else if (after == u"close")
        m_window->close();
    gate.open();
    if (after == u"ink made since")
        QTRY_COMPARE_WITH_TIMEOUT(inks, 1, FramePatienceMs);

    QCOMPARE(box.count(), 0);
    QVERIFY(!m_window->Timer->isActive());
    QCOMPARE(::picture(*m_window), picture);
    QCOMPARE(m_window->windowTitle(), caption);
    QCOMPARE(m_window->Edit->text(), text);
    QVERIFY(RotationRun.RunCaption() == run);
    QVERIFY(!RotatedFont);
}

// A frame whose ink comes late is shown the moment it comes, and the ticks go on from there:
// the run shows its 37 frames in order, none of them before its tick.
void TestRunControl::shouldShowALateFrameWhenItsInkComesAndTickOnFromThere()
{
    LayoutGate gate;
    QVERIFY(openGatedWindow(gate));
    m_window->Edit->setText(QStringLiteral("Привет"));
    QElapsedTimer clock;
    QList<qint64> shownMs;
    QStringList captions;
    connect(m_window.get(), &TMain::framePainted, this, [&] {
        shownMs << clock.elapsed();
        captions << m_window->windowTitle();
    });
    press(Qt::LeftButton, {7, 300});
    // The first tick finds no ink: the ticks stop, and the run keeps the controls locked.
    QTRY_VERIFY(!m_window->Timer->isActive());
    QVERIFY(captions.isEmpty() && controlsDisabled());
    clock.start();
    gate.open();
    QTRY_VERIFY_WITH_TIMEOUT(controlsEnabled(), FramePatienceMs);

    QStringList expected;
    for (int degrees = 360; degrees >= 0; degrees -= 10)
        expected << QStringLiteral("X: 7; Y: 300 | %1 градусов").arg(degrees);
    QCOMPARE(captions, expected);
    // Frame k after the late one comes on the k-th tick from it: a tick can come late, never
    // early, so none of them lies less than half an interval before its slot.
    const qint64 interval = m_window->Timer->interval();
    for (qsizetype k = 1; k < shownMs.size(); ++k)
        QVERIFY2(shownMs[k] - shownMs[0] >= k * interval - interval / 2,
                 qPrintable(QStringLiteral("frame %1 at %2 ms, the late one at %3 ms")
                                .arg(k)
                                .arg(shownMs[k])
                                .arg(shownMs[0])));
}

QTEST_MAIN(TestRunControl)
#include "tst_runcontrol.moc"
