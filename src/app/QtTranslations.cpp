#include "QtTranslations.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QTranslator>

bool InstallQtRussian(QTranslator &translator, const QString &directory)
{
    // qtbase holds the widgets' texts; qt_ru, where only that is shipped, takes it in. The exact
    // file is looked for, since QTranslator::load falls back to shorter, language-less names.
    for (const char *name : {"qtbase_ru.qm", "qt_ru.qm"}) {
        const QString file = QDir(directory).filePath(QLatin1String(name));
        if (QFileInfo(file).isFile() && translator.load(file))
            return QCoreApplication::installTranslator(&translator);
    }
    return false;
}

QString QtTranslationsDirectory()
{
    return QLibraryInfo::path(QLibraryInfo::TranslationsPath);
}
