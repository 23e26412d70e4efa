#include "WindowSystem.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <map>

namespace {

// An environment and display answers for ChoosePlatform, noting which displays it asked for.
struct Scene {
    std::map<std::string, std::string> variables;
    bool x11 = false;
    bool wayland = false;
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

} // namespace

class TestWindowSystem : public QObject {
    Q_OBJECT
private slots:
    void shouldChooseThePlatform_data();
    void shouldChooseThePlatform();
    void shouldFailQuietlyOnAnUnusedXDisplay();
    void shouldReachAWaylandDisplayThatListens();
    void shouldNotReachAWaylandDisplayWithoutARuntimeDirectory();
    void shouldLeaveAHandedOverWaylandSocketToQt();
};

void TestWindowSystem::shouldChooseThePlatform_data()
{
    QTest::addColumn<QString>("given");   // QT_QPA_PLATFORM, "-" for unset
    QTest::addColumn<QString>("display"); // DISPLAY, "-" for unset
    QTest::addColumn<QString>("wayland"); // WAYLAND_DISPLAY, "-" for unset
    QTest::addColumn<bool>("xOpens");
    QTest::addColumn<bool>("waylandOpens");
    QTest::addColumn<QString>("platform");
    QTest::addColumn<QString>("failure");
    QTest::addColumn<QStringList>("asked");
    const QStringList x{"x11"}, xw{"x11", "wayland"}, w{"wayland"}, none;

    QTest::newRow("only DISPLAY") << "-"
                                  << ":5"
                                  << "-" << true << false << "xcb"
                                  << "" << x;
    QTest::newRow("only WAYLAND_DISPLAY") << "-"
                                          << "-"
                                          << "wayland-1" << false << true << "wayland"
                                          << "" << xw;
    QTest::newRow("both: X first") << "-"
                                   << ":5"
                                   << "wayland-1" << true << true << "xcb"
                                   << "" << x;
    QTest::newRow("both, X unreachable") << "-"
                                         << ":5"
                                         << "wayland-1" << false << true << "wayland"
                                         << "" << xw;
    QTest::newRow("both, given wayland") << "wayland"
                                         << ":5"
                                         << "wayland-1" << true << true << ""
                                         << "" << w;
    QTest::newRow("given offscreen, no display") << "offscreen"
                                                 << "-"
                                                 << "-" << false << false << ""
                                                 << "" << none;
    QTest::newRow("given list") << "wayland;xcb"
                                << "-"
                                << "-" << false << false << ""
                                << "" << none;
    QTest::newRow("DISPLAY unreachable") << "-"
                                         << ":99"
                                         << "-" << false << false << ""
                                         << "cannot open display \":99\"" << x;
    QTest::newRow("DISPLAY unset") << "-"
                                   << "-"
                                   << "-" << false << false << ""
                                   << "cannot open display: DISPLAY is not set" << x;
    QTest::newRow("DISPLAY empty") << "-"
                                   << ""
                                   << "-" << false << false << ""
                                   << "cannot open display: DISPLAY is not set" << x;
    QTest::newRow("neither reachable")
        << "-"
        << ":99"
        << "wayland-9" << false << false << ""
        << "cannot open display \":99\" or Wayland display \"wayland-9\"" << xw;
    QTest::newRow("given xcb, unreachable") << "xcb"
                                            << ":99"
                                            << "wayland-1" << false << true << ""
                                            << "cannot open display \":99\"" << x;
    QTest::newRow("given xcb with an option") << "xcb:nograb"
                                              << ":5"
                                              << "-" << true << false << ""
                                              << "" << x;
    QTest::newRow("given wayland, unreachable") << "wayland-egl"
                                                << ":5"
                                                << "-" << true << false << ""
                                                << "cannot open Wayland display \"wayland-0\"" << w;
}

void TestWindowSystem::shouldChooseThePlatform()
{
    QFETCH(QString, given);
    QFETCH(QString, display);
    QFETCH(QString, wayland);
    QFETCH(bool, xOpens);
    QFETCH(bool, waylandOpens);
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
    scene.x11 = xOpens;
    scene.wayland = waylandOpens;
    const TPlatformChoice choice = scene.choose();
    QCOMPARE(QString::fromStdString(choice.platform), platform);
    QCOMPARE(QString::fromStdString(choice.failure), failure);
    QCOMPARE(scene.asked, asked);
}

void TestWindowSystem::shouldFailQuietlyOnAnUnusedXDisplay()
{
    const QByteArray display = unusedDisplay();
    bool opened = true;
    {
        ScopedVariable variable("DISPLAY", display.constData());
        QCOMPARE(standardErrorOf([&] { opened = CanOpenX11Display(); }), QByteArray());
    }
    QVERIFY(!opened);
    ScopedVariable variable("DISPLAY", nullptr);
    QVERIFY(!CanOpenX11Display());
}

void TestWindowSystem::shouldReachAWaylandDisplayThatListens()
{
    QTemporaryDir runtime;
    QVERIFY(runtime.isValid());
    ScopedVariable directory("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit().constData());
    ScopedVariable socketVariable("WAYLAND_SOCKET", nullptr);
    ScopedVariable name("WAYLAND_DISPLAY", "wayland-test");
    QVERIFY(!CanReachWaylandDisplay()); // nothing there yet

    const int listener = socket(AF_UNIX, SOCK_STREAM, 0);
    QVERIFY(listener >= 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray path =
        QDir(runtime.path()).filePath(QStringLiteral("wayland-test")).toLocal8Bit();
    QVERIFY(size_t(path.size()) < sizeof address.sun_path);
    std::copy(path.begin(), path.end(), address.sun_path);
    QCOMPARE(bind(listener, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
    QCOMPARE(listen(listener, 4), 0);
    QVERIFY(CanReachWaylandDisplay());
    {
        ScopedVariable absolute("WAYLAND_DISPLAY", path.constData());
        QVERIFY(CanReachWaylandDisplay());
    }
    close(listener);
    QVERIFY(!CanReachWaylandDisplay()); // a socket file left behind answers nobody
}

void TestWindowSystem::shouldNotReachAWaylandDisplayWithoutARuntimeDirectory()
{
    ScopedVariable socketVariable("WAYLAND_SOCKET", nullptr);
    ScopedVariable name("WAYLAND_DISPLAY", "wayland-test");
    for (const char *directory : {static_cast<const char *>(nullptr), "relative/dir"}) {
        ScopedVariable runtime("XDG_RUNTIME_DIR", directory);
        bool reached = true;
        QCOMPARE(standardErrorOf([&] { reached = CanReachWaylandDisplay(); }), QByteArray());
        QVERIFY(!reached);
    }
}

void TestWindowSystem::shouldLeaveAHandedOverWaylandSocketToQt()
{
    // libwayland takes WAYLAND_SOCKET out of the environment when it connects through it.
    ScopedVariable handedOver("WAYLAND_SOCKET", "7");
    QVERIFY(CanReachWaylandDisplay());
    QCOMPARE(qgetenv("WAYLAND_SOCKET"), QByteArray("7"));
}

QTEST_APPLESS_MAIN(TestWindowSystem)

#include "tst_windowsystem.moc"
