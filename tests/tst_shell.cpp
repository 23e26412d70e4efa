#include "Shell.h"
#include "Unit1.h"
#include "Widgets.h"
#include "WindowTesting.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QTimer>
#include <QtTest>

#include <stdexcept>

class TestShell : public QObject {
    Q_OBJECT
public:
    explicit TestShell(TApplication &application)
        : m_application(application)
    {
    }

private slots:
    void init()
    {
        // An earlier test's close released it, as the program's close does.
        if (!RotatedFont)
            RotatedFont = std::make_unique<LOGFONTA>();
    }
    void shouldIgnoreTheCommandLine();
    void shouldExitWithZeroWhenTheWindowCloses();
    void shouldEndAtOnceWhenClosedDuringARun();
    void shouldShowAnEscapingExceptionAndExitWithOne_data();
    void shouldShowAnEscapingExceptionAndExitWithOne();

private:
    TApplication &m_application;
};

void TestShell::shouldIgnoreTheCommandLine()
{
    // main() below started the application with "-reverse -stylesheet /nonexistent".
    QCOMPARE(QApplication::arguments().size(), 1);
    QCOMPARE(QApplication::layoutDirection(), Qt::LeftToRight);
    QCOMPARE(m_application.styleSheet(), QString());
}

void TestShell::shouldExitWithZeroWhenTheWindowCloses()
{
    QString title;
    bool caption = false;
    QTimer::singleShot(100, [&] {
        QVERIFY(Main);
        title = QApplication::applicationName();
        caption = Main->windowTitle().isEmpty() && Main->isVisible();
        Main->close();
    });
    QCOMPARE(RunProgram(m_application), 0);
    QCOMPARE(title, QStringLiteral("Вращение текста относительно точки"));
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
            ticksBeforeClose = RotationRun.SweptDegrees / RotationStep;
            Main->close();
        });
    });
    QCOMPARE(RunProgram(m_application), 0);
    QVERIFY(ticksBeforeClose > 0);
    QCOMPARE(RotationRun.SweptDegrees / RotationStep, ticksBeforeClose);
    QVERIFY(!RotationRun.RunComplete());
}

void TestShell::shouldShowAnEscapingExceptionAndExitWithOne_data()
{
    QTest::addColumn<bool>("standard");
    QTest::addColumn<QString>("shown");
    QTest::newRow("standard exception") << true << "что-то сломалось";
    QTest::newRow("any other thrown object") << false << "";
}

void TestShell::shouldShowAnEscapingExceptionAndExitWithOne()
{
    QFETCH(bool, standard);
    QFETCH(QString, shown);
    BoxAnswerer box;
    QTimer::singleShot(100, [standard] {
        // Thrown from a handler of an event the loop delivers.
        QTimer::singleShot(0, Main, [standard] {
            if (standard)
                throw std::runtime_error("что-то сломалось");
            throw 42;
        });
    });
    QCOMPARE(RunProgram(m_application), 1);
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
    char *given[] = {argv[0], reverse, styleSheet, missing, nullptr};
    QtCommandLine commandLine(4, given);
    TApplication application(commandLine.argc(), commandLine.argv());
    TestShell test(application);
    return QTest::qExec(&test);
}

#include "tst_shell.moc"
