#include "Canvas.h"
#include "FontMatch.h"
#include "LogFont.h"
#include "LongTexts.h"
#include "TextInk.h"

#include <QGlyphRun>
#include <QPainter>
#include <QRawFont>
#include <QTextLayout>
#include <QtTest>

#include <cmath>
#include <cstring>

namespace {

constexpr int AreaWidth = 688;
constexpr int AreaHeight = 407;

QFont faceAt(int pixelSize)
{
    LOGFONTA record{};
    record.lfWeight = 400;
    record.lfHeight = pixelSize;
    std::strcpy(record.lfFaceName, "Courier New Cyr");
    return FontFromRecord(record);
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

qreal reachFrom(QPoint pivot)
{
    const qreal dx = std::max(std::abs(qreal(pivot.x())), std::abs(qreal(AreaWidth) - pivot.x()));
    const qreal dy = std::max(std::abs(qreal(pivot.y())), std::abs(qreal(AreaHeight) - pivot.y()));
    return std::hypot(dx, dy);
}

// The ink as a frame draws it: a yellow cell, so that its size shows too.
QImage picture(const TextInk &ink, QPoint pivot, qreal degrees)
{
    QImage image(AreaWidth, AreaHeight, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(pivot);
    painter.rotate(-degrees);
    painter.fillRect(QRectF(QPointF(0, 0), ink.cell), Qt::yellow);
    for (const QPainterPath &glyphs : ink.glyphs)
        painter.fillPath(glyphs, Qt::black);
    return image;
}

int differingPixels(const QImage &a, const QImage &b)
{
    int differing = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            differing += std::abs(qRed(p) - qRed(q)) > 8 || std::abs(qGreen(p) - qGreen(q)) > 8 ||
                         std::abs(qBlue(p) - qBlue(q)) > 8;
        }
    return differing;
}

bool isDark(QRgb p)
{
    return qGray(p) < 128;
}

} // namespace

class TestTextInk : public QObject {
    Q_OBJECT
private slots:
    void init() { QTest::failOnWarning(QRegularExpression(QStringLiteral(".*"))); }
    void shouldDrawWhatCanReachThePictureAsTheWholeTextDoes_data();
    void shouldDrawWhatCanReachThePictureAsTheWholeTextDoes();
    void shouldPaintOverlappingGlyphsAsTheUnionOfTheirInks_data();
    void shouldPaintOverlappingGlyphsAsTheUnionOfTheirInks();
    void shouldDrawANewTextOrFontAfterAnotherAsOnAFreshPicture();
};

void TestTextInk::shouldDrawWhatCanReachThePictureAsTheWholeTextDoes_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("Latin") << repeated(QStringLiteral("Rotating text about a point "), LongestText);
    QTest::newRow("Arabic") << repeated(QStringLiteral("نص يدور حول نقطة "), LongestText);
    QTest::newRow("CJK") << repeated(QStringLiteral("文字が点の周りを回る。"), LongestText);
    QTest::newRow("Latin ending in CJK, a taller font")
        << repeated(QStringLiteral("Rotating text "), LongestText - 1) + QStringLiteral("文");
    QTest::newRow("Latin ending in Arabic")
        << repeated(QStringLiteral("Rotating text "), LongestText - 1) + QStringLiteral("ن");
    QTest::newRow("Arabic, then Latin")
        << QStringLiteral("نص ") + repeated(QStringLiteral("latin text "), LongestText - 3);
    QTest::newRow("mixed bidi") << repeated(QStringLiteral("Text נקודה 123 نص, "), LongestText);
    QTest::newRow("right-to-left with digits")
        << repeated(QStringLiteral("نص ١٢٣ 456, "), LongestText);
    // Laid out whole, a cluster longer than 4,096 units is split and its far part placed
    // apart, so the whole text is no reference beyond.
    QTest::newRow("a base and 4,000 marks") << QStringLiteral("a") + QString(4000, QChar(0x0301));
    QTest::newRow("a base and 4,000 alternating marks")
        << QStringLiteral("a") + repeated(QStringLiteral("\u0301\u0302"), 4000);
    QString manyMarks = QStringLiteral("a");
    for (int i = 0; i < 4000; ++i)
        manyMarks += QChar(0x0300 + i % 112);
    QTest::newRow("a base and 4,000 marks of 112 kinds") << manyMarks;
    QTest::newRow("a base and 4,000 marks in no order")
        << QStringLiteral("a") + shuffledMarks(4000);
    QTest::newRow("a base and 4,000 marks in no order, then Latin")
        << QStringLiteral("a") + shuffledMarks(4000) +
               repeated(QStringLiteral("Rotating text "), LongestText - 4001);
    QString heavyLetters;
    while (heavyLetters.size() + 1001 <= LongestText)
        heavyLetters += QChar(char16_t(u'a' + heavyLetters.size() % 26)) +
                        shuffledMarks(1000, quint32(heavyLetters.size()) + 1);
    QTest::newRow("letters under 1,000 marks each in no order") << heavyLetters;
    QTest::newRow("Latin, a long Arabic run, Latin")
        << QStringLiteral("abc ") + repeated(QStringLiteral("نص يدور "), 20000) +
               repeated(QStringLiteral(" latin"), LongestText - 20004);
    QTest::newRow("Arabic, a long Latin run, Arabic")
        << QStringLiteral("نص ") + repeated(QStringLiteral("latin text "), 20000) +
               repeated(QStringLiteral(" نص يدور"), LongestText - 20003);
    QTest::newRow("Arabic, then Latin with numbers")
        << QStringLiteral("نص ") + repeated(QStringLiteral("latin text 12 "), LongestText - 3);
    QTest::newRow("Latin, then Arabic with both kinds of digits")
        << QStringLiteral("abc ") + repeated(QStringLiteral("نص ١٢٣ 45 "), LongestText - 4);
    QTest::newRow("CJK with embedded Arabic")
        << repeated(QStringLiteral("文字が点の \u202Bنص يدور\u202C "), LongestText);
    QTest::newRow("Arabic with isolated CJK")
        << repeated(QStringLiteral("نص يدور \u2066文字が点の\u2069 "), LongestText);
    QTest::newRow("Arabic with isolates across line separators")
        << repeated(QStringLiteral("نص \u2067abc\u2028 def\u2069 نص "), LongestText);
    QTest::newRow("Latin with overrides")
        << repeated(QStringLiteral("abc \u202Edef\u202C ghi נקודה "), LongestText);
    // Thousands of glyphs within the reach, filled a stretch at a time.
    QString piles;
    for (int i = 0; i < LongestText; ++i)
        piles += i % 20 == 0 ? QChar(u'a') : QChar(0x0300 + i % 20);
    QTest::newRow("letters under piles of marks") << piles;
    QTest::newRow("line separators") << QString(LongestText, QChar::LineSeparator);
    QTest::newRow("a letter and line separators")
        << QStringLiteral("a") + QString(LongestText - 1, QChar::LineSeparator);
    QTest::newRow("short lines") << repeated(QStringLiteral("ab\u2028"), LongestText);
    QTest::newRow("lines of a mark") << repeated(QStringLiteral("\u0301\u2029"), LongestText);
    QTest::newRow("separators, then text")
        << QString(20000, QChar::LineSeparator) +
               repeated(QStringLiteral("text "), LongestText - 20000);
    QTest::newRow("emoji sequences") << repeated(
        QStringLiteral("👩‍👩‍👧‍👦👨🏽‍💻🏳️‍🌈"), LongestText);
    QTest::newRow("short") << QStringLiteral("Привет");
}

void TestTextInk::shouldDrawWhatCanReachThePictureAsTheWholeTextDoes()
{
    QFETCH(QString, text);
    const QFont font = faceAt(DefaultTextPixelSize);
    QImage device(AreaWidth, AreaHeight, QImage::Format_RGB32);
    for (const QPoint pivot : {QPoint(344, 203), QPoint(687, 406), QPoint(-40, 100)}) {
        const qreal reach = reachFrom(pivot);
        const TextInk part = LayOutTextInk(text, font, &device, reach, LayoutScope::Reachable);
        const TextInk whole = LayOutTextInk(text, font, &device, reach, LayoutScope::Whole);
        for (const qreal degrees : {0.0, 90.0, 145.0, 180.0, 329.0}) {
            const QImage expected = picture(whole, pivot, degrees);
            QCOMPARE(differingPixels(picture(part, pivot, degrees), expected), 0);
        }
    }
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
                    if (isDark(single.pixel(x, y)))
                        singles.setPixel(x, y, qRgb(0, 0, 0));
            ++glyphCount;
        }
    }
    QVERIFY2(glyphCount >= 2 && overlapping, "the fixture's glyphs do not overlap");

    Canvas canvas(AreaWidth, AreaHeight);
    LOGFONTA record{};
    record.lfWeight = 400;
    record.lfHeight = 48;
    record.lfEscapement = int(degrees * 10);
    std::strcpy(record.lfFaceName, "Courier New Cyr");
    canvas.selectFont(CreateFontIndirect(record));
    canvas.textOut(pivot.x(), pivot.y(), text);
    const QImage &drawn = canvas.image();

    // Every pixel of any glyph's ink is ink; the union adds at most edge pixels next to them,
    // where two glyphs each cover part of a pixel.
    int ink = 0;
    for (int y = 1; y + 1 < AreaHeight; ++y)
        for (int x = 1; x + 1 < AreaWidth; ++x) {
            const bool single = isDark(singles.pixel(x, y));
            ink += single;
            if (single && !isDark(drawn.pixel(x, y)))
                QFAIL(qPrintable(QStringLiteral("hole at %1,%2").arg(x).arg(y)));
            if (!single && isDark(drawn.pixel(x, y))) {
                bool nextToInk = false;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx)
                        nextToInk |= isDark(singles.pixel(x + dx, y + dy));
                QVERIFY2(nextToInk, qPrintable(QStringLiteral("stray ink at %1,%2").arg(x).arg(y)));
            }
        }
    QVERIFY(ink > 200);
}

void TestTextInk::shouldDrawANewTextOrFontAfterAnotherAsOnAFreshPicture()
{
    const auto draw = [](Canvas &canvas, const QString &text, int height, int escapement) {
        LOGFONTA record{};
        record.lfWeight = 400;
        record.lfHeight = height;
        record.lfEscapement = escapement;
        std::strcpy(record.lfFaceName, "Courier New Cyr");
        canvas.selectFont(CreateFontIndirect(record));
        canvas.setBrushColor(Qt::white);
        canvas.rectangle(0, 0, canvas.width(), canvas.height());
        canvas.textOut(300, 200, text);
    };
    Canvas reused(AreaWidth, AreaHeight);
    draw(reused, QStringLiteral("Привет"), 0, 450);
    draw(reused, QStringLiteral("Пока"), 0, 900);
    Canvas fresh(AreaWidth, AreaHeight);
    draw(fresh, QStringLiteral("Пока"), 0, 900);
    QCOMPARE(reused.image(), fresh.image());

    draw(reused, QStringLiteral("Пока"), 30, 900);
    Canvas freshLarger(AreaWidth, AreaHeight);
    draw(freshLarger, QStringLiteral("Пока"), 30, 900);
    QCOMPARE(reused.image(), freshLarger.image());
    QVERIFY(reused.image() != fresh.image());
}

QTEST_MAIN(TestTextInk)
#include "tst_textink.moc"
