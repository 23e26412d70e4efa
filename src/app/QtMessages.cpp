#include "QtMessages.h"

#include <QRegularExpression>
#include <QString>

namespace {

QtMessageHandler previousHandler = nullptr;

void filterMessage(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    if (!IsMissingOpenTypeNote(type, context.category, text))
        previousHandler(type, context, text);
}

} // namespace

// Qt's font database warns each time a fallback font it tries for a script has no OpenType
// tables for it; it then takes the next font, and where none is left the letters are empty
// boxes (Thaana's one font has no such tables), which the fonts' debug notes name once at start
// (ScriptCoverage.h). Texts that meet many scripts print hundreds of these lines. A logging
// rule cannot single the note out: it is a plain warning, and its category is shared by every
// other one.
bool IsMissingOpenTypeNote(QtMsgType type, const char *category, const QString &text)
{
    static const QRegularExpression note(
        QStringLiteral(R"(\A {0,2}OpenType support missing for ".*", script -?\d+\z)"),
        QRegularExpression::DotMatchesEverythingOption);
    const bool defaultCategory = !category || qstrcmp(category, "default") == 0;
    return type == QtWarningMsg && defaultCategory && note.match(text).hasMatch();
}

void InstallQtMessageFilter()
{
    if (previousHandler)
        return; // a second filter would hand messages to itself
    // Qt hands back its default handler when none was installed, so there is always one to call.
    previousHandler = qInstallMessageHandler(filterMessage);
}
