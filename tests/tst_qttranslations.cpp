#include "QtTranslations.h"
#include "ToolkitTexts.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTranslator>
#include <QtTest>

class TestQtTranslations : public QObject {
    Q_OBJECT
private slots:
    void shouldStayEnglishWithoutRussianTranslations_data();
    void shouldStayEnglishWithoutRussianTranslations();
    void shouldSpeakRussianWithQtsOwnTranslations();
};

void TestQtTranslations::shouldStayEnglishWithoutRussianTranslations_data()
{
    QTest::addColumn<QStringList>("present"); // catalogues copied from Qt's own into the directory
    QTest::addColumn<bool>("exists");
    QTest::newRow("no directory") << QStringList() << false;
    QTest::newRow("empty directory") << QStringList() << true;
    QTest::newRow("other languages only") << QStringList{"qtbase_de.qm", "qtbase_fr.qm"} << true;
}

void TestQtTranslations::shouldStayEnglishWithoutRussianTranslations()
{
    QFETCH(QStringList, present);
    QFETCH(bool, exists);
    const QStringList english = contextMenuTexts();
    QVERIFY(!allCyrillic(english));

    QTemporaryDir parent;
    QVERIFY(parent.isValid());
    const QString directory = parent.filePath(QStringLiteral("translations"));
    if (exists)
        QVERIFY(QDir().mkdir(directory));
    for (const QString &name : present) {
        const QString source = QDir(QtTranslationsDirectory()).filePath(name);
        QVERIFY2(QFile::copy(source, QDir(directory).filePath(name)), qPrintable(source));
    }
    QTranslator translator;
    QVERIFY(!InstallQtRussian(translator, directory));
    QVERIFY(translator.isEmpty());
    QCOMPARE(contextMenuTexts(), english);
}

void TestQtTranslations::shouldSpeakRussianWithQtsOwnTranslations()
{
    const QStringList english = contextMenuTexts();
    QTranslator translator;
    QVERIFY2(InstallQtRussian(translator, QtTranslationsDirectory()),
             "Qt's Russian translations (qt6-translations-l10n) are not installed");
    QCOMPARE(translator.language(), QStringLiteral("ru_RU"));
    const QStringList russian = contextMenuTexts();
    QVERIFY2(allCyrillic(russian), qPrintable(russian.join(u'|')));
    QCOMPARE(russian.size(), english.size());
    QVERIFY(QCoreApplication::removeTranslator(&translator));
    QCOMPARE(contextMenuTexts(), english);
}

QTEST_MAIN(TestQtTranslations)

#include "tst_qttranslations.moc"
