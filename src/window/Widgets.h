#pragma once

#include "Canvas.h"
#include "CaretBlink.h"
#include "OneStepUndo.h"

#include <QLabel>
#include <QLineEdit>
#include <QWidget>

#include <QEvent>
#include <QPointer>

#include <memory>

class QMenu;
class QWindow;

// Tells a click (left press and release inside the widget) from other button traffic.
class ClickTracker {
public:
    void press(const QMouseEvent *event);
    /* True when this release completes a click inside `area`. */
    bool release(const QMouseEvent *event, const QRect &area);

private:
    bool m_pressedInside = false;
};

// The drawing area: owns the persistent picture and only copies it out when painted.
class DrawingArea : public QWidget {
    Q_OBJECT
public:
    explicit DrawingArea(QWidget *parent = nullptr);

    /* The picture, always sized like the widget and at its device-pixel ratio. */
    Canvas &canvas();

signals:
    void mousePressed(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, int x, int y);
    void mouseMoved(Qt::KeyboardModifiers modifiers, int x, int y);
    /* The picture was made again at the widget's new device-pixel ratio (another screen, or
       its screen's new scale): it shows the old one scaled until it is drawn again. Emitted
       from whichever call noticed the change, a paint among them. */
    void ratioChanged();

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    void takeStrayPointerEvent(const QMouseEvent *event);
    /* The pointer's position in this area, to a fraction of a logical pixel. */
    QPointF exactPosition(const QMouseEvent *event) const;

    std::unique_ptr<Canvas> m_canvas;
    // The window whose pointer events are watched: for their exact positions, and for ones Qt's
    // rounding sends elsewhere.
    QPointer<QWindow> m_watchedWindow;
    // The last press or move the window had, as it had it.
    struct WindowPointer {
        QEvent::Type type = QEvent::None;
        quint64 timestamp = 0;
        QPointF position;
    } m_windowPointer;
};

// A text box that reports every mouse click in it (a press and release of the left button),
// whose caret blinks without the box painting itself anew, and whose keys work as in the
// system's own edit box: one step of undo (OneStepUndo), and nothing typed with Alt held.
class ClickableEdit : public QLineEdit {
    Q_OBJECT
public:
    using QLineEdit::QLineEdit;

    /* Shows `text` with the caret at its end and nothing selected, as setText does. The text
       the box already holds is not set again: that would lay the whole line out anew and tell
       a screen reader that all of it was deleted and typed again. */
    void showText(const QString &text);

    /* Qt's standard context menu for the box, its Undo and Redo acting on the box's own undo;
       the caller owns it. */
    QMenu *createContextMenu();

signals:
    void clicked();

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    ClickTracker m_click;
    CaretBlink m_caret{this, [this] { return cursorRect(); }};
    OneStepUndo m_undo{this};
};

// A label that reports the pointer entering, moving over and leaving it, and clicks.
class LinkLabel : public QLabel {
    Q_OBJECT
public:
    explicit LinkLabel(QWidget *parent = nullptr);

signals:
    void clicked();
    void entered();
    void moved();
    void left();

protected:
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    ClickTracker m_click;
};
