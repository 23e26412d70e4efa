#include "Shell.h"

#include "Unit1.h"
#include "WindowLoss.h"

#include <QMessageBox>

QtCommandLine::QtCommandLine(int argc, char **argv)
{
    static char fallbackName[] = "text-rotation";
    m_argv[0] = argc > 0 && argv[0] ? argv[0] : fallbackName;
    m_argv[1] = nullptr;
}

TApplication::TApplication(int &argc, char **argv)
    : QApplication(argc, argv)
{
}

bool TApplication::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        if (!m_pending)
            m_pending = std::current_exception();
        exit(1); // leaves every running loop, nested ones included
        return true;
    }
}

void TApplication::Run()
{
    exec();
    if (m_pending)
        std::rethrow_exception(std::exchange(m_pending, nullptr));
}

void ShowException(const QString &message)
{
    QMessageBox::critical(nullptr, QString(), message, QMessageBox::Ok);
}

int RunProgram(TApplication &application)
{
    try {
        // The program's name is what the desktop shows for it and for a window still untitled;
        // the display name would be appended to every window title.
        TApplication::setApplicationName(QString::fromUtf8(ProgramTitle));
        TApplication::setDesktopFileName(QStringLiteral("text-rotation"));
        TApplication::setWindowIcon(QIcon(QStringLiteral(":/text-rotation.png")));
        TMain form;
        const WindowLoss loss(form); // a window destroyed from outside ends the program
        Main = &form;
        form.show();
        application.Run();
        Main = nullptr;
        return 0;
    } catch (const std::exception &error) {
        Main = nullptr;
        ShowException(QString::fromLocal8Bit(error.what()));
    } catch (...) {
        Main = nullptr;
        ShowException(QString());
    }
    return 1;
}
