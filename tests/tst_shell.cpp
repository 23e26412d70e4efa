/*
 * Checks the program from the outside, by running it whole: its command line, icon, titles, texts
 * and exit codes. main builds a single application from made-up arguments, and the tests that need
 * a window call RunProgram on it again and again. Such a test first sets a timer, which fires
 * inside RunProgram's event loop, acts on the window through the global Main and closes it or
 * makes something throw. What the timer saw is kept in locals and compared after RunProgram
 * returns, when Main is null again.
 */
#include "Shell.h"
#include "ToolkitTexts.h"
#include "Unit1.h"
#include "Widgets.h"
#include "WindowTesting.h"

#include <QAbstractButton>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QTimer>
#include <QTranslator>
#include <QWindow>
#include <QtTest>

#include <functional>
#include <memory>

#include <stdexcept>

class TestShell : public QObject {
    Q_OBJECT
public:
    explicit TestShell(TApplication &application)
        : m_application(application)
    {
    }

private slots:
    // Qt Test calls this before each test function and each data row, so every run of the program
    // finds a font record in place.
    void init()
    {
        // An earlier test's close released it, as the program's close does.
        if (!RotatedFont)
            RotatedFont = std::make_unique<LOGFONTA>();
    }
    void shouldIgnoreTheCommandLine();
    void shouldReadTheWindowIconAsEveryReaderWould();
    void shouldShowQtsOwnTextsInRussian();
    void shouldTitleUntitledWindowsWithTheProgramsTitle();
    void shouldExitWithZeroWhenTheWindowCloses();
    void shouldEndAtOnceWhenClosedDuringARun();
    void shouldShowAnEscapingExceptionAndExitWithOne_data();
    void shouldShowAnEscapingExceptionAndExitWithOne();

private:
    // Owned by main, which keeps it alive past the last test. A process can hold one QApplication
    // at a time, so all runs share it.
    TApplication &m_application;
};

void TestShell::shouldIgnoreTheCommandLine()
{
    // main() below started the application with "-reverse -stylesheet /nonexistent".
    QCOMPARE(QApplication::arguments().size(), 1);
    // Qt removes the options it obeys from the arguments, so a count of 1 would also come out had
    // it acted on them. The direction and the style sheet tell the two cases apart.
    QCOMPARE(QApplication::layoutDirection(), Qt::LeftToRight);
    QCOMPARE(m_application.styleSheet(), QString());
}

void TestShell::shouldReadTheWindowIconAsEveryReaderWould()
{
    // The program's own icon, a 16-colour PNG, against Qt's reader left to find the format.
    const QString file = QStringLiteral(":/text-rotation.png");
    // Images of different formats compare unequal even with the same pixels, so both sides are
    // brought to ARGB32.
    const QImage expected = QImage(file).convertToFormat(QImage::Format_ARGB32);
    QVERIFY(!expected.isNull());
    const QIcon icon = ReadPngIcon(file);
    QCOMPARE(icon.availableSizes(), QList<QSize>{expected.size()});
    QCOMPARE(icon.pixmap(expected.size()).toImage().convertToFormat(QImage::Format_ARGB32),
             expected);
    QVERIFY(ReadPngIcon(QStringLiteral(":/no-such-icon.png")).isNull());
}

void TestShell::shouldShowQtsOwnTextsInRussian()
{
    // main() below made the application as the program does, whatever the locale of the test.
    const QStringList texts = contextMenuTexts();
    QVERIFY2(allCyrillic(texts), qPrintable(texts.join(u'|')));

    QMessageBox box(QMessageBox::Critical, QString(), QStringLiteral("текст"),
                    QMessageBox::Ok | QMessageBox::Cancel);
    QVERIFY(isCyrillic(box.button(QMessageBox::Cancel)->text()));
    // Qt's Russian catalogue keeps "OK" in Latin letters: the button shows that entry.
    QTranslator catalogue;
    QVERIFY(catalogue.load(QStringLiteral("qtbase_ru.qm"),
                           QLibraryInfo::path(QLibraryInfo::TranslationsPath)));
    // The catalogue is only looked up here, not installed. A missing entry gives a null string,
    // which the next check rules out before the button is compared with it.
    const QString ok = catalogue.translate("QPlatformTheme", "OK");
    QVERIFY(!ok.isNull());
    QCOMPARE(box.button(QMessageBox::Ok)->text(), ok);
}

void TestShell::shouldTitleUntitledWindowsWithTheProgramsTitle()
{
    const QString programTitle = QString::fromUtf8(ProgramTitle);
    QString shownUntitled;
    QString boxShown;
    // Neither empty nor a real caption, so the comparison with an empty string below fails if the
    // inner timer never got to read the box.
    QString boxCaption = QStringLiteral("unset");
    QString shownAfterFrame;
    QTimer::singleShot(100, [&] {
        // The widget's own title must be empty while the native window still shows one. Otherwise
        // this stays empty and the comparison below fails.
        shownUntitled = Main->windowTitle().isEmpty() ? Main->windowHandle()->title() : QString();
        // Started before LabelClick puts the box up, so that it is already counting and fires
        // while the box is the active modal widget.
        QTimer::singleShot(100, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            QVERIFY(box);
            boxShown = box->windowHandle()->title();
            boxCaption = box->windowTitle();
            box->button(QMessageBox::Ok)->click();
            Main->Edit->setText(QStringLiteral("Привет"));
            Main->ImageMouseDown(Qt::LeftButton, {}, 100, 50);
            // Long enough for the first frame and short enough to come before the second, since
            // the caption expected below is that of 360 degrees, where the run begins.
            QTimer::singleShot(150, [&] {
                shownAfterFrame = Main->windowHandle()->title();
                Main->close();
            });
        });
        Main->LabelClick();
    });
    QCOMPARE(RunProgram(m_application), 0);
    QCOMPARE(shownUntitled, programTitle);
    QCOMPARE(boxShown, programTitle);
    QCOMPARE(boxCaption, QString());
    QCOMPARE(shownAfterFrame, QStringLiteral("X: 100; Y: 50 | 360 градусов"));
}

void TestShell::shouldExitWithZeroWhenTheWindowCloses()
{
    QString name;
    QString desktopName;
    bool caption = false;
    // Read while the window is up: by the time RunProgram returns, Main is null.
    QTimer::singleShot(100, [&] {
        QVERIFY(Main);
        name = QApplication::applicationName();
        desktopName = QGuiApplication::desktopFileName();
        caption = Main->windowTitle().isEmpty() && Main->isVisible();
        Main->close();
    });
    QCOMPARE(RunProgram(m_application), 0);
    QCOMPARE(name, QStringLiteral("text-rotation"));
    QCOMPARE(desktopName, QStringLiteral("text-rotation"));
    QVERIFY(QGuiApplication::applicationDisplayName() ==
            name); // none set: nothing is appended to titles
    QVERIFY(caption);
    QVERIFY(!Main);
    QVERIFY(!RotatedFont);
}

void TestShell::shouldEndAtOnceWhenClosedDuringARun()
{
    int ticksBeforeClose = 0;
    QTimer::singleShot(100, [&] {
        Main->Edit->setText(QStringLiteral("Привет"));
        Main->ImageMouseDown(Qt::LeftButton, {}, 100, 50);
        QTimer::singleShot(450, [&] {
            // Steps taken so far: the degrees swept over the degrees of one step.
            ticksBeforeClose = RotationRun.SweptDegrees / RotationStep;
            Main->close();
        });
    });
    QCOMPARE(RunProgram(m_application), 0);
    QVERIFY(ticksBeforeClose > 0);
    // RotationRun is global and outlives the window, so a tick after the close would show here as
    // a greater count. The check after it makes sure that the run was cut short, not finished.
    QCOMPARE(RotationRun.SweptDegrees / RotationStep, ticksBeforeClose);
    QVERIFY(!RotationRun.RunComplete());
}

namespace {

// What a row does once the window is up, to make something throw.
using Provocation = std::function<void()>;

// Thrown from a handler of an event the loop delivers.
Provocation throwingFromAHandler(bool standard)
{
    // Main is read when the provocation runs, not when the row is made, as no window exists then.
    // The second throw is an int, outside std::exception, so it has no message and its row expects
    // an empty text.
    return [standard] {
        QTimer::singleShot(0, Main, [standard] {
            if (standard)
                throw std::runtime_error("что-то сломалось");
            throw 42;
        });
    };
}

} // namespace

// Test data cells are stored as QVariant, which needs both types known to the meta-type system.
// The macro specializes a Qt template and so has to stand outside any namespace.
Q_DECLARE_METATYPE(Provocation)
Q_DECLARE_METATYPE(TextLayouts::LayOut)

void TestShell::shouldShowAnEscapingExceptionAndExitWithOne_data()
{
    QTest::addColumn<Provocation>("provocation");
    QTest::addColumn<TextLayouts::LayOut>("layOut");
    QTest::addColumn<QString>("shown");
    QTest::newRow("standard exception")
        << throwingFromAHandler(true) << TextLayouts::LayOut(LayOutText) << "что-то сломалось";
    QTest::newRow("any other thrown object")
        << throwingFromAHandler(false) << TextLayouts::LayOut(LayOutText) << "";
    // Thrown on a layout thread, handed to the window with the ink it was to make and
    // rethrown there: the same box, the same exit code.
    const Provocation typeAndClick = [] {
        Main->Edit->setText(QStringLiteral("Привет"));
        Main->ImageMouseDown(Qt::LeftButton, {}, 100, 50);
    };
    // The return type is spelled out because a body that only throws would be deduced as void,
    // which does not convert to LayOut.
    const TextLayouts::LayOut failing = [](const InkKey &) -> std::unique_ptr<const LaidOutText> {
        throw std::runtime_error("раскладка не удалась");
    };
    QTest::newRow("thrown on a layout thread") << typeAndClick << failing << "раскладка не удалась";
}

void TestShell::shouldShowAnEscapingExceptionAndExitWithOne()
{
    QFETCH(Provocation, provocation);
    QFETCH(TextLayouts::LayOut, layOut);
    QFETCH(QString, shown);
    // In place before the program runs, so that the box is answered and counted while RunProgram
    // is still going.
    BoxAnswerer box;
    QTimer::singleShot(100, provocation);
    QCOMPARE(RunProgram(m_application, layOut), 1);
    QCOMPARE(box.count(), 1);
    QCOMPARE(box.text(), shown);
    QCOMPARE(box.icon(), QMessageBox::Critical);
    QVERIFY(!Main);
}

int main(int, char **argv)
{
    char reverse[] = "-reverse";
    char styleSheet[] = "-stylesheet";
    char missing[] = "/nonexistent";
    // Laid out as a real argv: four arguments, then a null pointer that the count leaves out.
    char *given[] = {argv[0], reverse, styleSheet, missing, nullptr};
    // Declared before the application so that it is destroyed after it: QApplication keeps
    // referring to the argc and argv it was given.
    QtCommandLine commandLine(4, given);
    TApplication application(commandLine.argc(), commandLine.argv());
    TestShell test(application);
    // Called without arguments, so options given to the test executable have no effect.
    return QTest::qExec(&test);
}

#include "tst_shell.moc"
