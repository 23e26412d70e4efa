#include "LongTexts.h"
#include "Widgets.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QMenu>
#include <QtTest>

#include <memory>

namespace {

/* Presses and releases `key` in `box` as a keyboard with `text` on that key reports it. */
void press(QWidget *box, Qt::Key key, Qt::KeyboardModifiers held, const QString &text)
{
    QKeyEvent down(QEvent::KeyPress, key, held, text);
    QCoreApplication::sendEvent(box, &down);
    QKeyEvent up(QEvent::KeyRelease, key, held, text);
    QCoreApplication::sendEvent(box, &up);
}

/* Presses the first key the platform binds to `binding`. */
void press(QWidget *box, QKeySequence::StandardKey binding)
{
    const QKeyCombination key = QKeySequence::keyBindings(binding).constFirst()[0];
    QTest::keyClick(box, key.key(), key.keyboardModifiers());
}

/* The entry of the box's context menu whose text Qt begins with `name`: whether it is there
   and enabled, and, if `choose`, chosen. */
bool menuEntry(ClickableEdit *box, const char *name, bool choose = false)
{
    const std::unique_ptr<QMenu> menu(box->createContextMenu());
    for (QAction *action : menu->actions()) {
        if (!action->text().startsWith(QLineEdit::tr(name)) || !action->isEnabled())
            continue;
        if (choose)
            action->trigger();
        return true;
    }
    return false;
}

/* Does one step of a row: "set:TEXT" (the program sets the text), "clear" (the program
   empties the box), "type:TEXT", "paste:TEXT", "undo", "redo", "selectAll", "copy", "home",
   "end", "shiftEnd", "left", "backspace", "delete", "menu:Undo", "menu:Redo" (the context menu's
   entry). False if the step cannot be done. */
bool doStep(ClickableEdit *box, const QString &step)
{
    const QString argument = step.section(u':', 1);
    const QString verb = step.section(u':', 0, 0);
    if (verb == u"set")
        box->setText(argument);
    else if (verb == u"clear")
        box->clear();
    else if (verb == u"type")
        QTest::keyClicks(box, argument);
    else if (verb == u"paste") {
        QGuiApplication::clipboard()->setText(argument);
        press(box, QKeySequence::Paste);
    } else if (verb == u"undo")
        press(box, QKeySequence::Undo);
    else if (verb == u"redo")
        press(box, QKeySequence::Redo);
    else if (verb == u"selectAll")
        press(box, QKeySequence::SelectAll);
    else if (verb == u"copy")
        press(box, QKeySequence::Copy);
    else if (verb == u"home")
        QTest::keyClick(box, Qt::Key_Home);
    else if (verb == u"end")
        QTest::keyClick(box, Qt::Key_End);
    else if (verb == u"shiftEnd")
        QTest::keyClick(box, Qt::Key_End, Qt::ShiftModifier);
    else if (verb == u"left")
        QTest::keyClick(box, Qt::Key_Left);
    else if (verb == u"backspace")
        QTest::keyClick(box, Qt::Key_Backspace);
    else if (verb == u"delete")
        QTest::keyClick(box, Qt::Key_Delete);
    else if (verb == u"menu")
        return menuEntry(box, argument == u"Undo" ? "&Undo" : "&Redo", true);
    else
        return false;
    return true;
}

} // namespace

class TestClickableEdit : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup() { m_box.reset(); }

    void shouldTypeNothingWithAltHeld_data();
    void shouldTypeNothingWithAltHeld();
    void shouldKeepOneStepOfUndo_data();
    void shouldKeepOneStepOfUndo();
    void shouldOfferTheSameUndoInItsContextMenu();
    void shouldEmptyQtsOwnHistory_data();
    void shouldEmptyQtsOwnHistory();

private:
    std::unique_ptr<ClickableEdit> m_box;
};

void TestClickableEdit::init()
{
    m_box = std::make_unique<ClickableEdit>();
    m_box->show();
    m_box->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_box.get()));
    m_box->setFocus();
}

void TestClickableEdit::shouldTypeNothingWithAltHeld_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("held");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("typed");
    const int none = Qt::NoModifier;
    const int CyrillicZhe = 0x416; // a letter's key is its capital's code point
    const int alt = Qt::AltModifier;
    const int shift = Qt::ShiftModifier;
    QTest::newRow("j") << int(Qt::Key_J) << none << "j"
                       << "j";
    QTest::newRow("Shift+J") << int(Qt::Key_J) << shift << "J"
                             << "J";
    QTest::newRow("Cyrillic letter") << CyrillicZhe << none << "ж"
                                     << "ж";
    QTest::newRow("Alt+j") << int(Qt::Key_J) << alt << "j"
                           << "";
    QTest::newRow("Alt+Shift+J") << int(Qt::Key_J) << (alt | shift) << "J"
                                 << "";
    QTest::newRow("Alt+1") << int(Qt::Key_1) << alt << "1"
                           << "";
    QTest::newRow("Alt+Cyrillic letter") << CyrillicZhe << alt << "ж"
                                         << "";
    // AltGr+q on a German keyboard: X11 reports the level-three shift as a group switch,
    // Windows as Ctrl and Alt together.
    QTest::newRow("AltGr+q (X11)") << int(Qt::Key_At) << int(Qt::GroupSwitchModifier) << "@"
                                   << "@";
    QTest::newRow("AltGr+q (Windows)")
        << int(Qt::Key_At) << int(Qt::ControlModifier | Qt::AltModifier) << "@"
        << "@";
    QTest::newRow("Ctrl+j") << int(Qt::Key_J) << int(Qt::ControlModifier) << "\n"
                            << "";
}

void TestClickableEdit::shouldTypeNothingWithAltHeld()
{
    QFETCH(int, key);
    QFETCH(int, held);
    QFETCH(QString, text);
    QFETCH(QString, typed);
    m_box->setText(QStringLiteral("<>"));
    m_box->setCursorPosition(1);
    press(m_box.get(), Qt::Key(key), Qt::KeyboardModifiers(held), text);
    QCOMPARE(m_box->text(), QStringLiteral("<%1>").arg(typed));
    QCOMPARE(m_box->cursorPosition(), 1 + typed.size());
}

void TestClickableEdit::shouldKeepOneStepOfUndo_data()
{
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("cursor");
    QTest::addColumn<QString>("selected");

    QTest::newRow("typing is one change") << QStringList{"type:abc", "undo"} << "" << 0 << "";
    QTest::newRow("a second undo makes it again")
        << QStringList{"type:abc", "undo", "undo"} << "abc" << 3 << "";
    QTest::newRow("a third takes it back again")
        << QStringList{"type:abc", "undo", "undo", "undo"} << "" << 0 << "";
    QTest::newRow("redo makes the change taken back")
        << QStringList{"type:abc", "undo", "redo"} << "abc" << 3 << "";
    QTest::newRow("redo with nothing taken back does nothing")
        << QStringList{"type:abc", "redo"} << "abc" << 3 << "";
    QTest::newRow("only the last change")
        << QStringList{"type:ab", "home", "type:x", "undo"} << "ab" << 0 << "";
    QTest::newRow("a moved caret ends the typing")
        << QStringList{"type:ab", "left", "type:x", "undo"} << "ab" << 1 << "";
    QTest::newRow("paste") << QStringList{"set:hello", "paste: world", "undo"} << "hello" << 5
                           << "";
    QTest::newRow("paste made again")
        << QStringList{"set:hello", "paste: world", "undo", "undo"} << "hello world" << 11 << "";
    QTest::newRow("typing after a paste is a change of its own")
        << QStringList{"set:hello", "paste: world", "type:!", "undo"} << "hello world" << 11 << "";
    QTest::newRow("deleted selection comes back selected")
        << QStringList{"set:hello", "selectAll", "delete", "undo"} << "hello" << 5 << "hello";
    QTest::newRow("backspace") << QStringList{"set:abc", "backspace", "undo"} << "abc" << 3 << "";
    QTest::newRow("a change after an undo is the one to undo")
        << QStringList{"type:ab", "undo", "type:c", "undo", "undo"} << "c" << 1 << "";
    QTest::newRow("a text the program sets leaves nothing to undo")
        << QStringList{"type:ab", "set:prompt", "undo"} << "prompt" << 6 << "";
    QTest::newRow("a box the program empties leaves nothing to undo")
        << QStringList{"type:ab", "clear", "undo"} << "" << 0 << "";
    QTest::newRow("nothing changed yet") << QStringList{"set:abc", "undo"} << "abc" << 3 << "";
    QTest::newRow("select all, copy and paste")
        << QStringList{"set:ab", "selectAll", "copy", "end", "paste:", "undo", "undo"} << "ab" << 2
        << "";
    QTest::newRow("the context menu's Undo and Redo")
        << QStringList{"type:ab", "menu:Undo", "menu:Redo"} << "ab" << 2 << "";
    QTest::newRow("the context menu's Undo after a key's")
        << QStringList{"type:ab", "undo", "menu:Undo"} << "ab" << 2 << "";
}

void TestClickableEdit::shouldKeepOneStepOfUndo()
{
    QFETCH(QStringList, steps);
    QFETCH(QString, text);
    QFETCH(int, cursor);
    QFETCH(QString, selected);
    for (const QString &step : steps)
        QVERIFY2(doStep(m_box.get(), step), qPrintable(step));
    QCOMPARE(m_box->text(), text);
    QCOMPARE(m_box->cursorPosition(), cursor);
    QCOMPARE(m_box->selectedText(), selected);
}

void TestClickableEdit::shouldOfferTheSameUndoInItsContextMenu()
{
    ClickableEdit *box = m_box.get();
    QVERIFY(!menuEntry(box, "&Undo") && !menuEntry(box, "&Redo"));
    QTest::keyClicks(box, "ab");
    QVERIFY(menuEntry(box, "&Undo") && !menuEntry(box, "&Redo"));
    QVERIFY(doStep(box, "undo"));
    QVERIFY(menuEntry(box, "&Undo") && menuEntry(box, "&Redo"));
    box->setText(QStringLiteral("set"));
    QVERIFY(!menuEntry(box, "&Undo") && !menuEntry(box, "&Redo"));
    // The menu shown on a right click is that one.
    QContextMenuEvent click(QContextMenuEvent::Mouse, box->rect().center(),
                            box->mapToGlobal(box->rect().center()));
    QCoreApplication::sendEvent(box, &click);
    auto *shown = box->findChild<QMenu *>(QStringLiteral("qt_edit_menu"));
    QVERIFY(shown);
    const auto close = qScopeGuard([&] { shown->close(); });
    QCOMPARE(shown->actions().size(),
             std::unique_ptr<QMenu>(box->createContextMenu())->actions().size());
    QVERIFY(!shown->actions().constFirst()->isEnabled());
}

void TestClickableEdit::shouldEmptyQtsOwnHistory_data()
{
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("undone"); // after one more undo
    const QString cyrillic = repeated(QStringLiteral("Текст "), LongestText);
    const QString latin = repeated(QStringLiteral("text "), LongestText);
    QTest::newRow("the box emptied")
        << QStringList{"paste:" + cyrillic, "selectAll", "delete"} << "" << cyrillic;
    QTest::newRow("the box emptied by the program")
        << QStringList{"type:abc", "backspace", "clear"} << ""
        << "";
    QTest::newRow("past the bound")
        << QStringList{"paste:" + cyrillic, "selectAll", "paste:" + latin} << latin << cyrillic;
}

void TestClickableEdit::shouldEmptyQtsOwnHistory()
{
    QFETCH(QStringList, steps);
    QFETCH(QString, text);
    QFETCH(QString, undone);
    for (const QString &step : steps)
        QVERIFY2(doStep(m_box.get(), step), qPrintable(step.left(20)));
    QCOMPARE(m_box->text(), text);
    // Qt's own undo tells of its history, which is emptied once the changes are handled; what
    // the box shows stays, and so does its own step.
    const int cursor = m_box->cursorPosition();
    const QString selected = m_box->selectedText();
    QVERIFY(m_box->isUndoAvailable() && m_box->isModified());
    QTRY_VERIFY(!m_box->isUndoAvailable());
    QCOMPARE(m_box->text(), text);
    QCOMPARE(m_box->cursorPosition(), cursor);
    QCOMPARE(m_box->selectedText(), selected);
    QVERIFY(m_box->isModified());
    QVERIFY(doStep(m_box.get(), "undo"));
    QCOMPARE(m_box->text(), undone);
}

QTEST_MAIN(TestClickableEdit)
#include "tst_clickableedit.moc"
