#include "Shell.h"

#include "Accessibility.h"
#include "FontMatch.h"
#include "Platform.h"
#include "QtTranslations.h"
#include "ScriptCoverage.h"
#include "Unit1.h"

#include <QImageReader>
#include <QMessageBox>
#include <QPixmap>
#include <QWindow>

#include <algorithm>
#include <iterator>

QtCommandLine::QtCommandLine(int, char **)
{
    static char name[sizeof ProgramName];
    std::copy(std::begin(ProgramName), std::end(ProgramName), name);
    m_argv[0] = name;
    m_argv[1] = nullptr;
}

bool TTopLevelWindows::eventFilter(QObject *watched, QEvent *event)
{
    // A widget is shown before its native window: the title is there from the start.
    if (event->type() != QEvent::Show)
        return false;
    auto *widget = qobject_cast<QWidget *>(watched);
    if (!widget || (widget->windowType() != Qt::Window && widget->windowType() != Qt::Dialog))
        return false;
    QWindow *window = widget->windowHandle();
    if (!window)
        return false;
    if (widget->windowTitle().isEmpty() && window->title().isEmpty())
        window->setTitle(QString::fromUtf8(ProgramTitle));
    PrepareTopLevelWindow(*window);
    return false;
}

TApplication::TApplication(int &argc, char **argv)
    : QApplication(argc, argv)
{
    installEventFilter(&m_topLevels);
    InstallAccessibleInterfaces(); // before any component exists
    // Without the translations Qt's own texts stay English, and the program starts all the same.
    InstallQtRussian(m_qtRussian, QtTranslationsDirectory());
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

QIcon ReadPngIcon(const QString &fileName)
{
    // Left to find the format, the reader first loads every image plugin to ask it, and the
    // window would wait for those loads.
    QImageReader reader(fileName, "png");
    reader.setAutoDetectImageFormat(false);
    return QIcon(QPixmap::fromImage(reader.read()));
}

void ShowException(const QString &message)
{
    QMessageBox::critical(nullptr, QString(), message, QMessageBox::Ok);
}

int RunProgram(TApplication &application, TextLayouts::LayOut layOut)
{
    try {
        // No display name: Qt would append it to every window title.
        TApplication::setApplicationName(QLatin1String(ProgramName));
        TApplication::setDesktopFileName(QLatin1String(ProgramName));
        TApplication::setWindowIcon(ReadPngIcon(QStringLiteral(":/text-rotation.png")));
        TMain form(std::make_unique<TextLayouts>(std::move(layOut)));
        NameComponents(form);
        const auto watch = WatchMainWindow(form);
        Main = &form;
        form.show();
        // Shown, the form has its font description.
        if (RotatedFont)
            LogScriptsWithoutGlyphs(FontFromRecord(*RotatedFont));
        application.Run();
        Main = nullptr;
        return 0;
    } catch (const std::exception &error) {
        Main = nullptr;
        // The program's own texts are UTF-8; Windows' local 8-bit code page is another.
        ShowException(QString::fromUtf8(error.what()));
    } catch (...) {
        Main = nullptr;
        ShowException(QString());
    }
    return 1;
}
