#pragma once

#include <memory>

class QWidget;
class QWindow;

// What the program needs of the window system it runs on. Each platform has a folder of its own
// that implements this, and the build picks the folder.

/* Chooses and prepares the window system before the application object exists, and before
   any thread does. Returns false, after one line on standard error naming what failed, when
   there is none to use. */
bool PrepareWindowSystem();

/* Called for every window and dialog as it is shown, once its native window exists. */
void PrepareTopLevelWindow(QWindow &window);

// Whatever looks after the main window for the window system while it lives.
class TMainWindowWatch {
public:
    virtual ~TMainWindowWatch() = default;
};

/* Starts looking after `form`; null where the window system needs nothing. */
std::unique_ptr<TMainWindowWatch> WatchMainWindow(QWidget &form);

/* Ends the program after its loop with `status`, or returns it for main() to return. */
int FinishProgram(int status);
