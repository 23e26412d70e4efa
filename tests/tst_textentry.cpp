/*
 * Checks CheckEntry, which turns the text of the box into the text to show and a decision to
 * accept or refuse it. Each data row gives the input, the expected box text and the decision.
 * Characters up to code 32 are trimmed from both ends, and a result that is empty or equal to the
 * prompt is refused with the prompt shown.
 */
#include "TextEntry.h"

#include <QtTest>

class TestTextEntry : public QObject {
    Q_OBJECT
private slots:
    void shouldTrimAndDecide_data();
    void shouldTrimAndDecide();
};

void TestTextEntry::shouldTrimAndDecide_data()
{
    // Built from the program's own constant with its length, so the rows follow a change of the
    // prompt.
    const QString prompt = QString::fromUtf16(PromptText.data(), PromptText.size());
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<bool>("accepted");

    QTest::newRow("plain") << "Привет"
                           << "Привет" << true;
    QTest::newRow("spaces around") << "  abc  "
                                   << "abc" << true;
    // Split so that the letters abc, all hex digits, are not read as part of the \x01 escape.
    QTest::newRow("control codes around") << QString("\t\n\r\x01"
                                                     "abc\x1f ")
                                          << "abc" << true;
    QTest::newRow("inside untouched") << " a \t b "
                                      << "a \t b" << true;
    // The length is given because fromUtf16 would otherwise stop at the first NUL and yield an
    // empty string. Of the 5 units the two outer NULs go, and 3 remain.
    QTest::newRow("NUL at the ends and inside")
        << QString::fromUtf16(u"\0a\0b\0", 5) << QString::fromUtf16(u"a\0b", 3) << true;
    QTest::newRow("code 127 kept at the ends") << "\x7f"
                                                  "x\x7f"
                                               << "\x7f"
                                                  "x\x7f"
                                               << true;
    QTest::newRow("empty") << "" << prompt << false;
    QTest::newRow("only spaces") << "     " << prompt << false;
    QTest::newRow("only control codes") << QString("\x01\x02\t\n\x1f") << prompt << false;
    QTest::newRow("prompt") << prompt << prompt << false;
    // Refused only because trimming comes before the comparison with the prompt.
    QTest::newRow("prompt with a trailing space") << prompt + " " << prompt << false;
    // The comparison is exact: another case, or one character more as in the next row, makes it
    // ordinary text.
    QTest::newRow("prompt with a letter in another case") << "введите текст"
                                                          << "введите текст" << true;
    QTest::newRow("prompt inside more text") << prompt + "!" << prompt + "!" << true;
    // No-break space (U+00A0) and other Unicode spaces are above code 32: they stay.
    QTest::newRow("no-break space kept")
        << QString::fromUtf16(u"\u00a0x\u00a0") << QString::fromUtf16(u"\u00a0x\u00a0") << true;
    QTest::newRow("emoji and CJK") << " 😀 漢字 "
                                   << "😀 漢字" << true;
    QTest::newRow("combining mark")
        << QString::fromUtf16(u" e\u0301 ") << QString::fromUtf16(u"e\u0301") << true;
    QTest::newRow("right-to-left") << " שלום مرحبا "
                                   << "שלום مرحبا" << true;
    // Lone surrogates must come through unchanged, neither replaced nor dropped.
    QTest::newRow("unpaired surrogates") << QString::fromUtf16(u" \xd800x\xdc00 ", 5)
                                         << QString::fromUtf16(u"\xd800x\xdc00", 3) << true;
}

void TestTextEntry::shouldTrimAndDecide()
{
    QFETCH(QString, box);
    QFETCH(QString, shown);
    QFETCH(bool, accepted);
    const TEntryCheck check = CheckEntry(box.toStdU16String());
    QCOMPARE(QString::fromStdU16String(check.boxText), shown);
    QCOMPARE(check.accepted, accepted);
}

// CheckEntry works on plain strings, so a core application without a display is enough.
QTEST_GUILESS_MAIN(TestTextEntry)
#include "tst_textentry.moc"
