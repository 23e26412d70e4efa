#pragma once

#include <QImage>
#include <QObject>
#include <QRect>
#include <QTransform>

#include <array>
#include <functional>

class QEvent;
class QLineEdit;
class QPaintEvent;

// Repaints a text box for its caret's blink from pixels the box itself painted.
//
// Qt's box measures its whole line at every paint, a blink's too: tens of milliseconds a blink
// for a long text of many scripts. The caret area's pixels of each phase are kept from two
// paintings that only a blink came between; then a painting asked for by nothing but one tick
// of the box's blink timer (a timer event of its QWidgetLineControl), with no other event and
// no change of text, caret or selection since, and only the caret's area to paint, lays the
// other phase's pixels back instead. Anything else lets the box paint itself and starts over.
class CaretBlink : public QObject {
    Q_OBJECT
public:
    /* Watches `box`, whose rectangle for its caret `caretRect` gives (QLineEdit::cursorRect);
       `box` must outlive this object. */
    CaretBlink(QLineEdit *box, std::function<QRect()> caretRect);

    /* Before the box handles `event`. */
    void noteEvent(const QEvent *event);
    /* Paints the box for `event` from kept pixels, if only a blink came since its last
       painting; false if the box must paint itself. */
    bool paintKept(const QPaintEvent *event);
    /* After the box painted itself for `event`. */
    void keepPainted(const QPaintEvent *event);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Kept {
        QImage pixels; // in device pixels
        QRect area;    // the caret's area in the box
        QTransform toDevice;
        QRect deviceRect;
    };

    void noteChange() { m_changed = true; }
    QRect caretArea() const;
    Kept pixelsAt(const QRect &area) const;

    QLineEdit *m_box;
    std::function<QRect()> m_caretRect;
    QObject *m_blinkClock = nullptr; // the box's own object that runs its blink timer
    int m_ticks = 0;                 // its timer events since the box last painted
    bool m_changed = true;           // an event or a change since the box last painted
    bool m_blinkOnly = false;        // the painting under way was asked for by a blink alone
    static constexpr int NoneShown = -1;
    static int otherPhase(int phase) { return 1 - phase; }

    std::array<Kept, 2> m_kept; // one for each phase of the blink
    int m_shown = NoneShown;    // the kept pixels on the screen
};
