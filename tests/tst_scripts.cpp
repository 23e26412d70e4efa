#include "Canvas.h"
#include "FontMatch.h"
#include "Frame.h"
#include "FrameInks.h"
#include "LogFont.h"
#include "ScriptCoverage.h"

#include <QFontDatabase>
#include <QGlyphRun>
#include <QGuiApplication>
#include <QPainterPath>
#include <QRawFont>
#include <QTextLayout>
#include <QtTest>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

constexpr int AreaWidth = 688;
constexpr int AreaHeight = 407;
// No font has this character (the last one of the last private-use plane).
const QString Unsupported = QString::fromUcs4(U"\U0010FFFD");

LOGFONTA completedRecord()
{
    LOGFONTA record{};
    record.lfWeight = 400;
    std::strcpy(record.lfFaceName, "Courier New Cyr");
    return record;
}

// What the text is laid out in, glyph by glyph, with a frame's font.
struct Glyphs {
    QStringList families; // of each run, in order
    int notdef = 0;       // glyph index 0: the font's empty box, drawn where no font has the letter
    int withoutOutline = 0;
    int total = 0;
};

Glyphs layOut(const QString &text, const QFont &font)
{
    QImage device(1, 1, QImage::Format_RGB32);
    QTextLayout layout(text, font, &device);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    Glyphs glyphs;
    for (const QGlyphRun &run : layout.lineAt(0).glyphRuns()) {
        const QRawFont rawFont = run.rawFont();
        // Where no font at all matches, Qt draws boxes from a stand-in without font tables.
        const bool standIn = rawFont.fontTable("cmap").isEmpty();
        glyphs.families << (standIn ? QStringLiteral("(no font)") : rawFont.familyName());
        for (const quint32 index : run.glyphIndexes()) {
            ++glyphs.total;
            glyphs.notdef += standIn || index == 0;
            glyphs.withoutOutline += rawFont.pathForGlyph(index).isEmpty();
        }
    }
    return glyphs;
}

int inkPixels(const Canvas &canvas)
{
    int ink = 0;
    for (int y = 1; y < canvas.height() - 1; ++y)
        for (int x = 1; x < canvas.width() - 1; ++x) {
            const QRgb p = canvas.image().pixel(x, y);
            ink += qGray(p) < 128 && qRed(p) < 200;
        }
    return ink;
}

} // namespace

class TestScripts : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void shouldTellAMissingLetterByItsEmptyBoxGlyph();
    void shouldDrawEveryScriptFromAFontThatHasIt_data();
    void shouldDrawEveryScriptFromAFontThatHasIt();
    void shouldFindTheScriptsQtDrawsAsBoxesDespiteTheirFonts_data();
    void shouldFindTheScriptsQtDrawsAsBoxesDespiteTheirFonts();
    void shouldNameThemOnceWhenAskedTo();

private:
    QList<ScriptWithoutGlyphs> m_withoutGlyphs;
};

// The faces the rotated text falls back to for these scripts. Without them the test would
// pass or fail on whatever else the machine has.
void TestScripts::initTestCase()
{
    const QStringList families = QFontDatabase::families();
    const struct {
        const char *family;
        const char *package;
    } needed[] = {{"Noto Sans CJK SC", "fonts-noto-cjk"},
                  {"Noto Sans Devanagari", "fonts-noto-core"},
                  {"Noto Sans Thai", "fonts-noto-core"},
                  {"Noto Sans Thaana", "fonts-noto-core"}};
    for (const auto &face : needed)
        if (!families.contains(QLatin1String(face.family)))
            QFAIL(qPrintable(QStringLiteral("the font \"%1\" is missing: install %2")
                                 .arg(QLatin1String(face.family), QLatin1String(face.package))));
    m_withoutGlyphs = ScriptsWithoutGlyphs(FontFromRecord(completedRecord()));
}

void TestScripts::shouldTellAMissingLetterByItsEmptyBoxGlyph()
{
    Canvas canvas(AreaWidth, AreaHeight);
    canvas.selectFont(CreateFontIndirect(completedRecord()));
    const Glyphs glyphs = layOut(QStringLiteral("Да") + Unsupported, canvas.selectedFont()->font());
    QCOMPARE(glyphs.total, 3);
    QCOMPARE(glyphs.notdef, 1);
}

void TestScripts::shouldDrawEveryScriptFromAFontThatHasIt_data()
{
    QTest::addColumn<QString>("text");
    // Each a family the text must in part be drawn from: fontconfig (Linux) picks by the
    // text's language, Windows' fallback by its writing system alone, taking the first face
    // that has it (under Wine, from the same Noto fonts).
    QTest::addColumn<QStringList>("fontconfigFamilies");
    QTest::addColumn<QStringList>("windowsFamilies");

    QTest::newRow("Chinese") << QStringLiteral("你好世界") << QStringList{"Noto Sans CJK"}
                             << QStringList{"Noto Sans CJK"};
    QTest::newRow("Japanese") << QStringLiteral("こんにちは") << QStringList{"CJK JP"}
                              << QStringList{"Noto Sans CJK"};
    QTest::newRow("Hangul") << QStringLiteral("안녕하세요") << QStringList{"CJK KR"}
                            << QStringList{"Noto Sans CJK"};
    QTest::newRow("Devanagari") << QStringLiteral("नमस्ते") << QStringList{"Noto Sans Devanagari"}
                                << QStringList{"Noto Sans Devanagari"};
    QTest::newRow("Thai") << QStringLiteral("สวัสดีชาวโลก") << QStringList{"Noto Sans Thai"}
                          << QStringList{"Thai"};
    QTest::newRow("Arabic") << QStringLiteral("مرحبا") << QStringList{} << QStringList{};
    QTest::newRow("Hebrew") << QStringLiteral("שלום") << QStringList{} << QStringList{};
    // One text, each letter from the first font that has it.
    QTest::newRow("mixed") << QStringLiteral("Текст你好नमस्तेสวัสดี")
                           << QStringList{"Liberation Mono", "Noto Sans CJK",
                                          "Noto Sans Devanagari", "Noto Sans Thai"}
                           << QStringList{"Liberation Mono", "Noto Sans CJK",
                                          "Noto Sans Devanagari", "Thai"};
}

void TestScripts::shouldDrawEveryScriptFromAFontThatHasIt()
{
    QFETCH(QString, text);
    QFETCH(QStringList, fontconfigFamilies);
    QFETCH(QStringList, windowsFamilies);
    const QStringList families =
        QGuiApplication::platformName() == u"windows" ? windowsFamilies : fontconfigFamilies;

    LOGFONTA record = completedRecord();
    TRotationRun run;
    run.StartRun(300, 200, false);
    for (int tick = 0; tick < 4; ++tick)
        run.AdvanceRun(false); // 320 degrees: turned, not level
    Canvas canvas(AreaWidth, AreaHeight);
    paintFrame(canvas, record, run, text);

    const Glyphs glyphs = layOut(text, canvas.selectedFont()->font());
    const QString runs = glyphs.families.join(QStringLiteral(", "));
    QVERIFY2(glyphs.total > 0, qPrintable(runs));
    QVERIFY2(glyphs.notdef == 0, qPrintable(QStringLiteral("%1 of %2 glyphs are empty boxes (%3)")
                                                .arg(glyphs.notdef)
                                                .arg(glyphs.total)
                                                .arg(runs)));
    QVERIFY2(glyphs.withoutOutline == 0, qPrintable(runs));
    for (const QString &family : families)
        QVERIFY2(std::any_of(glyphs.families.begin(), glyphs.families.end(),
                             [&](const QString &f) { return f.contains(family); }),
                 qPrintable(QStringLiteral("no glyph from %1: %2").arg(family, runs)));

    // The frame shows the text: ink, within reach of the pivot.
    const int ink = inkPixels(canvas);
    QVERIFY2(ink >= 10 * glyphs.total, qPrintable(QString::number(ink)));
    for (int y = 1; y < canvas.height() - 1; ++y)
        for (int x = 1; x < canvas.width() - 1; ++x)
            if (qGray(canvas.image().pixel(x, y)) < 128 && std::hypot(x - 300, y - 200) > 400)
                QFAIL(qPrintable(QStringLiteral("ink far from the pivot at %1,%2").arg(x).arg(y)));
}

void TestScripts::shouldFindTheScriptsQtDrawsAsBoxesDespiteTheirFonts_data()
{
    QTest::addColumn<int>("script");
    QTest::addColumn<QString>("refusedFamily"); // empty where the script is drawn
    // Qt 6.4 takes a font for Thaana only with OpenType substitutions for it, and the one
    // installed font that has Thaana has none.
    QTest::newRow("Thaana") << int(QChar::Script_Thaana) << "Noto Sans Thaana";
    // Scripts Qt asks the same of, whose fonts have it.
    for (const auto &[name, script] : {std::pair{"Syriac", QChar::Script_Syriac},
                                       {"Devanagari", QChar::Script_Devanagari},
                                       {"Tamil", QChar::Script_Tamil},
                                       {"Sinhala", QChar::Script_Sinhala},
                                       {"Khmer", QChar::Script_Khmer},
                                       {"NKo", QChar::Script_Nko}})
        QTest::newRow(name) << int(script) << "";
    QTest::newRow("Cyrillic") << int(QChar::Script_Cyrillic) << "";
    QTest::newRow("Han") << int(QChar::Script_Han) << "";
    // No installed font has the script: it is not a font Qt refuses.
    QTest::newRow("Chorasmian, no font has it") << int(QChar::Script_Chorasmian) << "";
}

void TestScripts::shouldFindTheScriptsQtDrawsAsBoxesDespiteTheirFonts()
{
    QFETCH(int, script);
    QFETCH(QString, refusedFamily);
    const auto found =
        std::find_if(m_withoutGlyphs.begin(), m_withoutGlyphs.end(),
                     [&](const ScriptWithoutGlyphs &s) { return s.script == script; });
    if (refusedFamily.isEmpty()) {
        if (found != m_withoutGlyphs.end())
            QFAIL(qPrintable(found->families.join(u',')));
        return;
    }
    QVERIFY(found != m_withoutGlyphs.end());
    QVERIFY2(found->families.contains(refusedFamily), qPrintable(found->families.join(u',')));
    QVERIFY(std::all_of(found->sample.begin(), found->sample.end(),
                        [&](QChar c) { return c.script() == script; }));
    // What the frames draw of it is the empty box.
    const Glyphs glyphs = layOut(found->sample, FontFromRecord(completedRecord()));
    QVERIFY(glyphs.notdef > 0);
}

namespace {

// The font log's lines, kept by the handler below.
QStringList FontLines;
QtMessageHandler OtherMessages = nullptr;

void keepFontLines(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type == QtDebugMsg && context.category &&
        std::strcmp(context.category, "text-rotation.fonts") == 0)
        FontLines << message;
    else if (OtherMessages)
        OtherMessages(type, context, message);
}

} // namespace

void TestScripts::shouldNameThemOnceWhenAskedTo()
{
    QLoggingCategory::setFilterRules(QStringLiteral("text-rotation.fonts.debug=true"));
    FontLines.clear();
    OtherMessages = qInstallMessageHandler(keepFontLines);
    const auto off = qScopeGuard([] {
        qInstallMessageHandler(OtherMessages);
        QLoggingCategory::setFilterRules(QString());
    });
    LogScriptsWithoutGlyphs(FontFromRecord(completedRecord()));
    // Each line cut to its script and families, so that the whole log is compared at once: a
    // line twice, or one too many, fails as surely as one missing.
    const QRegularExpression scriptLine(QStringLiteral("^script (\\d+) \\(.*: (.*)$"));
    QStringList told;
    for (const QString &line : std::as_const(FontLines)) {
        const QRegularExpressionMatch match = scriptLine.match(line);
        told << (match.hasMatch()
                     ? QStringLiteral("%1: %2").arg(match.captured(1), match.captured(2))
                     : line);
    }
    QStringList expected;
    for (const ScriptWithoutGlyphs &script : std::as_const(m_withoutGlyphs))
        expected
            << QStringLiteral("%1: %2").arg(int(script.script)).arg(script.families.join(u", "));
    if (m_withoutGlyphs.isEmpty())
        expected << QStringLiteral("every script with installed fonts is drawn in its letters");
    QCOMPARE(told, expected);
}

QTEST_MAIN(TestScripts)
#include "tst_scripts.moc"
