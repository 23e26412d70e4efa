#include "Platform.h"
#include "QtMessages.h"
#include "Shell.h"
#include "StartFailure.h"
#include "TextLayouts.h"

#include <cstdio>
#include <cstdlib>
#include <optional>

int main(int argc, char **argv)
{
    // Before the start's handler, which holds Qt's messages while the window system comes up
    // and then hands them to the handler it found: this filter.
    InstallQtMessageFilter();
    if (!PrepareWindowSystem())
        return 1;
    QtCommandLine commandLine(argc, argv);
    std::optional<TWindowSystemStart> start(std::in_place);
    TApplication application(commandLine.argc(), commandLine.argv());
    start.reset();
    const int status = RunProgram(application);
    // A text layout cannot be interrupted, and the teardown of Qt's fonts would pull them from
    // under one still running. The windows are gone by now, so the process ends here.
    if (TextLayouts::leftRunning()) {
        std::fflush(nullptr);
        std::_Exit(status);
    }
    return FinishProgram(status);
}
