#pragma once

#include "ProgramName.h"
#include "TextLayouts.h"

#include <QApplication>
#include <QIcon>
#include <QTranslator>

#include <exception>

// What Qt is given of the command line: the program's name and nothing else, since Qt acts on
// options such as -reverse, -style or -stylesheet FILE. The name is the program's own rather
// than argv[0], which Qt would make the instance half of the X window class.
class QtCommandLine {
public:
    QtCommandLine(int argc, char **argv);
    int &argc() { return m_argc; }
    char **argv() { return m_argv; }

private:
    int m_argc = 1;
    char *m_argv[2];
};

// Looks after every window and dialog as it is shown: without a caption it shows the program's
// title in its title bar, as the system shows the program (the caption itself stays empty);
// on Wayland a fixed size stays fixed.
class TTopLevelWindows : public QObject {
protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

// The application object, speaking Russian in Qt's own texts where the translations are
// installed. Exceptions must not cross Qt's event loop: one that escapes an event handler is
// kept, the loop is ended, and RunProgram rethrows it outside the loop.
class TApplication : public QApplication {
    Q_OBJECT
public:
    TApplication(int &argc, char **argv);

    bool notify(QObject *receiver, QEvent *event) override;

    /* Runs the message loop until the main window closes; rethrows what a handler threw. */
    void Run();

private:
    std::exception_ptr m_pending;
    QTranslator m_qtRussian;
    TTopLevelWindows m_topLevels;
};

/* The PNG image in `fileName` as an icon, read by Qt's own PNG reader alone; a null icon if it
   cannot be read. */
QIcon ReadPngIcon(const QString &fileName);

/* Shows `message` in the standard error box. */
void ShowException(const QString &message);

/* Titles the program, creates and shows the main window, whose frames' texts `layOut` lays
   out, and runs the loop. Returns the exit code: 0 after a normal close, 1 after an exception
   was shown. */
int RunProgram(TApplication &application, TextLayouts::LayOut layOut = LayOutText);
