#include "AccessibilityBus.h"
#include "DisplayProbes.h"
#include "Platform.h"
#include "ProcessTesting.h"
#include "ProgramName.h"
#include "StartFailure.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <map>

namespace {

using namespace std::chrono_literals;

TDisplayAnswer answerNamed(const QString &name)
{
    if (name == u"opens")
        return TDisplayAnswer::Opens;
    return name == u"silent" ? TDisplayAnswer::Silent : TDisplayAnswer::Refuses;
}

// An environment and display answers for ChoosePlatform, noting which displays it asked for.
struct Scene {
    std::map<std::string, std::string> variables;
    TDisplayAnswer x11 = TDisplayAnswer::Refuses;
    TDisplayAnswer wayland = TDisplayAnswer::Refuses;
    QStringList asked;

    TPlatformChoice choose()
    {
        const TEnvironment environment = [this](const char *name) -> const char * {
            const auto found = variables.find(name);
            return found == variables.end() ? nullptr : found->second.c_str();
        };
        return ChoosePlatform(environment, {[this] {
                                                asked << QStringLiteral("x11");
                                                return x11;
                                            },
                                            [this] {
                                                asked << QStringLiteral("wayland");
                                                return wayland;
                                            }});
    }
};

// Sets or removes an environment variable for one test.
class ScopedVariable {
public:
    ScopedVariable(const char *name, const char *value)
        : m_name(name)
    {
        if (const char *old = std::getenv(name)) {
            m_old = old;
            m_had = true;
        }
        set(name, value, value != nullptr);
    }
    ~ScopedVariable() { set(m_name, m_old.c_str(), m_had); }

private:
    static void set(const char *name, const char *value, bool present)
    {
        if (present)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }

    const char *m_name;
    std::string m_old;
    bool m_had = false;
};

// A listening socket at `path` ("\0…" for the abstract namespace) that never accepts or
// answers; -1 if it cannot be made.
int silentListener(const QByteArray &path)
{
    const int listener = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (listener < 0 || size_t(path.size()) >= sizeof address.sun_path)
        return -1;
    std::copy(path.begin(), path.end(), address.sun_path);
    const auto length = socklen_t(offsetof(sockaddr_un, sun_path) + path.size());
    if (bind(listener, reinterpret_cast<sockaddr *>(&address), length) != 0 ||
        listen(listener, 4) != 0) {
        close(listener);
        return -1;
    }
    return listener;
}

// A display number no X server of this machine answers on.
QByteArray unusedDisplay()
{
    for (int n = 600 + getpid() % 300;; ++n) {
        if (!QFile::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(n)) &&
            !QFile::exists(QStringLiteral("/tmp/.X%1-lock").arg(n)))
            return ':' + QByteArray::number(n);
    }
}

// What `probe` prints on standard error.
template <typename Probe>
QByteArray standardErrorOf(Probe probe)
{
    std::fflush(stderr);
    QTemporaryFile file;
    if (!file.open())
        return "no temporary file";
    const int saved = dup(2);
    dup2(file.handle(), 2);
    probe();
    std::fflush(stderr);
    dup2(saved, 2);
    close(saved);
    file.seek(0);
    return file.readAll();
}

// The ids of this process's threads.
QStringList threadsOfThisProcess()
{
    return QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
}

} // namespace

class TestWindowSystem : public QObject {
    Q_OBJECT
private slots:
    void shouldChooseThePlatform_data();
    void shouldChooseThePlatform();
    void shouldCutWhatItEchoes_data();
    void shouldCutWhatItEchoes();
    void shouldPassOnQtsMessagesOnceTheWindowSystemIsUp();
    void shouldFailQuietlyOnAnUnusedXDisplay();
    void shouldGiveUpOnAnXDisplayThatNeverAnswers();
    void shouldGiveUpOnAWaylandDisplayThatNeverAnswers();
    void shouldNotReachAWaylandDisplayWithoutARuntimeDirectory();
    void shouldLeaveAHandedOverWaylandSocketToQt();
    void shouldRefuseAHandedOverWaylandSocketThatIsNone_data();
    void shouldRefuseAHandedOverWaylandSocketThatIsNone();
    void shouldLeaveNothingOfItsProbesRunning_data();
    void shouldLeaveNothingOfItsProbesRunning();
};

void TestWindowSystem::shouldChooseThePlatform_data()
{
    QTest::addColumn<QString>("given");   // QT_QPA_PLATFORM, "-" for unset
    QTest::addColumn<QString>("display"); // DISPLAY, "-" for unset
    QTest::addColumn<QString>("wayland"); // WAYLAND_DISPLAY, "-" for unset
    QTest::addColumn<QString>("handed");  // WAYLAND_SOCKET, "-" for unset
    QTest::addColumn<QString>("xAnswer"); // opens, refuses or silent
    QTest::addColumn<QString>("waylandAnswer");
    QTest::addColumn<QString>("platform");
    QTest::addColumn<QString>("failure");
    QTest::addColumn<QStringList>("asked");
    const QStringList x{"x11"}, xw{"x11", "wayland"}, w{"wayland"}, none;
    const QString o = "opens", r = "refuses", s = "silent";

    QTest::newRow("only DISPLAY") << "-"
                                  << ":5"
                                  << "-"
                                  << "-" << o << r << "xcb"
                                  << "" << x;
    QTest::newRow("only WAYLAND_DISPLAY") << "-"
                                          << "-"
                                          << "wayland-1"
                                          << "-" << r << o << "wayland"
                                          << "" << xw;
    QTest::newRow("both: X first") << "-"
                                   << ":5"
                                   << "wayland-1"
                                   << "-" << o << o << "xcb"
                                   << "" << x;
    QTest::newRow("both, X unreachable") << "-"
                                         << ":5"
                                         << "wayland-1"
                                         << "-" << r << o << "wayland"
                                         << "" << xw;
    QTest::newRow("both, X silent") << "-"
                                    << ":5"
                                    << "wayland-1"
                                    << "-" << s << o << "wayland"
                                    << "" << xw;
    QTest::newRow("both, given wayland") << "wayland"
                                         << ":5"
                                         << "wayland-1"
                                         << "-" << o << o << ""
                                         << "" << w;
    QTest::newRow("given offscreen, no display") << "offscreen"
                                                 << "-"
                                                 << "-"
                                                 << "-" << r << r << ""
                                                 << "" << none;
    QTest::newRow("given list, both open") << "wayland;xcb"
                                           << ":5"
                                           << "wayland-1"
                                           << "-" << o << o << ""
                                           << "" << w + x;
    QTest::newRow("given list, X silent") << "xcb;wayland"
                                          << ":5"
                                          << "wayland-1"
                                          << "-" << s << o << "wayland"
                                          << "" << xw;
    QTest::newRow("given list with others") << "xcb;offscreen"
                                            << ":5"
                                            << "-"
                                            << "-" << r << r << "offscreen"
                                            << "" << x;
    QTest::newRow("given list, none opens")
        << "xcb;wayland"
        << ":5"
        << "-"
        << "-" << s << r << ""
        << "cannot open display \":5\" (no answer in 3 s); cannot open Wayland display "
           "\"wayland-0\""
        << xw;
    QTest::newRow("DISPLAY unreachable") << "-"
                                         << ":99"
                                         << "-"
                                         << "-" << r << r << ""
                                         << "cannot open display \":99\"" << x;
    QTest::newRow("DISPLAY silent") << "-"
                                    << ":99"
                                    << "-"
                                    << "-" << s << r << ""
                                    << "cannot open display \":99\" (no answer in 3 s)" << x;
    QTest::newRow("DISPLAY unset") << "-"
                                   << "-"
                                   << "-"
                                   << "-" << r << r << ""
                                   << "cannot open display: DISPLAY is not set" << x;
    QTest::newRow("DISPLAY empty") << "-"
                                   << ""
                                   << "-"
                                   << "-" << r << r << ""
                                   << "cannot open display: DISPLAY is not set" << x;
    QTest::newRow("neither reachable")
        << "-"
        << ":99"
        << "wayland-9"
        << "-" << r << r << ""
        << "cannot open display \":99\" or Wayland display \"wayland-9\"" << xw;
    QTest::newRow("neither answers")
        << "-"
        << ":99"
        << "wayland-9"
        << "-" << s << s << ""
        << "cannot open display \":99\" (no answer in 3 s) or Wayland display \"wayland-9\" (no "
           "answer in 3 s)"
        << xw;
    QTest::newRow("handed-over socket refused")
        << "-"
        << "-"
        << "wayland-9"
        << "abc" << r << r << ""
        << "cannot open display: DISPLAY is not set or Wayland socket \"abc\"" << xw;
    QTest::newRow("given xcb, unreachable") << "xcb"
                                            << ":99"
                                            << "wayland-1"
                                            << "-" << r << o << ""
                                            << "cannot open display \":99\"" << x;
    QTest::newRow("given xcb, silent") << "xcb"
                                       << ":99"
                                       << "-"
                                       << "-" << s << r << ""
                                       << "cannot open display \":99\" (no answer in 3 s)" << x;
    QTest::newRow("given xcb with an option") << "xcb:nograb"
                                              << ":5"
                                              << "-"
                                              << "-" << o << r << ""
                                              << "" << x;
    QTest::newRow("given wayland, unreachable") << "wayland-egl"
                                                << ":5"
                                                << "-"
                                                << "-" << o << r << ""
                                                << "cannot open Wayland display \"wayland-0\"" << w;
    QTest::newRow("given wayland, socket refused") << "wayland"
                                                   << "-"
                                                   << "-"
                                                   << "99" << r << r << ""
                                                   << "cannot open Wayland socket \"99\"" << w;
    QTest::newRow("long DISPLAY") << "-" << QString(300, u'x') << "-"
                                  << "-" << r << r << ""
                                  << "cannot open display \"" + QString(100, u'x') + "...\"" << x;
}

void TestWindowSystem::shouldChooseThePlatform()
{
    QFETCH(QString, given);
    QFETCH(QString, display);
    QFETCH(QString, wayland);
    QFETCH(QString, handed);
    QFETCH(QString, xAnswer);
    QFETCH(QString, waylandAnswer);
    QFETCH(QString, platform);
    QFETCH(QString, failure);
    QFETCH(QStringList, asked);
    Scene scene;
    const auto set = [&scene](const char *name, const QString &value) {
        if (value != u"-")
            scene.variables[name] = value.toStdString();
    };
    set("QT_QPA_PLATFORM", given);
    set("DISPLAY", display);
    set("WAYLAND_DISPLAY", wayland);
    set("WAYLAND_SOCKET", handed);
    scene.x11 = answerNamed(xAnswer);
    scene.wayland = answerNamed(waylandAnswer);
    const TPlatformChoice choice = scene.choose();
    QCOMPARE(QString::fromStdString(choice.platform), platform);
    QCOMPARE(QString::fromStdString(choice.failure), failure);
    QCOMPARE(scene.asked, asked);
}

void TestWindowSystem::shouldCutWhatItEchoes_data()
{
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<QByteArray>("echoed");
    QTest::newRow("short") << QByteArray(":0") << QByteArray("\":0\"");
    QTest::newRow("at the limit") << QByteArray(100, 'x') << '"' + QByteArray(100, 'x') + '"';
    QTest::newRow("100000 bytes") << QByteArray(100000, 'x')
                                  << '"' + QByteArray(100, 'x') + "...\"";
    // "д" is two bytes: the 100th byte is the first half of the 50th, which goes with it.
    const QByteArray cyrillic = QString(60, u'д').toUtf8();
    QTest::newRow("cut between characters")
        << QByteArray("x") + cyrillic << "\"x" + QString(49, u'д').toUtf8() + "...\"";
    QTest::newRow("control characters")
        << QByteArray(":0\n\x1b[2J\x7f") << QByteArray("\":0\\x0A\\x1B[2J\\x7F\"");
}

void TestWindowSystem::shouldCutWhatItEchoes()
{
    QFETCH(QByteArray, value);
    QFETCH(QByteArray, echoed);
    QCOMPARE(QByteArray::fromStdString(Echoed(value.toStdString())), echoed);
}

namespace {
QStringList passedOn;
void capture(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    passedOn << QString::number(type) + ' ' + QLatin1String(context.category) + ' ' + text;
}
Q_LOGGING_CATEGORY(lcStart, "qt.qpa.test")
} // namespace

void TestWindowSystem::shouldPassOnQtsMessagesOnceTheWindowSystemIsUp()
{
    passedOn.clear();
    const QtMessageHandler before = qInstallMessageHandler(capture);
    {
        TWindowSystemStart start;
        qWarning("first");
        qCWarning(lcStart, "second");
        QCOMPARE(passedOn, QStringList()); // held while Qt starts
    }
    qInstallMessageHandler(before);
    const QString warning = QString::number(QtWarningMsg);
    QCOMPARE(passedOn, (QStringList{warning + " default first", warning + " qt.qpa.test second"}));
}

void TestWindowSystem::shouldFailQuietlyOnAnUnusedXDisplay()
{
    const QByteArray display = unusedDisplay();
    TDisplayAnswer answer = TDisplayAnswer::Opens;
    {
        ScopedVariable variable("DISPLAY", display.constData());
        QCOMPARE(standardErrorOf([&] { answer = ProbeX11Display(); }), QByteArray());
    }
    QCOMPARE(answer, TDisplayAnswer::Refuses);
    ScopedVariable variable("DISPLAY", nullptr);
    QCOMPARE(ProbeX11Display(), TDisplayAnswer::Refuses);
}

void TestWindowSystem::shouldGiveUpOnAnXDisplayThatNeverAnswers()
{
    // libxcb tries the abstract socket first: one there that never answers is a hung server.
    QByteArray display = unusedDisplay();
    const int listener = silentListener('\0' + QByteArray("/tmp/.X11-unix/X") + display.mid(1));
    QVERIFY(listener >= 0);
    ScopedVariable variable("DISPLAY", display.constData());
    QElapsedTimer timer;
    timer.start();
    QCOMPARE(ProbeX11Display(300ms), TDisplayAnswer::Silent);
    QVERIFY2(timer.elapsed() < 2000, QByteArray::number(timer.elapsed()));
    close(listener);
}

void TestWindowSystem::shouldGiveUpOnAWaylandDisplayThatNeverAnswers()
{
    QTemporaryDir runtime;
    QVERIFY(runtime.isValid());
    ScopedVariable directory("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit().constData());
    ScopedVariable socketVariable("WAYLAND_SOCKET", nullptr);
    ScopedVariable name("WAYLAND_DISPLAY", "wayland-test");
    QCOMPARE(ProbeWaylandDisplay(300ms), TDisplayAnswer::Refuses); // nothing there yet

    const QByteArray path =
        QDir(runtime.path()).filePath(QStringLiteral("wayland-test")).toLocal8Bit();
    const int listener = silentListener(path);
    QVERIFY(listener >= 0);
    QElapsedTimer timer;
    timer.start();
    QCOMPARE(ProbeWaylandDisplay(300ms), TDisplayAnswer::Silent);
    {
        ScopedVariable absolute("WAYLAND_DISPLAY", path.constData());
        QCOMPARE(ProbeWaylandDisplay(300ms), TDisplayAnswer::Silent);
    }
    QVERIFY2(timer.elapsed() < 3000, QByteArray::number(timer.elapsed()));
    close(listener);
    // A socket file left behind answers nobody.
    QCOMPARE(ProbeWaylandDisplay(300ms), TDisplayAnswer::Refuses);
}

void TestWindowSystem::shouldNotReachAWaylandDisplayWithoutARuntimeDirectory()
{
    ScopedVariable socketVariable("WAYLAND_SOCKET", nullptr);
    ScopedVariable name("WAYLAND_DISPLAY", "wayland-test");
    for (const char *directory : {static_cast<const char *>(nullptr), "relative/dir"}) {
        ScopedVariable runtime("XDG_RUNTIME_DIR", directory);
        TDisplayAnswer answer = TDisplayAnswer::Opens;
        QCOMPARE(standardErrorOf([&] { answer = ProbeWaylandDisplay(); }), QByteArray());
        QCOMPARE(answer, TDisplayAnswer::Refuses);
    }
}

void TestWindowSystem::shouldLeaveAHandedOverWaylandSocketToQt()
{
    // libwayland takes WAYLAND_SOCKET out of the environment when it connects through it.
    int pair[2];
    QCOMPARE(socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
    const QByteArray number = QByteArray::number(pair[0]);
    ScopedVariable handedOver("WAYLAND_SOCKET", number.constData());
    QCOMPARE(ProbeWaylandDisplay(), TDisplayAnswer::Opens);
    QCOMPARE(qgetenv("WAYLAND_SOCKET"), number);
    char byte;
    QCOMPARE(recv(pair[1], &byte, 1, MSG_DONTWAIT), ssize_t(-1)); // nothing was sent on it
    close(pair[0]);
    close(pair[1]);
}

void TestWindowSystem::shouldRefuseAHandedOverWaylandSocketThatIsNone_data()
{
    QTest::addColumn<QByteArray>("value");
    QTest::newRow("closed") << QByteArray("99");
    QTest::newRow("not a number") << QByteArray("abc");
    QTest::newRow("trailing text") << QByteArray("0x");
    QTest::newRow("negative") << QByteArray("-1");
    QTest::newRow("too large") << QByteArray("99999999999999999999");
    QTest::newRow("not a socket") << QByteArray("file");
}

void TestWindowSystem::shouldRefuseAHandedOverWaylandSocketThatIsNone()
{
    QFETCH(QByteArray, value);
    close(99);
    QTemporaryFile file;
    QVERIFY(file.open());
    if (value == "file")
        value = QByteArray::number(file.handle());
    ScopedVariable handedOver("WAYLAND_SOCKET", value.constData());
    QCOMPARE(ProbeWaylandDisplay(), TDisplayAnswer::Refuses);
}

void TestWindowSystem::shouldLeaveNothingOfItsProbesRunning_data()
{
    QTest::addColumn<QByteArray>("given"); // QT_QPA_PLATFORM, empty for unset
    QTest::addColumn<bool>("prepared");
    QTest::newRow("silent X display") << QByteArray() << false;
    QTest::newRow("given offscreen") << QByteArray("offscreen") << true;
}

void TestWindowSystem::shouldLeaveNothingOfItsProbesRunning()
{
    QFETCH(QByteArray, given);
    QFETCH(bool, prepared);
    // An X display and the buses that take the connection and never answer.
    const QByteArray display = unusedDisplay();
    const int silentX = silentListener('\0' + QByteArray("/tmp/.X11-unix/X") + display.mid(1));
    QTemporaryDir directory;
    const QByteArray busPath = QDir(directory.path()).filePath(QStringLiteral("bus")).toLocal8Bit();
    const int silentBus = silentListener(busPath);
    const auto closeListeners = qScopeGuard([&] {
        close(silentX);
        close(silentBus);
    });
    QVERIFY(silentX >= 0 && silentBus >= 0);
    const QByteArray bus = "unix:path=" + busPath;
    ScopedVariable platform("QT_QPA_PLATFORM", given.isEmpty() ? nullptr : given.constData());
    ScopedVariable displayName("DISPLAY", display.constData());
    ScopedVariable waylandName("WAYLAND_DISPLAY", nullptr);
    ScopedVariable handedOver("WAYLAND_SOCKET", nullptr);
    ScopedVariable session("DBUS_SESSION_BUS_ADDRESS", bus.constData());
    ScopedVariable atSpi("AT_SPI_BUS_ADDRESS", bus.constData());
    ScopedVariable alwaysOn("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", nullptr);
    ScopedVariable resourceName("RESOURCE_NAME", nullptr);

    const QStringList threads = threadsOfThisProcess();
    QVERIFY(HasNoChild());
    bool done = !prepared;
    const QByteArray said = standardErrorOf([&] { done = PrepareWindowSystem(); });
    QCOMPARE(threadsOfThisProcess(), threads);
    QVERIFY(HasNoChild());

    QCOMPARE(done, prepared);
    if (prepared) {
        QCOMPARE(said, QByteArray());
        QCOMPARE(qgetenv("DBUS_SESSION_BUS_ADDRESS"), QByteArray(NoBusAddress));
        QVERIFY(!qEnvironmentVariableIsSet("AT_SPI_BUS_ADDRESS"));
        QCOMPARE(qgetenv("RESOURCE_NAME"), QByteArray(ProgramName));
    } else {
        QCOMPARE(said, ProgramName + QByteArray(": cannot open display \"") + display +
                           "\" (no answer in 3 s)\n");
        QCOMPARE(qgetenv("DBUS_SESSION_BUS_ADDRESS"), bus);
    }
}

QTEST_APPLESS_MAIN(TestWindowSystem)

#include "tst_windowsystem.moc"
