#pragma once

#include <QApplication>

#include <exception>

// What Qt is given of the command line: the program's own name and nothing else, since Qt
// acts on options such as -reverse, -style or -stylesheet FILE.
class QtCommandLine {
public:
    QtCommandLine(int argc, char **argv);
    int &argc() { return m_argc; }
    char **argv() { return m_argv; }

private:
    int m_argc = 1;
    char *m_argv[2];
};

// The application object. Exceptions must not cross Qt's event loop: one that escapes an
// event handler is kept, the loop is ended, and RunProgram rethrows it outside the loop.
class TApplication : public QApplication {
    Q_OBJECT
public:
    TApplication(int &argc, char **argv);

    bool notify(QObject *receiver, QEvent *event) override;

    /* Runs the message loop until the main window closes; rethrows what a handler threw. */
    void Run();

private:
    std::exception_ptr m_pending;
};

/* Shows `message` in the standard error box. */
void ShowException(const QString &message);

/* Titles the program, creates and shows the main window and runs the loop. Returns the exit
   code: 0 after a normal close, 1 after an exception was shown. */
int RunProgram(TApplication &application);
