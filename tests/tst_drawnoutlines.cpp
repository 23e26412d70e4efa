#include "Canvas.h"
#include "FormPlaces.h"
#include "FrameComparison.h"
#include "OpenTypeNotes.h"
#include "ProgramFrames.h"
#include "QtPainterFrames.h"

#include <QtTest>

#include <vector>

namespace {

constexpr int AreaWidth = FormPlaces::ImagePlace.width();
constexpr int AreaHeight = FormPlaces::ImagePlace.height();

} // namespace

// A line with a character Qt hides is drawn from the outlines Qt's painter fills for it, the
// others from their glyph runs: a glyph comes out the same either way.
class TestDrawnOutlines : public QObject {
    Q_OBJECT
private slots:
    void init() { QTest::failOnWarning(QRegularExpression(QStringLiteral(".*"))); }
    void shouldDrawGlyphsAlikeAfterAHiddenCharacter_data();
    void shouldDrawGlyphsAlikeAfterAHiddenCharacter();
    void shouldDrawPiledUpGlyphsAfterAHiddenCharacterAsQtsPainterDoes();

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
    // Each glyph at one place filled once, and beyond a thousand a stretch at a time.
    QTest::newRow("marks piled on a letter after a soft hyphen")
        << QStringLiteral("\u00ADa") + QString(5000, QChar(0x0301)) << 0;
    QString rings = QStringLiteral("\u00ADo");
    for (int i = 0; i < 5000; ++i)
        rings += QChar(u"\u030A\u0301\u0308\u030A\u0323"[i * 7 % 5]);
    QTest::newRow("marks with holes piled on a letter after a soft hyphen, turned") << rings << 900;
}

// Thousands of glyphs at different places, letters with holes among them, after a soft hyphen:
// filled a stretch at a time, which the glyph runs' stretches need not match where glyphs
// overlap, so they are held against Qt's painter.
void TestDrawnOutlines::shouldDrawPiledUpGlyphsAfterAHiddenCharacterAsQtsPainterDoes()
{
    QString text = QStringLiteral("\u00AD");
    for (int i = 0; i < 120; ++i) {
        text += QChar(u"oOQD0698BAabdegpq"[i % 17]);
        for (int k = 0; k < 24; ++k)
            text += QChar(char16_t(0x0300 + (i * 31 + k * 17) % 52));
    }
    const OpenTypeNotesDropped dropped;
    const QPoint pivot(40, 200);
    const std::vector<int> escapements = {0, 2700};
    const FrameScene scene{text, RotatedFontRecord(), pivot, {AreaWidth, AreaHeight}};
    const std::vector<ExpectedFrame> expected = PaintFramesWithQt(scene, escapements);
    for (size_t i = 0; i < escapements.size(); ++i) {
        const QImage drawn = PaintFrameAsTheWindowDoes(m_picture, {text}, pivot, escapements[i]);
        const FrameDifference difference = CompareFrames(drawn, expected[i]);
        QVERIFY2(!difference, qPrintable(difference.description()));
    }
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
