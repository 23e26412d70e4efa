#include "Shell.h"
#include "WindowSystem.h"

#include <cstdio>
#include <cstdlib>

int main(int argc, char **argv)
{
    if (!PrepareWindowSystem())
        return 1;
    QtCommandLine commandLine(argc, argv);
    TApplication application(commandLine.argc(), commandLine.argv());
    const int status = RunProgram(application);
    // Qt's Wayland teardown can deadlock (its event thread waits for a read the main thread
    // never makes) and leave a process with no window behind. The windows are gone by now and
    // the compositor frees what the connection held, so the process ends here.
    if (TApplication::platformName().startsWith(u"wayland")) {
        std::fflush(nullptr);
        std::_Exit(status);
    }
    return status;
}
