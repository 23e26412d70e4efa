#include "ProbeChild.h"
#include "ProcessTesting.h"

#include <QtTest>

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace {

using namespace std::chrono_literals;

// What a probe's child holds of its parent.
struct THeld {
    bool standardError = false;    // its standard error is open
    bool parentsDescriptor = true; // a descriptor the parent opened is open
    int hungUpWrite = 0;           // errno of a write to a socket whose other end is closed
};

} // namespace

class TestProbeChild : public QObject {
    Q_OBJECT
private slots:
    void shouldHandBackTheLastAnswerAndEndTheChild_data();
    void shouldHandBackTheLastAnswerAndEndTheChild();
    void shouldAskWithNothingOfTheParentsButItsStandardStreams();
};

void TestProbeChild::shouldHandBackTheLastAnswerAndEndTheChild_data()
{
    QTest::addColumn<QList<int>>("told");
    QTest::addColumn<QString>("then"); // returns, crashes, hangs, or hangs up and hangs
    QTest::addColumn<int>("waitMs");   // how long its answers are waited for
    QTest::addColumn<bool>("answered");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("ended"); // whether its answers had ended by themselves
    const int forAMinute = 60000, briefly = 300;
    QTest::newRow("tells, then returns")
        << QList<int>{1, 2, 3} << "returns" << forAMinute << true << 3 << true;
    QTest::newRow("tells, then crashes")
        << QList<int>{5} << "crashes" << forAMinute << true << 5 << true;
    QTest::newRow("crashes at once")
        << QList<int>{} << "crashes" << forAMinute << false << 0 << true;
    QTest::newRow("tells, hangs up and hangs")
        << QList<int>{4} << "hangs up and hangs" << forAMinute << true << 4 << true;
    QTest::newRow("hangs") << QList<int>{} << "hangs" << briefly << false << 0 << false;
}

void TestProbeChild::shouldHandBackTheLastAnswerAndEndTheChild()
{
    QFETCH(QList<int>, told);
    QFETCH(QString, then);
    QFETCH(int, waitMs);
    QFETCH(bool, answered);
    QFETCH(int, answer);
    QFETCH(bool, ended);
    QVERIFY(HasNoChild());
    const std::string end = then.toStdString();
    TProbeChild<int> child([&](const TProbeChild<int>::TTell &tell) {
        for (const int each : told)
            tell(each);
        if (end == "crashes")
            std::abort();
        if (end == "hangs up and hangs")
            close_range(STDERR_FILENO + 1, ~0U, 0); // its pipe is all it has there
        if (end != "returns")
            for (;;)
                pause();
    });
    QVERIFY(child.Started());
    const std::optional<int> last =
        child.LastAnswerBy(std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs));
    QCOMPARE(last.has_value(), answered);
    QCOMPARE(last.value_or(0), answer);
    QCOMPARE(child.Ended(), ended);
    QVERIFY(HasNoChild());
}

void TestProbeChild::shouldAskWithNothingOfTheParentsButItsStandardStreams()
{
    const int parents = dup(STDERR_FILENO); // without close-on-exec, as an inherited one is
    QVERIFY(parents > STDERR_FILENO);
    TProbeChild<THeld> child([parents](const TProbeChild<THeld>::TTell &tell) {
        THeld held;
        held.standardError = fcntl(STDERR_FILENO, F_GETFD) != -1;
        held.parentsDescriptor = fcntl(parents, F_GETFD) != -1;
        int pair[2];
        if (socketpair(AF_UNIX, SOCK_STREAM, 0, pair) == 0) {
            close(pair[1]);
            const char byte = 0;
            held.hungUpWrite = write(pair[0], &byte, 1) < 0 ? errno : 0;
        }
        tell(held);
    });
    const std::optional<THeld> held = child.LastAnswerBy(std::chrono::steady_clock::now() + 60s);
    close(parents);
    QVERIFY(held.has_value());
    QVERIFY(held->standardError);
    QVERIFY(!held->parentsDescriptor);
    QCOMPARE(held->hungUpWrite, EPIPE); // not the end of the child
    QVERIFY(HasNoChild());
}

QTEST_APPLESS_MAIN(TestProbeChild)

#include "tst_probechild.moc"
