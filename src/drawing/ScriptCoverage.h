#pragma once

#include <QChar>
#include <QList>
#include <QLoggingCategory>
#include <QStringList>

class QFont;

// The program's notes on fonts, off unless asked for:
// QT_LOGGING_RULES="text-rotation.fonts.debug=true".
Q_DECLARE_LOGGING_CATEGORY(FontsLog)

// A script whose letters installed fonts have, and that a font draws as empty boxes all the
// same: Qt refuses a font for a script that wants OpenType tables the font lacks.
struct ScriptWithoutGlyphs {
    QChar::Script script;
    QString sample;       // its first letters
    QStringList families; // the installed ones that have some of them
};

/* Every script, by its first few letters, that `font` (with Qt's fallback fonts) draws in part
   as empty boxes although an installed font has those letters. */
QList<ScriptWithoutGlyphs> ScriptsWithoutGlyphs(const QFont &font);

/* When FontsLog's debug messages are on: one line for each of ScriptsWithoutGlyphs(font), or one
   saying there is none. */
void LogScriptsWithoutGlyphs(const QFont &font);
