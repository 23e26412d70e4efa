#pragma once

#include <QAbstractNativeEventFilter>
#include <QPointer>
#include <QWidget>

// Ends the program when the window system destroys its main window without asking it to close
// first (an X client may destroy any window): the window is closed as by the user, so its close
// handler runs, and every running event loop ends, a message box's modal one included. One of the
// program's message boxes destroyed so is closed, which ends its modal loop.
class WindowLoss : public QAbstractNativeEventFilter {
public:
    /* Watches `window` from now on, until this object is destroyed. */
    explicit WindowLoss(QWidget &window);
    ~WindowLoss() override;
    WindowLoss(const WindowLoss &) = delete;
    WindowLoss &operator=(const WindowLoss &) = delete;

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *result) override;

    /* What follows the loss of the window: closes it and leaves every loop with exit code 0. */
    void windowLost();

private:
    QPointer<QWidget> m_window;
};
