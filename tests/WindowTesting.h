#pragma once

// Helpers shared by the window tests.

#include "FrameInks.h" // FramePatienceMs
#include "TextEntry.h"
#include "Unit1.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include <memory>

inline QString promptText()
{
    return QString::fromStdU16String(std::u16string(PromptText));
}

// While it lives, answers every modal message box with OK and notes what the last one showed.
class BoxAnswerer {
public:
    BoxAnswerer()
    {
        QObject::connect(&m_poll, &QTimer::timeout, [this] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box)
                return;
            ++m_count;
            m_text = box->text();
            m_icon = box->icon();
            m_buttons = box->standardButtons();
            box->button(QMessageBox::Ok)->click();
        });
        m_poll.start(10);
    }

    int count() const { return m_count; }
    QString text() const { return m_text; }
    QMessageBox::Icon icon() const { return m_icon; }
    QMessageBox::StandardButtons buttons() const { return m_buttons; }

private:
    QTimer m_poll;
    int m_count = 0;
    QString m_text;
    QMessageBox::Icon m_icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons m_buttons;
};

/* Moves the pointer to `pos` in `widget` as the window system reports a move. QTest's widget
   overload moves the system's own pointer instead, which on Windows is the display's and
   reports the move only when the display gets round to it. */
inline void movePointer(QWidget *widget, QPoint pos)
{
    QWidget *window = widget->window();
    QTest::mouseMove(window->windowHandle(), widget->mapTo(window, pos));
}

/* A shown, activated main window (so prepared as at start-up), whose frames' texts `layOut`
   lays out; null if it never activated. Makes the font description anew if an earlier
   window's close released it. */
inline std::unique_ptr<TMain> openMainWindow(TextLayouts::LayOut layOut = LayOutText)
{
    if (!RotatedFont)
        RotatedFont = std::make_unique<LOGFONTA>();
    auto window = std::make_unique<TMain>(std::make_unique<TextLayouts>(std::move(layOut)));
    window->show();
    if (!QTest::qWaitForWindowActive(window.get()))
        return nullptr;
    return window;
}

/* Destroys the window, then waits for a layout it left running: Qt's fonts, which go with the
   application, must outlive it. */
inline void closeMainWindow(std::unique_ptr<TMain> &window)
{
    window.reset();
    QVERIFY(QTest::qWaitFor([] { return !TextLayouts::leftRunning(); }, FramePatienceMs));
}

/* Drives the run's ticks instead of waiting for the timer's, until the run is over or `most`
   frames are shown, and returns the captions of the frames shown meanwhile, in order. A tick
   whose ink is still being made shows its frame once the ink comes; the next tick is driven
   after that frame. */
inline QStringList driveFrames(TMain &window, int most = 100)
{
    QStringList captions;
    const auto shown =
        QObject::connect(&window, &TMain::framePainted, [&] { captions << window.windowTitle(); });
    // The drawing area is disabled from the press that starts a run to its last frame.
    while (!window.Image->isEnabled() && captions.size() < most) {
        const qsizetype before = captions.size();
        window.TimerTimer();
        if (!QTest::qWaitFor([&] { return captions.size() > before; }, FramePatienceMs))
            break;
    }
    QObject::disconnect(shown);
    return captions;
}
