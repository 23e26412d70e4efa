#include "Canvas.h"
#include "OpenTypeNotes.h"
#include "ProgramFrames.h"

#include <QtTest>

namespace {

constexpr int AreaWidth = 688;
constexpr int AreaHeight = 407;

} // namespace

// A line with a character Qt hides is drawn from the outlines Qt's painter fills for it, the
// others from their glyph runs: a glyph comes out the same either way.
class TestDrawnOutlines : public QObject {
    Q_OBJECT
private slots:
    void init() { QTest::failOnWarning(QRegularExpression(QStringLiteral(".*"))); }
    void shouldDrawGlyphsAlikeAfterAHiddenCharacter_data();
    void shouldDrawGlyphsAlikeAfterAHiddenCharacter();

private:
    WindowPicture m_picture{AreaWidth, AreaHeight};
};

void TestDrawnOutlines::shouldDrawGlyphsAlikeAfterAHiddenCharacter_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("escapement");
    QTest::newRow("a letter after a soft hyphen") << QStringLiteral("\u00ADa") << 0;
    QTest::newRow("another font's letter after a paragraph separator")
        << QStringLiteral("\u2029ཀ") << 300;
    QTest::newRow("letters beyond the picture after a line feed")
        << QStringLiteral("\n") + QString(400, QChar(u'a')) << 1800;
    // Qt's box, for a script Qt found no font for: an empty frame, never a filled square.
    QTest::newRow("a box after a line feed") << QStringLiteral("\nހ") << 0;
    QTest::newRow("boxes after a paragraph separator, turned")
        << QStringLiteral("\u2029ހ\U0001E944") << 1450;
}

void TestDrawnOutlines::shouldDrawGlyphsAlikeAfterAHiddenCharacter()
{
    QFETCH(QString, text);
    QFETCH(int, escapement);
    const OpenTypeNotesDropped dropped;
    const QPoint pivot(300, 200);
    const QImage afterHidden = PaintFrameAsTheWindowDoes(m_picture, {text}, pivot, escapement);
    QCOMPARE(PaintFrameAsTheWindowDoes(m_picture, {text.mid(1)}, pivot, escapement), afterHidden);
}

QTEST_MAIN(TestDrawnOutlines)
#include "tst_drawnoutlines.moc"
