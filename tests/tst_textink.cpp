#include "Canvas.h"
#include "FontMatch.h"
#include "FrameComparison.h"
#include "FrameInks.h"
#include "LogFont.h"
#include "LongTexts.h"
#include "OpenTypeNotes.h"
#include "ProgramFrames.h"
#include "QtPainterFrames.h"
#include "RotationRun.h"

#include <QGlyphRun>
#include <QPainter>
#include <QRawFont>
#include <QTextLayout>
#include <QtTest>

#include <cmath>
#include <vector>

namespace {

constexpr int AreaWidth = 688;
constexpr int AreaHeight = 407;

QFont faceAt(int pixelSize)
{
    return FontFromRecord(RotatedFontRecord(pixelSize));
}

// Marks of the Combining Diacritical Marks block in an order with no repeat in it to cut.
QString shuffledMarks(int count, quint32 seed = 1)
{
    QString marks;
    quint32 state = seed;
    for (int i = 0; i < count; ++i) {
        state = state * 1664525u + 1013904223u;
        marks += QChar(char16_t(0x0300 + (state >> 16) % 112));
    }
    return marks;
}

QString textOf(std::initializer_list<QString> parts, int length)
{
    QString text;
    for (const QString &part : parts)
        text += part;
    return repeated(text, length);
}

// A code point as text, surrogates and all.
QString codePoint(char32_t c)
{
    return QString::fromUcs4(&c, 1);
}

// Where the program's frames of the last of `typed` from `pivot` first differ in shape from Qt's
// painter's, at any of `escapements`; empty where they do not.
QString differenceFromQt(WindowPicture &picture, const QStringList &typed, QPoint pivot,
                         const std::vector<int> &escapements)
{
    const FrameScene scene{typed.back(), RotatedFontRecord(), pivot, {AreaWidth, AreaHeight}};
    const std::vector<ExpectedFrame> expected = PaintFramesWithQt(scene, escapements);
    for (size_t i = 0; i < escapements.size(); ++i) {
        const QImage drawn = PaintFrameAsTheWindowDoes(picture, typed, pivot, escapements[i]);
        if (const FrameDifference difference = CompareFrames(drawn, expected[i]))
            return QStringLiteral("from (%1, %2) at escapement %3: %4")
                .arg(pivot.x())
                .arg(pivot.y())
                .arg(escapements[i])
                .arg(difference.description());
    }
    return {};
}

} // namespace

class TestTextInk : public QObject {
    Q_OBJECT
private slots:
    void init() { QTest::failOnWarning(QRegularExpression(QStringLiteral(".*"))); }
    void shouldDrawEveryTextAsQtsPainterDrawsTheWholeText_data();
    void shouldDrawEveryTextAsQtsPainterDrawsTheWholeText();
    void shouldDrawATextAsQtsPainterDoesFromAPivotAtAnAngle_data();
    void shouldDrawATextAsQtsPainterDoesFromAPivotAtAnAngle();
    void shouldDrawTheNewestTextWhenTextsChangeWhileLaidOut();
    void shouldDrawATextTheSameWhateverWasDrawnBefore();
    void shouldPaintOverlappingGlyphsAsTheUnionOfTheirInks_data();
    void shouldPaintOverlappingGlyphsAsTheUnionOfTheirInks();
    void shouldDrawANewTextOrFontAfterAnotherAsOnAFreshPicture();

private:
    // One picture for all rows, as the program has: its layouts and fonts stay warm.
    WindowPicture m_picture{AreaWidth, AreaHeight};
};

void TestTextInk::shouldDrawEveryTextAsQtsPainterDrawsTheWholeText_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("Latin") << repeated(QStringLiteral("Rotating text about a point "), LongestText);
    QTest::newRow("Arabic") << repeated(QStringLiteral("نص يدور حول نقطة "), LongestText);
    QTest::newRow("CJK") << repeated(QStringLiteral("文字が点の周りを回る。"), LongestText);
    QTest::newRow("Latin ending in CJK, a taller font")
        << repeated(QStringLiteral("Rotating text "), LongestText - 1) + QStringLiteral("文");
    QTest::newRow("Latin ending in Arabic")
        << repeated(QStringLiteral("Rotating text "), LongestText - 1) + QStringLiteral("ن");
    QTest::newRow("mixed bidi") << repeated(QStringLiteral("Text נקודה 123 نص, "), LongestText);
    QTest::newRow("right-to-left with digits")
        << repeated(QStringLiteral("نص ١٢٣ 456, "), LongestText);
    // Each of these once drew another picture when only part of the text was laid out.
    QTest::newRow("a Hebrew sentence, then a long number")
        << QStringLiteral("נקודה סובבת ") + repeated(QStringLiteral("1234567890"), 600);
    QTest::newRow("Arabic-Indic digit groups in left-to-right text")
        << QStringLiteral("abc ") + repeated(QStringLiteral("١٢٣٤٥٦ "), 700);
    QTest::newRow("a bracket whose partner is far on")
        << QStringLiteral("نص (") + repeated(QStringLiteral("abc "), 500) + QStringLiteral(")");
    QTest::newRow("neutrals between the directions")
        << repeated(QStringLiteral("abc - ... נקודה - ... "), 3000);
    QTest::newRow("Adlam, its only BMP right-to-left letter far on")
        << repeated(codePoint(0x1E900) + codePoint(0x1E901) + codePoint(0x1E902) +
                        QStringLiteral(" "),
                    2000) +
               QStringLiteral("א");
    QTest::newRow("overrides carried past line separators")
        << repeated(QStringLiteral("\u202E\u202Babc\u2028"), 3000) + QStringLiteral("abc");
    QTest::newRow("a paragraph separator, then a tall letter")
        << repeated(QStringLiteral("abc "), 100) + QStringLiteral("\u2029文 abc");
    QTest::newRow("a script with no font, then lines of others")
        << repeated(codePoint(0x1E290) + QStringLiteral("\u2028ab\u2028") + codePoint(0x0E01) +
                        QStringLiteral("\u2029"),
                    3000);
    QTest::newRow("leading marks before a far first letter")
        << QString(2000, QChar(0x0301)) + QStringLiteral("... ") + QStringLiteral("نص");
    QTest::newRow("many fallback fonts")
        << textOf({QStringLiteral("a"), codePoint(0x0E01), codePoint(0xAC00), codePoint(0x10D0),
                   codePoint(0x1200), codePoint(0x0531), codePoint(0x13A0), codePoint(0x1200),
                   QStringLiteral("\u2028"), codePoint(0x0F40), codePoint(0x1E900)},
                  4000);
    QTest::newRow("a base and 4,000 marks") << QStringLiteral("a") + QString(4000, QChar(0x0301));
    QTest::newRow("a base and 4,000 marks in no order")
        << QStringLiteral("a") + shuffledMarks(4000);
    QTest::newRow("a base and 4,000 marks in no order, then Latin")
        << QStringLiteral("a") + shuffledMarks(4000) +
               repeated(QStringLiteral("Rotating text "), LongestText - 4001);
    QTest::newRow("Arabic with isolates across line separators")
        << repeated(QStringLiteral("نص \u2067abc\u2028 def\u2069 نص "), LongestText);
    QTest::newRow("Latin with overrides")
        << repeated(QStringLiteral("abc \u202Edef\u202C ghi נקודה "), LongestText);
    // Thousands of glyphs within the reach, filled a stretch at a time.
    QString piles;
    for (int i = 0; i < LongestText; ++i)
        piles += i % 20 == 0 ? QChar(u'a') : QChar(0x0300 + i % 20);
    QTest::newRow("letters under piles of marks") << piles;
    // Glyphs Qt hides, then glyphs of another font, in one run of a script: Qt's glyph runs
    // once put those further on than Qt's painter does.
    QTest::newRow("hidden characters before another font's letters")
        << repeated(QStringLiteral("ab\u2029ཀ\u00ADན\nกa\rب\u00ADب\f文 "), LongestText);
    // Qt takes its box font for a script whose fonts all lack the tables it wants, and draws
    // those boxes astray when turned: they are not judged, the rest of the frame is.
    QTest::newRow("a script drawn in boxes")
        << repeated(QStringLiteral("abc ހ3\u0308 가 "), LongestText);
    QTest::newRow("line separators") << QString(LongestText, QChar::LineSeparator);
    QTest::newRow("short lines") << repeated(QStringLiteral("ab\u2028"), LongestText);
    QTest::newRow("lines of a mark") << repeated(QStringLiteral("\u0301\u2029"), LongestText);
    QTest::newRow("emoji sequences") << repeated(
        QStringLiteral("👩‍👩‍👧‍👦👨🏽‍💻🏳️‍🌈"), LongestText);
    QTest::newRow("short") << QStringLiteral("Привет");
}

// The program's frames, laid out ahead of time on the layout thread, against Qt's painter's.
void TestTextInk::shouldDrawEveryTextAsQtsPainterDrawsTheWholeText()
{
    QFETCH(QString, text);
    const OpenTypeNotesDropped dropped;
    for (const QPoint pivot : {QPoint(344, 203), QPoint(687, 406), QPoint(-40, 100)}) {
        const QString difference =
            differenceFromQt(m_picture, {text}, pivot, {0, 900, 1450, 1800, 3290});
        QVERIFY2(difference.isEmpty(), qPrintable(difference));
    }
}

void TestTextInk::shouldDrawATextAsQtsPainterDoesFromAPivotAtAnAngle_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QPoint>("pivot");
    QTest::addColumn<int>("escapement");
    // The ideograph's font winds its outlines the other way from the Tibetan one's. Turned
    // round, a glyph comes out a grey level darker wherever it covers part of a pixel, and
    // here one such pixel, on no other dark one, crosses from light to dark.
    const QString windings = repeated(QStringLiteral("\u0F40\u71F0\u0660%\u0F42"), 22);
    QTest::newRow("outlines wound either way") << windings << QPoint(344, 203) << 200;
    QTest::newRow("outlines wound either way, from a corner")
        << windings << QPoint(687, 406) << 1100;
}

// Frames found to differ from Qt's painter's at one pivot and angle alone.
void TestTextInk::shouldDrawATextAsQtsPainterDoesFromAPivotAtAnAngle()
{
    QFETCH(QString, text);
    QFETCH(QPoint, pivot);
    QFETCH(int, escapement);
    const OpenTypeNotesDropped dropped;
    const QString difference = differenceFromQt(m_picture, {text}, pivot, {escapement});
    QVERIFY2(difference.isEmpty(), qPrintable(difference));
}

void TestTextInk::shouldDrawTheNewestTextWhenTextsChangeWhileLaidOut()
{
    // Typed into the box faster than the layout thread lays them out.
    const QString slow = QStringLiteral("a") + shuffledMarks(LongestText - 1);
    const QStringList typed{slow, QStringLiteral("abc"), slow + QStringLiteral("x"),
                            QStringLiteral("нет"), QStringLiteral("נקודה 12")};
    const QString difference = differenceFromQt(m_picture, typed, QPoint(200, 150), {0});
    QVERIFY2(difference.isEmpty(), qPrintable(difference));
}

void TestTextInk::shouldDrawATextTheSameWhateverWasDrawnBefore()
{
    // Qt takes the glyph of a control character from any fallback font its thread has loaded
    // that maps it, and that font's height sets the line's: after a text that loads such a
    // font, the same text would come out otherwise on the same thread.
    const QString text = QStringLiteral("a\u0001b\u0001c");
    const QPoint pivot(100, 200);
    WindowPicture fresh(AreaWidth, AreaHeight);
    const QImage first = PaintFrameAsTheWindowDoes(fresh, {text}, pivot, 0);
    PaintFrameAsTheWindowDoes(fresh, {QStringLiteral("\u2B95 \u2B06 \U0001FB00 ✈")}, pivot, 0);
    QCOMPARE(PaintFrameAsTheWindowDoes(fresh, {text}, pivot, 0), first);
    const FrameScene scene{text, RotatedFontRecord(), pivot, {AreaWidth, AreaHeight}};
    const FrameDifference difference = CompareFrames(first, PaintFramesWithQt(scene, {0}).front());
    QVERIFY2(!difference, qPrintable(difference.description()));
}

void TestTextInk::shouldPaintOverlappingGlyphsAsTheUnionOfTheirInks_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<qreal>("degrees");
    QTest::newRow("three acutes on a") << QStringLiteral("a\u0301\u0301\u0301") << 0.0;
    QTest::newRow("three acutes on a, turned") << QStringLiteral("a\u0301\u0301\u0301") << 30.0;
    QTest::newRow("o and a long solidus") << QStringLiteral("o\u0338") << 0.0;
    QTest::newRow("Arabic cursive joins") << QStringLiteral("سلام عليكم") << 0.0;
}

void TestTextInk::shouldPaintOverlappingGlyphsAsTheUnionOfTheirInks()
{
    QFETCH(QString, text);
    QFETCH(qreal, degrees);
    const QPoint pivot(100, 100);
    const QFont font = faceAt(48);
    QImage device(AreaWidth, AreaHeight, QImage::Format_RGB32);

    // Each glyph alone, filled by its own outline's rule, at its place.
    QTextLayout layout(text, font, &device);
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    layout.createLine().setLineWidth(1e6);
    layout.endLayout();
    QImage singles(AreaWidth, AreaHeight, QImage::Format_RGB32);
    singles.fill(Qt::white);
    int glyphCount = 0;
    bool overlapping = false;
    QList<QRectF> boxes;
    for (const QGlyphRun &run : layout.glyphRuns()) {
        const QList<quint32> indexes = run.glyphIndexes();
        const QList<QPointF> positions = run.positions();
        for (qsizetype g = 0; g < indexes.size(); ++g) {
            QPainterPath outline = run.rawFont().pathForGlyph(indexes[g]).translated(positions[g]);
            outline.setFillRule(Qt::WindingFill);
            for (const QRectF &box : boxes)
                overlapping |= box.intersects(outline.boundingRect());
            boxes << outline.boundingRect();
            QImage single(AreaWidth, AreaHeight, QImage::Format_RGB32);
            single.fill(Qt::white);
            QPainter painter(&single);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.translate(pivot);
            painter.rotate(-degrees);
            painter.fillPath(outline, Qt::black);
            painter.end();
            for (int y = 0; y < AreaHeight; ++y)
                for (int x = 0; x < AreaWidth; ++x)
                    if (IsDark(single.pixel(x, y)))
                        singles.setPixel(x, y, qRgb(0, 0, 0));
            ++glyphCount;
        }
    }
    QVERIFY2(glyphCount >= 2 && overlapping, "the fixture's glyphs do not overlap");

    Canvas canvas(AreaWidth, AreaHeight);
    LOGFONTA record = RotatedFontRecord(48);
    record.lfEscapement = int(degrees * 10);
    canvas.selectFont(CreateFontIndirect(record));
    textOutMade(canvas, pivot.x(), pivot.y(), text);
    const QImage &drawn = canvas.image();

    // Every pixel of any glyph's ink is ink; the union adds at most edge pixels next to them,
    // where two glyphs each cover part of a pixel.
    int ink = 0;
    for (int y = 1; y + 1 < AreaHeight; ++y)
        for (int x = 1; x + 1 < AreaWidth; ++x) {
            const bool single = IsDark(singles.pixel(x, y));
            ink += single;
            if (single && !IsDark(drawn.pixel(x, y)))
                QFAIL(qPrintable(QStringLiteral("hole at %1,%2").arg(x).arg(y)));
            if (!single && IsDark(drawn.pixel(x, y))) {
                bool nextToInk = false;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx)
                        nextToInk |= IsDark(singles.pixel(x + dx, y + dy));
                QVERIFY2(nextToInk, qPrintable(QStringLiteral("stray ink at %1,%2").arg(x).arg(y)));
            }
        }
    QVERIFY(ink > 200);
}

void TestTextInk::shouldDrawANewTextOrFontAfterAnotherAsOnAFreshPicture()
{
    const auto draw = [](Canvas &canvas, TextLayouts &layouts, const QString &text, int height,
                         int escapement) {
        LOGFONTA record = RotatedFontRecord(height);
        record.lfEscapement = escapement;
        canvas.selectFont(CreateFontIndirect(record));
        canvas.setBrushColor(Qt::white);
        canvas.rectangle(0, 0, canvas.width(), canvas.height());
        textOutMade(canvas, layouts, 300, 200, text);
    };
    Canvas reused(AreaWidth, AreaHeight);
    TextLayouts reusedLayouts;
    draw(reused, reusedLayouts, QStringLiteral("Привет"), 0, 450);
    draw(reused, reusedLayouts, QStringLiteral("Пока"), 0, 900);
    Canvas fresh(AreaWidth, AreaHeight);
    TextLayouts freshLayouts;
    draw(fresh, freshLayouts, QStringLiteral("Пока"), 0, 900);
    QCOMPARE(reused.image(), fresh.image());

    draw(reused, reusedLayouts, QStringLiteral("Пока"), 30, 900);
    Canvas freshLarger(AreaWidth, AreaHeight);
    TextLayouts freshLargerLayouts;
    draw(freshLarger, freshLargerLayouts, QStringLiteral("Пока"), 30, 900);
    QCOMPARE(reused.image(), freshLarger.image());
    QVERIFY(reused.image() != fresh.image());
}

QTEST_MAIN(TestTextInk)
#include "tst_textink.moc"
