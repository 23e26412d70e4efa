#pragma once

#include <QObject>
#include <QString>

class QLineEdit;

// A text box's undo as the system's own edit box has it: one step. Undo takes back the last
// change the user made, and a second undo makes it again; a run of typed characters is one
// change. A text the program sets leaves nothing to undo.
//
// Qt's line edit also keeps every change in a history of its own, a record per character of
// it, that only setting the text empties: pasting and deleting a long text again and again
// grows it without end. That history is never used here. It is emptied by setting the text the
// box holds, which lays nothing out anew, soon after a change leaves the box empty (a screen
// reader is then told nothing) or the history past a bound (a screen reader is then told the
// whole text anew, at most once every HistoryBound characters changed).
class OneStepUndo : public QObject {
    Q_OBJECT
public:
    /* Keeps the undo of `box`, which must outlive this object. */
    explicit OneStepUndo(QLineEdit *box);

    /* Whether there is a change to take back or, just taken back, to make again. */
    bool canUndo() const { return m_step.has; }
    /* Whether the change was just taken back. */
    bool canRedo() const { return m_step.has && m_step.undone; }

    /* Takes the last change back, or makes it again if it was just taken back. */
    void undo();
    /* Makes the change just taken back again. */
    void redo();

    // Qt's own history grows by a record per character removed or inserted; past this many
    // (the longest text a box holds, replaced by another) it is emptied although the box is
    // not, at about a megabyte of records.
    static constexpr int HistoryBound = 2 * 32767;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // What the box shows: its text, its caret and the other end of its selection (the caret's
    // own position when nothing is selected).
    struct State {
        QString text;
        int cursor = 0;
        int anchor = 0;
        bool operator==(const State &) const = default;
    };
    struct Step {
        State before;
        State after;
        bool has = false;
        bool undone = false;
        bool typing = false; // characters typed one after another at the caret
    };

    State shown() const;
    void show(const State &state);
    void noteShown();
    void noteEdit();
    void noteSetText(const QString &text);
    void noteRecords(const State &before, const QString &after);
    bool qtHistoryToEmpty() const;
    void emptyQtHistorySoon();
    void emptyQtHistory();

    QLineEdit *m_box;
    State m_shown; // as the box last told of it
    Step m_step;
    int m_unemptied = 0; // characters changed since Qt's history was last emptied
    bool m_emptyPending = false;
    bool m_composing = false; // an input method is composing in the box
    bool m_showing = false;   // this object is setting the box's text
};
