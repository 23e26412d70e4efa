#pragma once

#include <QString>

class QTranslator;

/* Loads Qt's own Russian texts (the standard menus, buttons and dialogs) from `directory` into
   `translator` and installs it. The whole interface is Russian, so the system's locale has no
   say. Returns false, installing nothing, when the translations are not there. */
bool InstallQtRussian(QTranslator &translator, const QString &directory);

/* Where this Qt keeps its own translations. */
QString QtTranslationsDirectory();
