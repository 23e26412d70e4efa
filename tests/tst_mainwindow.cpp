/*
 * Checks the main window as a user meets it: its layout, focus order, fixed size, placing, fonts,
 * and what it prepares when shown and gives up when closed. Each test and each data row gets a
 * newly opened window from init(), and cleanup() closes it again. Tests of the time before the
 * first show replace that window through makeUnshownWindow(). The global RotatedFont is shared
 * with the window: it is there before the window is made, is filled in by the time the window is
 * shown, and is empty after the close.
 */
#include "FontMatch.h"
#include "TextEntry.h"
#include "Unit1.h"
#include "Widgets.h"
#include "WindowTesting.h"

#include <QFontInfo>
#include <QGlyphRun>
#include <QGroupBox>
#include <QRadioButton>
#include <QScreen>
#include <QTextLayout>
#include <QTimer>
#include <QtTest>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <memory>
#include <optional>

namespace {

// What the text box and the drawing area hold when each is first painted.
class FirstPaints : public QObject {
public:
    // Watches both widgets from outside, without subclassing them. The filter works only for
    // paints that come after this, so it has to be made before the window is shown.
    explicit FirstPaints(TMain &window)
        : m_window(window)
    {
        window.Edit->installEventFilter(this);
        window.Image->installEventFilter(this);
    }

    // Unset until the box is first painted, so a paint with an empty text can still be told from
    // no paint at all.
    std::optional<QString> editText;
    std::optional<QColor> pictureCorner;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Paint)
            return false;
        // The filter runs before the widget handles the event, so this is the text about to be
        // painted. Later paints find the value set and leave it.
        if (watched == m_window.Edit && !editText)
            editText = m_window.Edit->text();
        if (watched == m_window.Image && !pictureCorner)
            pictureCorner = m_window.Image->canvas().pixel(0, 0);
        // Passes the event on; returning true would keep the widget from painting.
        return false;
    }

private:
    // Read at every paint of the two widgets, so the window has to outlive this object or at least
    // not paint after it.
    TMain &m_window;
};

/* How many of the glyphs that draw `text` in `font` are the empty box of a font lacking them. */
int emptyBoxes(const QString &text, const QFont &font)
{
    QTextLayout layout(text, font);
    // glyphRuns() reports only text that has been laid out, so one line is made although nothing
    // is drawn.
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    int boxes = 0;
    int glyphs = 0;
    for (const QGlyphRun &run : layout.glyphRuns())
        for (quint32 index : run.glyphIndexes()) {
            ++glyphs;
            // Glyph 0 of a font is by convention the one shown for a character it lacks. The
            // comparison adds 1 or 0.
            boxes += index == 0;
        }
    // A text that gave no glyphs returns -1, so a caller expecting 0 boxes fails instead of
    // passing on nothing.
    return glyphs == 0 ? -1 : boxes;
}

} // namespace

class TestMainWindow : public QObject {
    Q_OBJECT
private slots:
    void init();
    // QtTest runs this after every test and data row, failed ones included, so no window is
    // carried over into the next.
    void cleanup() { closeMainWindow(m_window); }

    void shouldLayOutEveryComponentAsDesigned_data();
    void shouldLayOutEveryComponentAsDesigned();
    void shouldStackAndTabInDesignOrder();
    void shouldKeepTheDirectionButtonsOneExclusivePair();
    void shouldHaveAFixedSizeWithoutMaximise();
    void shouldShowCentredOnItsScreenFrameIncluded();
    void shouldStartWithAnEmptyCaptionAndAStoppedTimer();
    void shouldUseMetricCompatibleFacesThatFitTheCaptions();
    void shouldShowTheTextsInLettersNotEmptyBoxes_data();
    void shouldShowTheTextsInLettersNotEmptyBoxes();
    void shouldPrepareWindowAtActivation();
    void shouldPrepareWindowAtFirstShowBeforeAnyActivation();
    void shouldPaintTheWindowPreparedFromTheFirstPaint();
    void shouldReleaseFontDescriptionAndStopTicksAtClose();

private:
    // In place of the shown one: a main window as the program makes it, before its first show.
    void makeUnshownWindow()
    {
        // The old window goes first: assigning the new one directly would build it while the old
        // still lived, and both would use the one RotatedFont. The font description comes before
        // the window that works with it.
        m_window.reset();
        RotatedFont = std::make_unique<LOGFONTA>();
        m_window = std::make_unique<TMain>();
    }

    std::unique_ptr<TMain> m_window;
};

void TestMainWindow::init()
{
    m_window = openMainWindow();
    // When a check fails in init(), QtTest skips the test itself, so the tests use m_window
    // without asking again.
    QVERIFY(m_window);
}

void TestMainWindow::shouldLayOutEveryComponentAsDesigned_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("className");
    QTest::addColumn<QString>("parentName");
    // Relative to the parent named in the row, as QWidget::geometry() is.
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("cursor");

    const auto arrow = int(Qt::ArrowCursor);
    QTest::newRow("Panel") << "Panel"
                           << "QLabel"
                           << "Main" << QRect(0, 0, 688, 41) << "" << arrow;
    QTest::newRow("Edit") << "Edit"
                          << "ClickableEdit"
                          << "Panel" << QRect(8, 8, 153, 21) << promptText()
                          << int(Qt::IBeamCursor);
    QTest::newRow("RG") << "RG"
                        << "QGroupBox"
                        << "Panel" << QRect(168, 1, 305, 35) << "" << arrow;
    // The radio buttons lie within the rectangle of RG but are children of Panel, so their
    // positions count from the panel's corner: RB1 starts at 176, which is 8 to the right of RG's
    // 168.
    QTest::newRow("RB1") << "RB1"
                         << "QRadioButton"
                         << "Panel" << QRect(176, 13, 129, 17) << "По часовой стрелке"
                         << int(Qt::PointingHandCursor);
    QTest::newRow("RB2") << "RB2"
                         << "QRadioButton"
                         << "Panel" << QRect(312, 13, 153, 17) << "Против часовой стрелки"
                         << int(Qt::PointingHandCursor);
    QTest::newRow("Label") << "Label"
                           << "LinkLabel"
                           << "Panel" << QRect(616, 24, 68, 13) << "О программе"
                           << int(Qt::WhatsThisCursor);
    QTest::newRow("Image") << "Image"
                           << "DrawingArea"
                           << "Main" << QRect(0, 41, 688, 407) << "" << int(Qt::CrossCursor);
    // The three parts fill the window's height without a gap: 41 for Panel, then 407 for Image
    // reach 448, and 20 more for this one make 468.
    QTest::newRow("Panel1") << "Panel1"
                            << "QLabel"
                            << "Main" << QRect(0, 448, 688, 20) << "" << arrow;
}

void TestMainWindow::shouldLayOutEveryComponentAsDesigned()
{
    QFETCH(QString, name);
    QFETCH(QString, className);
    QFETCH(QString, parentName);
    QFETCH(QRect, geometry);
    QFETCH(QString, text);
    QFETCH(int, cursor);

    auto *widget = m_window->findChild<QWidget *>(name);
    // Ends the test here if the name is unknown, before the pointer is used.
    QVERIFY(widget);
    QCOMPARE(widget->metaObject()->className(), className);
    QCOMPARE(widget->parentWidget()->objectName(), parentName);
    QCOMPARE(widget->geometry(), geometry);
    QCOMPARE(int(widget->cursor().shape()), cursor);
    QVERIFY(widget->isEnabled());
    QVERIFY(widget->isVisible());
    // Stays empty for a widget that is none of the kinds below, such as the drawing area, and a
    // null QString equals the "" of its row. The casts also accept subclasses, so LinkLabel is
    // read as a QLabel and ClickableEdit as a QLineEdit.
    QString shown;
    if (auto *label = qobject_cast<QLabel *>(widget))
        shown = label->text();
    else if (auto *button = qobject_cast<QAbstractButton *>(widget))
        shown = button->text();
    else if (auto *edit = qobject_cast<QLineEdit *>(widget))
        shown = edit->text();
    else if (auto *group = qobject_cast<QGroupBox *>(widget))
        shown = group->title();
    QCOMPARE(shown, text);
}

void TestMainWindow::shouldStackAndTabInDesignOrder()
{
    // children() lists sibling widgets from the bottom of the stack to the top. RG has to come
    // before RB1 and RB2, or the group box would cover the buttons and take their clicks.
    QStringList stack;
    for (QObject *child : m_window->Panel->children())
        if (child->isWidgetType())
            stack << child->objectName();
    QCOMPARE(stack, (QStringList{"Label", "Edit", "RG", "RB1", "RB2"}));
    // Not filtered by kind, so objects that are no widgets, such as the timer, are listed as well.
    QStringList topLevel;
    for (QObject *child : m_window->children())
        topLevel << child->objectName();
    // The text layouts' worker is no component: it stacks nothing.
    QCOMPARE(topLevel, (QStringList{"Layouts", "Image", "Panel", "Panel1", "Timer"}));

    m_window->Edit->setFocus();
    QCOMPARE(QApplication::focusWidget(), m_window->Edit);
    // Tab goes straight from the text box to the first button. RG lies between them in the list
    // above but takes no focus, which the checks below confirm.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), m_window->RB1);
    QVERIFY(!m_window->RG->focusPolicy());
    QVERIFY(!m_window->Panel->focusPolicy() && !m_window->Panel1->focusPolicy());
}

void TestMainWindow::shouldKeepTheDirectionButtonsOneExclusivePair()
{
    QVERIFY(m_window->RB1->isChecked());
    QVERIFY(!m_window->RB2->isChecked());
    // Clicks on each button in turn, since exclusion has to work in both directions. Radio buttons
    // are exclusive by default among those with the same parent, so moving one to another parent
    // would break the pair.
    QTest::mouseClick(m_window->RB2, Qt::LeftButton);
    QVERIFY(m_window->RB2->isChecked());
    QVERIFY(!m_window->RB1->isChecked());
    QTest::mouseClick(m_window->RB1, Qt::LeftButton);
    QVERIFY(m_window->RB1->isChecked());
    QVERIFY(!m_window->RB2->isChecked());
}

void TestMainWindow::shouldHaveAFixedSizeWithoutMaximise()
{
    const QSize design(688, 468);
    QCOMPARE(m_window->size(), design);
    // Equal minimum and maximum sizes are what keep the window from being resized.
    QCOMPARE(m_window->minimumSize(), design);
    QCOMPARE(m_window->maximumSize(), design);
    const Qt::WindowFlags flags = m_window->windowFlags();
    QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
    QVERIFY(flags & Qt::WindowMinimizeButtonHint);
    QVERIFY(flags & Qt::WindowSystemMenuHint);
    QVERIFY(flags & Qt::WindowCloseButtonHint);
    // QWidget limits a requested size to its minimum and maximum, so this must change nothing, and
    // the canvas keeps the size of the drawing area.
    m_window->resize(800, 600);
    QCOMPARE(m_window->size(), design);
    QCOMPARE(m_window->Image->canvas().width(), 688);
    QCOMPARE(m_window->Image->canvas().height(), 407);
}

void TestMainWindow::shouldShowCentredOnItsScreenFrameIncluded()
{
    // Qt's offscreen platform draws a frame of its own, as Windows does.
    const QRect frame = m_window->frameGeometry();
    const QRect area = m_window->screen()->availableGeometry();
    const QString where = QStringLiteral("frame %1x%2+%3+%4, area %5x%6+%7+%8")
                              .arg(frame.width())
                              .arg(frame.height())
                              .arg(frame.x())
                              .arg(frame.y())
                              .arg(area.width())
                              .arg(area.height())
                              .arg(area.x())
                              .arg(area.y());
    // Without a frame, centring the frame and centring the inside would be the same and the check
    // below would prove little. Doubling avoids halves: in an area 800 wide starting at 0, a frame
    // 692 wide is centred at x = 54, as 108 + 692 - 800 = 0. At 55 the sum is 2 and passes, at 56
    // it is 4 and fails.
    QVERIFY2(frame.size() != m_window->size(), qPrintable(where));
    // Twice the distance of the centres, to within a pixel.
    QVERIFY2(std::abs(2 * frame.x() + frame.width() - 2 * area.x() - area.width()) <= 2 &&
                 std::abs(2 * frame.y() + frame.height() - 2 * area.y() - area.height()) <= 2,
             qPrintable(where));
    QCOMPARE(m_window->size(), QSize(688, 468));
}

void TestMainWindow::shouldStartWithAnEmptyCaptionAndAStoppedTimer()
{
    QCOMPARE(m_window->windowTitle(), QString());
    QVERIFY(!m_window->Timer->isActive());
    QCOMPARE(m_window->Timer->interval(), 100);
    // Qt's default coarse timer may be off by some 5 percent of the interval; a precise one keeps
    // to milliseconds.
    QCOMPARE(m_window->Timer->timerType(), Qt::PreciseTimer);
    QCOMPARE(m_window->Panel1->text(), QString());
}

void TestMainWindow::shouldUseMetricCompatibleFacesThatFitTheCaptions()
{
    // QFontInfo tells the face the system really matched, whereas the QFont would only repeat the
    // name asked for.
    const QFontInfo info(m_window->font());
    QVERIFY2(SubstituteFamilies("MS Sans Serif").contains(info.family()),
             qPrintable(info.family()));
    QCOMPARE(info.pixelSize(), 11);
    QVERIFY(m_window->Label->font().underline());
    // The label is drawn in navy: its darkest pixels are navy, not black.
    const QImage label = m_window->Label->grab().toImage();
    int navy = 0;
    int black = 0;
    for (int y = 0; y < label.height(); ++y)
        for (int x = 0; x < label.width(); ++x) {
            const QColor c = label.pixelColor(x, y);
            // Blends between navy and a light background have red and green of 40 or more before
            // long and count as neither, so only the core of the strokes and the underline is
            // counted.
            navy += c.blue() > 100 && c.red() < 40 && c.green() < 40;
            black += c.blue() < 40 && c.red() < 40 && c.green() < 40;
        }
    QVERIFY2(navy > 20 && black == 0, qPrintable(QStringLiteral("%1 / %2").arg(navy).arg(black)));
    // A caption whose size hint exceeds its widget would be cut off. The height may exceed it by 2
    // pixels. The casts give the list a single element type.
    for (QWidget *w : {static_cast<QWidget *>(m_window->RB1), static_cast<QWidget *>(m_window->RB2),
                       static_cast<QWidget *>(m_window->Label)})
        QVERIFY2(w->sizeHint().width() <= w->width() && w->sizeHint().height() <= w->height() + 2,
                 qPrintable(w->objectName()));
}

void TestMainWindow::shouldShowTheTextsInLettersNotEmptyBoxes_data()
{
    // Whatever face the system matched, every Cyrillic letter has a glyph of its own.
    QTest::addColumn<QString>("component");
    // These names are also the keys of the map in the test, whose at() throws for a name it does
    // not hold.
    for (const char *component : {"Edit", "RB1", "RB2", "Label", "About box", "refusal box"})
        QTest::newRow(component) << component;
}

void TestMainWindow::shouldShowTheTextsInLettersNotEmptyBoxes()
{
    QFETCH(QString, component);
    // The message boxes are not opened: their texts are measured in the font the application gives
    // to that class.
    const QFont boxFont = QApplication::font("QMessageBox");
    const std::map<QString, std::pair<QString, QFont>> shown = {
        {"Edit", {m_window->Edit->text(), m_window->Edit->font()}},
        {"RB1", {m_window->RB1->text(), m_window->RB1->font()}},
        {"RB2", {m_window->RB2->text(), m_window->RB2->font()}},
        {"Label", {m_window->Label->text(), m_window->Label->font()}},
        {"About box", {AboutText(), boxFont}},
        {"refusal box", {QString::fromStdU16String(std::u16string(RejectionText)), boxFont}},
    };
    const auto &[text, font] = shown.at(component);
    // Makes sure there is something to prove: a text without Cyrillic letters could pass in a face
    // that lacks them all.
    QVERIFY(std::any_of(text.begin(), text.end(),
                        [](QChar c) { return c.script() == QChar::Script_Cyrillic; }));
    QCOMPARE(emptyBoxes(text, font), 0);
}

void TestMainWindow::shouldPrepareWindowAtActivation()
{
    const QString prompt = promptText();
    QCOMPARE(m_window->Edit->text(), prompt);
    QCOMPARE(m_window->Edit->toolTip(), prompt);
    QCOMPARE(RotatedFont->lfWeight, 400);
    // Turned into byte arrays so that the characters are compared up to the terminating zero, not
    // the array as such.
    QCOMPARE(QByteArray(RotatedFont->lfFaceName), QByteArray("Courier New Cyr"));
    // In a LOGFONT a height of 0 asks for the default height.
    QCOMPARE(RotatedFont->lfHeight, 0);
    QCOMPARE(RotatedFont->lfItalic, 0);

    // Brought to one known format, so that each pixel can be compared with an opaque qRgb() value.
    const QImage image = m_window->Image->grab().toImage().convertToFormat(QImage::Format_RGB32);
    QCOMPARE(image.size(), QSize(688, 407));
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            // The outline is one pixel wide, on columns 0 and 687 and rows 0 and 406 of the 688 by
            // 407 area. QFAIL leaves the test at the first wrong pixel.
            const bool edge = x == 0 || y == 0 || x == 687 || y == 406;
            if (image.pixel(x, y) != (edge ? qRgb(0, 0, 0) : qRgb(255, 255, 255)))
                QFAIL(qPrintable(QStringLiteral("pixel %1,%2").arg(x).arg(y)));
        }

    // Activating again (another program, then back) leaves the user's text alone.
    m_window->Edit->setText("hello");
    QWidget other;
    other.show();
    // The main window has to lose the activation first; otherwise it would not be activated a
    // second time and the check would pass without testing anything.
    QVERIFY(QTest::qWaitForWindowActive(&other));
    other.close();
    m_window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    QCOMPARE(m_window->Edit->text(), QStringLiteral("hello"));
}

void TestMainWindow::shouldPrepareWindowAtFirstShowBeforeAnyActivation()
{
    // As on a display with no window manager: shown, and no activation has come yet. Windows
    // activates a window as it shows it, unless told not to.
    makeUnshownWindow();
    // Still empty, so the prompt found after show() was put there by showing the window and not by
    // making it.
    QCOMPARE(m_window->Edit->text(), QString());
    m_window->setAttribute(Qt::WA_ShowWithoutActivating);
    m_window->show();
    // Confirms the premise: from here on, whatever is prepared cannot be due to an activation.
    QVERIFY(!m_window->isActiveWindow());
    QCOMPARE(m_window->Edit->text(), promptText());
    QCOMPARE(m_window->Edit->toolTip(), promptText());
    QCOMPARE(RotatedFont->lfWeight, 400);
    QCOMPARE(QByteArray(RotatedFont->lfFaceName), QByteArray("Courier New Cyr"));
    const Canvas &canvas = m_window->Image->canvas();
    for (const QPoint &p : {QPoint(0, 0), QPoint(687, 406), QPoint(0, 200), QPoint(344, 406)})
        QCOMPARE(canvas.pixel(p.x(), p.y()), QColor(Qt::black));
    // One pixel inside two opposite corners the picture is already white, so the outline is a
    // single pixel thick there.
    QCOMPARE(canvas.pixel(1, 1), QColor(Qt::white));
    QCOMPARE(canvas.pixel(686, 405), QColor(Qt::white));

    // The activation that follows is no longer the first: the user's text stays.
    m_window->Edit->setText(QStringLiteral("hello"));
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    QCOMPARE(m_window->Edit->text(), QStringLiteral("hello"));
}

void TestMainWindow::shouldPaintTheWindowPreparedFromTheFirstPaint()
{
    // The steps may follow the window's way to the screen, but never its first paint.
    makeUnshownWindow();
    const FirstPaints paints(*m_window);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    // The two widgets may be painted at different moments, so events are processed until both
    // values are set or the time runs out. Only then are they read below.
    QTRY_VERIFY(paints.editText && paints.pictureCorner);
    QCOMPARE(*paints.editText, promptText());
    QCOMPARE(*paints.pictureCorner, QColor(Qt::black)); // the outline
}

void TestMainWindow::shouldReleaseFontDescriptionAndStopTicksAtClose()
{
    m_window->Edit->setText("hello");
    // The position is relative to the drawing area. The click starts the timer, which gives the
    // close something to stop.
    QTest::mouseClick(m_window->Image, Qt::LeftButton, {}, QPoint(100, 50));
    QVERIFY(m_window->Timer->isActive());
    m_window->close();
    // The window object itself still exists after close(), so its members can be asked what became
    // of them, while the global font description is already freed.
    QVERIFY(!RotatedFont);
    QVERIFY(!m_window->Timer->isActive());
    // The canvas must not keep a font selected once the description is gone.
    QVERIFY(!m_window->Image->canvas().selectedFont());
}

QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
