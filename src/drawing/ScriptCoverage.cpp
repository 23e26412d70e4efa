#include "ScriptCoverage.h"

#include <QFont>
#include <QFontDatabase>
#include <QGlyphRun>
#include <QImage>
#include <QMap>
#include <QRawFont>
#include <QTextLayout>

#include <algorithm>

Q_LOGGING_CATEGORY(FontsLog, "text-rotation.fonts", QtInfoMsg)

namespace {

constexpr int SampleLetters = 4;

bool isLetter(char32_t c)
{
    switch (QChar::category(c)) {
    case QChar::Letter_Uppercase:
    case QChar::Letter_Lowercase:
    case QChar::Letter_Titlecase:
    case QChar::Letter_Other:
        return true;
    default:
        return false;
    }
}

// The first few letters of every script, in code point order.
QMap<QChar::Script, QString> scriptSamples()
{
    QMap<QChar::Script, QString> samples;
    QMap<QChar::Script, int> counts;
    for (char32_t c = 0; c <= QChar::LastValidCodePoint; ++c) {
        const auto script = QChar::Script(QChar::script(c));
        if (script <= QChar::Script_Common || !isLetter(c) || counts[script] == SampleLetters)
            continue;
        samples[script] += QString::fromUcs4(&c, 1);
        ++counts[script];
    }
    return samples;
}

// Whether `text` in `font` is drawn, in part, as the empty box of a font without its letter, or
// from the stand-in Qt draws boxes from where no font matches at all (it has no character map).
bool drawnAsBoxes(const QString &text, const QFont &font)
{
    QImage device(1, 1, QImage::Format_RGB32);
    QTextLayout layout(text, font, &device);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    for (const QGlyphRun &run : layout.glyphRuns()) {
        const QList<quint32> glyphs = run.glyphIndexes();
        if (run.rawFont().fontTable("cmap").isEmpty() ||
            std::find(glyphs.begin(), glyphs.end(), 0) != glyphs.end())
            return true;
    }
    return false;
}

// Every installed family's font as loaded for no script in particular, where Qt refuses none.
QMap<QString, QRawFont> installedFonts()
{
    QMap<QString, QRawFont> fonts;
    for (const QString &family : QFontDatabase::families())
        fonts.insert(family, QRawFont::fromFont(QFont(family)));
    return fonts;
}

QStringList familiesWithAnyOf(const QString &letters, const QMap<QString, QRawFont> &fonts)
{
    QStringList having;
    const QList<uint> characters = letters.toUcs4();
    for (auto font = fonts.begin(); font != fonts.end(); ++font)
        if (std::any_of(characters.begin(), characters.end(),
                        [&](uint c) { return font->supportsCharacter(char32_t(c)); }))
            having << font.key();
    return having;
}

} // namespace

QList<ScriptWithoutGlyphs> ScriptsWithoutGlyphs(const QFont &font)
{
    QList<ScriptWithoutGlyphs> without;
    QMap<QString, QRawFont> fonts; // loaded once a script needs them
    const QMap<QChar::Script, QString> samples = scriptSamples();
    for (auto sample = samples.begin(); sample != samples.end(); ++sample) {
        if (!drawnAsBoxes(*sample, font))
            continue;
        if (fonts.isEmpty())
            fonts = installedFonts();
        const QStringList having = familiesWithAnyOf(*sample, fonts);
        if (!having.isEmpty())
            without.append({sample.key(), *sample, having});
    }
    return without;
}

void LogScriptsWithoutGlyphs(const QFont &font)
{
    if (!FontsLog().isDebugEnabled())
        return; // the search loads a font for every script
    const QList<ScriptWithoutGlyphs> without = ScriptsWithoutGlyphs(font);
    for (const ScriptWithoutGlyphs &script : without)
        qCDebug(FontsLog).noquote()
            << QStringLiteral("script %1 (%2, from U+%3): drawn as empty boxes, although %4 "
                              "installed: %5")
                   .arg(int(script.script))
                   .arg(script.sample)
                   .arg(QString::number(script.sample.toUcs4().constFirst(), 16)
                            .toUpper()
                            .rightJustified(4, QLatin1Char('0')))
                   .arg(script.families.size() == 1 ? QStringLiteral("a font that has it is")
                                                    : QStringLiteral("fonts that have it are"))
                   .arg(script.families.join(QStringLiteral(", ")));
    if (without.isEmpty())
        qCDebug(FontsLog) << "every script with installed fonts is drawn in its letters";
}
