#include "Shell.h"

int main(int argc, char **argv)
{
    QtCommandLine commandLine(argc, argv);
    TApplication application(commandLine.argc(), commandLine.argv());
    return RunProgram(application);
}
