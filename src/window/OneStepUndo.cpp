#include "OneStepUndo.h"

#include <QInputMethodEvent>
#include <QLineEdit>
#include <QTimer>

#include <cstdlib>

namespace {

// A typed key inserts one character, two units outside the basic plane.
constexpr qsizetype MostUnitsTyped = 2;

} // namespace

OneStepUndo::OneStepUndo(QLineEdit *box)
    : QObject()
    , m_box(box)
    , m_shown(shown())
{
    box->installEventFilter(this);
    // Qt tells of an edit before it tells of the new text, its caret and its selection.
    connect(box, &QLineEdit::textEdited, this, &OneStepUndo::noteEdit);
    connect(box, &QLineEdit::textChanged, this, &OneStepUndo::noteSetText);
    connect(box, &QLineEdit::cursorPositionChanged, this, &OneStepUndo::noteShown);
    connect(box, &QLineEdit::selectionChanged, this, &OneStepUndo::noteShown);
}

OneStepUndo::State OneStepUndo::shown() const
{
    const int cursor = m_box->cursorPosition();
    int anchor = cursor;
    if (m_box->hasSelectedText()) {
        const int start = m_box->selectionStart();
        anchor = cursor == start ? m_box->selectionEnd() : start;
    }
    return {m_box->text(), cursor, anchor};
}

// An undo is the user's change of the text, as Qt's own would be.
void OneStepUndo::show(const State &state)
{
    m_showing = true;
    if (m_box->text() != state.text) {
        m_box->setText(state.text); // which empties Qt's history too
        m_box->setModified(true);
        m_unemptied = 0;
    }
    m_box->setSelection(state.anchor, state.cursor - state.anchor);
    m_showing = false;
    m_shown = shown();
}

void OneStepUndo::undo()
{
    if (!m_step.has)
        return;
    m_step.undone = !m_step.undone;
    m_step.typing = false;
    show(m_step.undone ? m_step.before : m_step.after);
}

void OneStepUndo::redo()
{
    if (canRedo())
        undo();
}

// A move of the caret or the selection ends a run of typing.
void OneStepUndo::noteShown()
{
    if (m_showing)
        return;
    m_shown = shown();
    if (m_shown != m_step.after)
        m_step.typing = false;
}

void OneStepUndo::noteEdit()
{
    if (m_showing)
        return;
    const State before = m_shown;
    const State after = shown();
    const qsizetype inserted = after.text.size() - before.text.size();
    const bool typed =
        before.cursor == before.anchor && after.cursor == after.anchor && inserted > 0 &&
        inserted <= MostUnitsTyped && after.cursor == before.cursor + inserted &&
        QStringView(after.text).left(before.cursor) ==
            QStringView(before.text).left(before.cursor) &&
        QStringView(after.text).mid(after.cursor) == QStringView(before.text).mid(before.cursor);
    if (typed && m_step.typing && !m_step.undone && m_step.after == before)
        m_step.after = after;
    else
        m_step = {before, after, true, false, typed};
    noteRecords(before, after.text);
    m_shown = after;
    emptyQtHistorySoon();
}

// A text the program set, or an edit already noted.
void OneStepUndo::noteSetText(const QString &text)
{
    if (m_showing || text == m_shown.text)
        return;
    noteRecords(m_shown, text);
    m_step = {};
    m_shown = shown();
    emptyQtHistorySoon();
}

// Qt records each unit it removes, the selection first, and each unit it inserts.
void OneStepUndo::noteRecords(const State &before, const QString &after)
{
    const qsizetype selected = std::abs(before.cursor - before.anchor);
    const qsizetype kept = before.text.size() - selected;
    m_unemptied += int(selected + std::abs(after.size() - kept));
}

bool OneStepUndo::qtHistoryToEmpty() const
{
    return m_unemptied > 0 && (m_unemptied >= HistoryBound || m_box->text().isEmpty());
}

// Never inside Qt's own handling of the change, and never while an input method composes,
// which setting the text would cancel.
void OneStepUndo::emptyQtHistorySoon()
{
    if (m_emptyPending || !qtHistoryToEmpty())
        return;
    m_emptyPending = true;
    QTimer::singleShot(0, this, &OneStepUndo::emptyQtHistory);
}

// Only the history goes: the text, caret, selection and modified flag stay as they are.
void OneStepUndo::emptyQtHistory()
{
    m_emptyPending = false;
    if (m_composing || !qtHistoryToEmpty())
        return;
    const State state = shown();
    const bool modified = m_box->isModified();
    m_showing = true;
    m_box->setText(state.text); // the same text: Qt empties its history and lays nothing out
    m_box->setSelection(state.anchor, state.cursor - state.anchor);
    m_box->setModified(modified);
    m_showing = false;
    m_unemptied = 0;
}

bool OneStepUndo::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_box && event->type() == QEvent::InputMethod) {
        m_composing = !static_cast<const QInputMethodEvent *>(event)->preeditString().isEmpty();
        if (!m_composing)
            emptyQtHistorySoon();
    }
    return QObject::eventFilter(watched, event);
}
