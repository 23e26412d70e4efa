#include "Shell.h"

int main(int argc, char **argv)
{
    // The command line is ignored: Qt would act on options such as -stylesheet or -reverse,
    // so it sees only the program's own name.
    static char fallbackName[] = "text-rotation";
    char *qtArgv[] = {argc > 0 && argv[0] ? argv[0] : fallbackName, nullptr};
    int qtArgc = 1;
    TApplication application(qtArgc, qtArgv);
    return RunProgram(application);
}
