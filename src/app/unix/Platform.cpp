#include "Platform.h"

#include "AccessibilityBus.h"
#include "BusProbe.h"
#include "DisplayProbes.h"
#include "Environment.h"
#include "FixedSizeGuard.h"
#include "ProgramName.h"
#include "WindowLoss.h"
#include "WindowSystem.h"

#include <QGuiApplication>
#include <QWindow>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace {

bool isOwnSocket(const std::string &path)
{
    struct stat status {};
    return lstat(path.c_str(), &status) == 0 && status.st_uid == getuid() &&
           S_ISSOCK(status.st_mode);
}

void applyBusSettings(const TBusSettings &settings)
{
    setenv("DBUS_SESSION_BUS_ADDRESS", settings.sessionAddress.c_str(), 1);
    if (settings.dropAtSpiBus)
        unsetenv("AT_SPI_BUS_ADDRESS");
    if (settings.accessibilityOn)
        setenv("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1", 1);
}

// The lost-window filter, as the shell holds what watches the main window.
class TWindowLossWatch : public TMainWindowWatch {
public:
    explicit TWindowLossWatch(QWidget &form)
        : m_loss(form)
    {
    }

private:
    WindowLoss m_loss;
};

} // namespace

// Sets QT_QPA_PLATFORM to the choice, the X resource name, and the buses Qt may use.
bool PrepareWindowSystem()
{
    const auto busDeadline = std::chrono::steady_clock::now() + BusAnswerTime;
    const std::string sessionAddress = SessionBusAddress(EnvironmentValue, isOwnSocket);
    const char *atSpi = EnvironmentValue("AT_SPI_BUS_ADDRESS");
    TBusProbe buses(IsSet(atSpi) ? WithoutLaunchers(atSpi) : std::string(), sessionAddress,
                    IsSet(EnvironmentValue("QT_LINUX_ACCESSIBILITY_ALWAYS_ON")));

    const TPlatformChoice choice = ChoosePlatform(
        EnvironmentValue, {[] { return ProbeX11Display(); }, [] { return ProbeWaylandDisplay(); }});
    if (!choice.failure.empty()) {
        std::fprintf(stderr, "%s: %s\n", ProgramName, choice.failure.c_str());
        return false; // the buses' children are ended with their probe
    }
    const TBusFindings findings = buses.FindingsBy(busDeadline);
    // Every probe's child has been reaped: nothing reads the environment while it changes.
    applyBusSettings(ChooseBusSettings(sessionAddress, findings));
    if (!choice.platform.empty())
        setenv("QT_QPA_PLATFORM", choice.platform.c_str(), 1);
    // The instance half of WM_CLASS, however the program was started; the class half is the
    // application name.
    setenv("RESOURCE_NAME", ProgramName, 1);
    return true;
}

void PrepareTopLevelWindow(QWindow &window)
{
    if (QGuiApplication::platformName().startsWith(u"wayland") &&
        window.minimumSize() == window.maximumSize() &&
        !window.findChild<TFixedSizeGuard *>(QString(), Qt::FindDirectChildrenOnly))
        new TFixedSizeGuard(&window);
}

std::unique_ptr<TMainWindowWatch> WatchMainWindow(QWidget &form)
{
    return std::make_unique<TWindowLossWatch>(form);
}

int FinishProgram(int status)
{
    // Qt's Wayland teardown can deadlock (its event thread waits for a read the main thread
    // never makes) and leave a process with no window behind. The windows are gone by now and
    // the compositor frees what the connection held, so the process ends here.
    if (QGuiApplication::platformName().startsWith(u"wayland")) {
        std::fflush(nullptr);
        std::_Exit(status);
    }
    return status;
}
