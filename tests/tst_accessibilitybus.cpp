/*
 * Checks how the D-Bus addresses meant for Qt are chosen: which entries of an address list are
 * dropped, where the session bus is looked for, and what is decided from the answers the buses
 * gave. These table tests pass the environment, the socket check and the findings in as plain
 * values, so they depend on no running bus. Two more tests drive TBusProbe against socket
 * addresses, one where a listener never replies and one where nothing listens, and limit the time
 * it may take. No application object is needed, hence the appless main.
 */
#include "BusProbe.h"

#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <map>

namespace {

using namespace std::chrono_literals;

// Turns a word of the table into an answer. Whatever is not one of the three words tested for
// gives None, so a new answer needs its own branch here before a row can use it.
TBusAnswer answerNamed(const QString &name)
{
    if (name == u"answered")
        return TBusAnswer::Answered;
    if (name == u"silent")
        return TBusAnswer::Silent;
    return name == u"refused" ? TBusAnswer::Refused : TBusAnswer::None;
}

} // namespace

class TestAccessibilityBus : public QObject {
    Q_OBJECT
private slots:
    void shouldLeaveOutWhatRunsAProgramThroughPath_data();
    void shouldLeaveOutWhatRunsAProgramThroughPath();
    void shouldFindTheSessionBusAsLibdbusDoes_data();
    void shouldFindTheSessionBusAsLibdbusDoes();
    void shouldKeepFromQtWhatDoesNotAnswer_data();
    void shouldKeepFromQtWhatDoesNotAnswer();
    void shouldGiveUpOnABusThatNeverAnswers();
    void shouldTellARefusalAtOnce();
};

void TestAccessibilityBus::shouldLeaveOutWhatRunsAProgramThroughPath_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("kept");
    QTest::newRow("a socket") << "unix:path=/run/user/1000/bus"
                              << "unix:path=/run/user/1000/bus";
    QTest::newRow("tcp") << "tcp:host=localhost,port=4000"
                         << "tcp:host=localhost,port=4000";
    QTest::newRow("autolaunch") << "autolaunch:"
                                << "";
    // The separator goes with the dropped entry: what is left has no semicolon at its end.
    QTest::newRow("autolaunch after") << "unix:path=/a;autolaunch:"
                                      << "unix:path=/a";
    QTest::newRow("autolaunch before") << "autolaunch:scope=x;unix:abstract=/tmp/dbus-1"
                                       << "unix:abstract=/tmp/dbus-1";
    // A unixexec entry runs the program its path names. A bare name like this one would be
    // searched for in PATH, so the entry goes; an absolute path, as in the next row, involves no
    // search and stays.
    QTest::newRow("unixexec through PATH") << "unixexec:path=dbus-daemon,argv1=--session"
                                           << "";
    // The path key need not come first: here argv0 stands before it.
    QTest::newRow("unixexec, absolute") << "unixexec:argv0=x,path=/usr/bin/dbus-daemon"
                                        << "unixexec:argv0=x,path=/usr/bin/dbus-daemon";
    // %2f is an escaped slash, so the value has to be decoded before it is judged absolute, yet
    // the entry is kept with its escapes as they were.
    QTest::newRow("unixexec, absolute, escaped") << "unixexec:path=%2fusr%2fbin%2fx"
                                                 << "unixexec:path=%2fusr%2fbin%2fx";
    QTest::newRow("empty entries") << ";;unix:path=/a;"
                                   << "unix:path=/a";
}

void TestAccessibilityBus::shouldLeaveOutWhatRunsAProgramThroughPath()
{
    QFETCH(QString, address);
    QFETCH(QString, kept);
    QCOMPARE(QString::fromStdString(WithoutLaunchers(address.toStdString())), kept);
}

void TestAccessibilityBus::shouldFindTheSessionBusAsLibdbusDoes_data()
{
    QTest::addColumn<QString>("given");   // DBUS_SESSION_BUS_ADDRESS, "-" for unset
    QTest::addColumn<QString>("runtime"); // XDG_RUNTIME_DIR, "-" for unset
    QTest::addColumn<bool>("ownSocket");  // whether $XDG_RUNTIME_DIR/bus is this user's socket
    QTest::addColumn<QString>("address");
    QTest::newRow("given") << "unix:path=/a"
                           << "/run/user/1" << true << "unix:path=/a";
    // A variable that is set but has nothing left after the launchers are dropped does not fall
    // back to the runtime directory, although the socket there would pass.
    QTest::newRow("given, autolaunch left out") << "autolaunch:"
                                                << "/run/user/1" << true << "";
    QTest::newRow("runtime bus") << "-"
                                 << "/run/user/1" << true << "unix:path=/run/user/1/bus";
    // An empty variable counts as unset. The directory is escaped for the address, a space as %20
    // and a comma as %2c, since a bare comma would start another key; slashes stay.
    QTest::newRow("runtime bus, escaped") << ""
                                          << "/tmp/a b,c" << true << "unix:path=/tmp/a%20b%2cc/bus";
    QTest::newRow("runtime bus not there") << "-"
                                           << "/run/user/1" << false << "";
    // The socket check would say yes here, so the empty result comes from the missing directory
    // alone.
    QTest::newRow("no runtime directory") << "-"
                                          << "-" << true << "";
}

void TestAccessibilityBus::shouldFindTheSessionBusAsLibdbusDoes()
{
    QFETCH(QString, given);
    QFETCH(QString, runtime);
    QFETCH(bool, ownSocket);
    QFETCH(QString, address);
    // Stands in for the environment, so the process's own variables play no part. It outlives the
    // call below, which keeps the c_str() pointers handed out valid.
    std::map<std::string, std::string> variables;
    if (given != u"-")
        variables["DBUS_SESSION_BUS_ADDRESS"] = given.toStdString();
    if (runtime != u"-")
        variables["XDG_RUNTIME_DIR"] = runtime.toStdString();
    QStringList looked;
    const std::string found = SessionBusAddress(
        [&](const char *name) -> const char * {
            // As with getenv(), an unset variable gives null, while one set to nothing gives an
            // empty string.
            const auto value = variables.find(name);
            return value == variables.end() ? nullptr : value->second.c_str();
        },
        [&](const std::string &path) {
            looked << QString::fromStdString(path);
            return ownSocket;
        });
    QCOMPARE(QString::fromStdString(found), address);
    // With no address given, the socket is asked about exactly once and by its plain path, "/tmp/a
    // b,c/bus" rather than the escaped form, or not at all without a runtime directory.
    if (given.isEmpty() || given == u"-")
        QCOMPARE(looked, runtime == u"-" ? QStringList() : QStringList{runtime + "/bus"});
}

void TestAccessibilityBus::shouldKeepFromQtWhatDoesNotAnswer_data()
{
    // What the buses said: none, refused, silent or answered.
    QTest::addColumn<QString>("atSpi");
    QTest::addColumn<QString>("session");
    QTest::addColumn<QString>("service");
    QTest::addColumn<bool>("on");
    QTest::addColumn<QString>("a11yBus");
    // What Qt gets: the session address ("found" or "none"), whether AT_SPI_BUS_ADDRESS goes,
    // whether accessibility is taken as on.
    QTest::addColumn<QString>("sessionAddress");
    QTest::addColumn<bool>("drop");
    QTest::addColumn<bool>("alwaysOn");
    const QString n = "none", r = "refused", s = "silent", a = "answered";

    QTest::newRow("all answer") << n << a << a << true << a << "found" << false << true;
    QTest::newRow("accessibility off") << n << a << a << false << n << "found" << false << false;
    QTest::newRow("no accessibility service")
        << n << a << n << false << n << "found" << false << false;
    QTest::newRow("no session bus") << n << n << n << false << n << "none" << false << false;
    QTest::newRow("session bus refuses") << n << r << n << false << n << "found" << false << false;
    // Silence costs the session address, whereas the refusal in the row above leaves it: a refusal
    // comes at once, but a silent bus keeps its caller waiting.
    QTest::newRow("session bus silent") << n << s << s << false << s << "none" << false << false;
    // A silent service is not taken to mean off: accessibility ends up on, while a refusal in the
    // next row leaves it off.
    QTest::newRow("service silent") << n << a << s << false << s << "found" << false << true;
    QTest::newRow("service refuses") << n << a << r << false << s << "found" << false << false;
    // Silence here withholds the session address and leaves accessibility off, although the
    // service said it was on; a refusal in the next row does neither.
    QTest::newRow("accessibility bus silent")
        << n << a << a << true << s << "none" << false << false;
    QTest::newRow("accessibility bus refuses")
        << n << a << a << true << r << "found" << false << true;
    // Differs from "service silent" only in the AT-SPI bus answering, and that is enough to leave
    // accessibilityOn false.
    QTest::newRow("AT-SPI bus answers") << a << a << s << false << s << "found" << false << false;
    QTest::newRow("AT-SPI bus answers, session silent")
        << a << s << s << false << s << "none" << false << false;
    // In the three rows from here the silent AT-SPI bus is dropped and the rest comes out as if
    // there had been none: compare "all answer", "service silent" and "session bus silent".
    QTest::newRow("AT-SPI bus silent") << s << a << a << true << a << "found" << true << true;
    QTest::newRow("AT-SPI bus silent, service too")
        << s << a << s << false << s << "found" << true << true;
    QTest::newRow("AT-SPI bus silent, session too")
        << s << s << s << false << s << "none" << true << false;
}

void TestAccessibilityBus::shouldKeepFromQtWhatDoesNotAnswer()
{
    QFETCH(QString, atSpi);
    QFETCH(QString, session);
    QFETCH(QString, service);
    QFETCH(bool, on);
    QFETCH(QString, a11yBus);
    QFETCH(QString, sessionAddress);
    QFETCH(bool, drop);
    QFETCH(bool, alwaysOn);
    // Filled by position: several members share the type TBusAnswer, so two of them swapped would
    // still compile.
    const TBusFindings findings{answerNamed(atSpi), answerNamed(session), answerNamed(service), on,
                                answerNamed(a11yBus)};
    const std::string found = session == u"none" ? std::string() : "unix:path=/run/user/1/bus";
    const TBusSettings settings = ChooseBusSettings(found, findings);
    // A withheld session bus shows as NoBusAddress, not as an empty string, and so does one that
    // was never found.
    QCOMPARE(QString::fromStdString(settings.sessionAddress),
             sessionAddress == u"found" ? QString::fromStdString(found)
                                        : QString::fromLatin1(NoBusAddress));
    QCOMPARE(settings.dropAtSpiBus, drop);
    QCOMPARE(settings.accessibilityOn, alwaysOn);
}

void TestAccessibilityBus::shouldGiveUpOnABusThatNeverAnswers()
{
    QTemporaryDir directory;
    QVERIFY(directory.isValid());
    const QByteArray path = QDir(directory.path()).filePath(QStringLiteral("bus")).toLocal8Bit();
    const int listener = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The path must be strictly shorter than the field: the structure starts zeroed, so the byte
    // after the copied path ends it.
    QVERIFY(listener >= 0 && size_t(path.size()) < sizeof address.sun_path);
    std::copy(path.begin(), path.end(), address.sun_path);
    QCOMPARE(bind(listener, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
    // Nothing calls accept(). The kernel still completes connections up to the backlog, so a
    // client gets through and then hears nothing, which is what silence means here.
    QCOMPARE(listen(listener, 4), 0);

    const std::string bus = "unix:path=" + path.toStdString();
    QElapsedTimer timer;
    timer.start();
    TBusProbe probe(bus, bus, false);
    const TBusFindings findings = probe.FindingsBy(std::chrono::steady_clock::now() + 300ms);
    // The deadline is 300 ms away, so 2000 ms leaves room for a busy machine and still catches a
    // probe that waits for its bus.
    QVERIFY2(timer.elapsed() < 2000, QByteArray::number(timer.elapsed()));
    QCOMPARE(findings.atSpiBus, TBusAnswer::Silent);
    QCOMPARE(findings.sessionBus, TBusAnswer::Silent);
    // Open until the findings are in: closed sooner, it would break the connections, which is not
    // silence.
    close(listener);
}

void TestAccessibilityBus::shouldTellARefusalAtOnce()
{
    QElapsedTimer timer;
    timer.start();
    TBusProbe probe("unix:path=/nonexistent/at-spi", "unix:path=/nonexistent/bus", false);
    // The deadline lies beyond the 2000 ms allowed below, so a probe that sits it out instead of
    // returning once both refusals are known fails.
    const TBusFindings findings = probe.FindingsBy(std::chrono::steady_clock::now() + 5s);
    QVERIFY2(timer.elapsed() < 2000, QByteArray::number(timer.elapsed()));
    QCOMPARE(findings.atSpiBus, TBusAnswer::Refused);
    QCOMPARE(findings.sessionBus, TBusAnswer::Refused);

    // An empty address means there is no bus to ask, which is told apart from a bus that refuses.
    TBusProbe none("", "", false);
    const TBusFindings nothing = none.FindingsBy(std::chrono::steady_clock::now() + 5s);
    QCOMPARE(nothing.atSpiBus, TBusAnswer::None);
    QCOMPARE(nothing.sessionBus, TBusAnswer::None);
}

QTEST_APPLESS_MAIN(TestAccessibilityBus)

#include "tst_accessibilitybus.moc"
