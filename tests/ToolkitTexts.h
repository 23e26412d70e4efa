#pragma once

// Reading back the toolkit's own texts, to tell which language they are in.

#include <QLineEdit>
#include <QMenu>
#include <QStringList>

#include <algorithm>
#include <memory>

/* The texts of a text box's standard context menu, separators left out. */
inline QStringList contextMenuTexts()
{
    QLineEdit edit;
    edit.setText(QStringLiteral("abc"));
    std::unique_ptr<QMenu> menu(edit.createStandardContextMenu());
    QStringList texts;
    for (const QAction *action : menu->actions()) {
        if (!action->isSeparator())
            texts << action->text();
    }
    return texts;
}

inline bool isCyrillic(const QString &text)
{
    return std::any_of(text.begin(), text.end(),
                       [](QChar c) { return c.script() == QChar::Script_Cyrillic; });
}

/* At least one text, and every one of them with Cyrillic letters. */
inline bool allCyrillic(const QStringList &texts)
{
    return !texts.isEmpty() && std::all_of(texts.begin(), texts.end(), isCyrillic);
}
