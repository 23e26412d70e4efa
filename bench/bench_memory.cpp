// Resident memory of the main window over many rounds of editing the longest text in the box
// with its keys: pasting it, selecting all of it and deleting it; and pasting it over all of
// itself, so that the box is never empty. After the rounds that warm the caches up, memory
// stays where it is.
#include "LongTexts.h"
#include "ShownWindow.h"
#include "Unit1.h"
#include "Widgets.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QKeyEvent>
#include <QRegularExpression>

#include <cstdio>

namespace {

constexpr int WarmRounds = 50; // the figures are taken after these and after all
constexpr int Rounds = 300;
constexpr double TargetMiB = 20.0;
constexpr int KiBPerMiB = 1024;

// The process's resident set, in KiB, as the kernel counts it.
long residentKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    static const QRegularExpression rss(QStringLiteral(R"(^VmRSS:\s+(\d+) kB$)"),
                                        QRegularExpression::MultilineOption);
    const QRegularExpressionMatch match = rss.match(QString::fromLatin1(status.readAll()));
    return match.hasMatch() ? match.captured(1).toLong() : -1;
}

void press(QWidget *box, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QKeyEvent down(QEvent::KeyPress, key, modifiers);
    QCoreApplication::sendEvent(box, &down);
    QKeyEvent up(QEvent::KeyRelease, key, modifiers);
    QCoreApplication::sendEvent(box, &up);
}

void pasteSelectDelete(QWidget *box)
{
    press(box, Qt::Key_V, Qt::ControlModifier);
    press(box, Qt::Key_A, Qt::ControlModifier);
    press(box, Qt::Key_Delete);
}

void selectPasteOver(QWidget *box)
{
    press(box, Qt::Key_A, Qt::ControlModifier);
    press(box, Qt::Key_V, Qt::ControlModifier);
}

// Growth in MiB from the end of the warm rounds to the last, or -1 if memory cannot be read.
template <typename Round>
double grownMiB(const char *name, QWidget *box, Round round)
{
    long warm = 0;
    for (int k = 1; k <= Rounds; ++k) {
        round(box);
        // Whatever the changes started (the layout ahead, repaints) is done before the next.
        QCoreApplication::processEvents();
        if (k == WarmRounds)
            warm = residentKiB();
    }
    const long last = residentKiB();
    const double grown = double(last - warm) / KiBPerMiB;
    std::printf("%-34s %10.1f %10.1f %10.1f %8s\n", name, double(warm) / KiBPerMiB,
                double(last) / KiBPerMiB, grown, "<= 20");
    return warm > 0 && last > 0 ? grown : -1;
}

} // namespace

int main(int, char **argv)
{
    return RunOnShownWindow(argv, [](TMain &window) {
        window.Edit->setFocus();
        window.Edit->clear();
        QGuiApplication::clipboard()->setText(repeated(QStringLiteral("a"), LongestText));

        std::printf("resident memory (MiB), %d rounds with the longest text (%d units)\n", Rounds,
                    LongestText);
        std::printf("%-34s %10s %10s %10s %8s\n", "round", "after 50", "after 300", "grown",
                    "target");
        const double deleted =
            grownMiB("paste, select all, delete", window.Edit, pasteSelectDelete);
        const double over = grownMiB("select all, paste over", window.Edit, selectPasteOver);
        const bool met = deleted >= 0 && deleted <= TargetMiB && over >= 0 && over <= TargetMiB;
        std::printf("targets: %s\n", met ? "met" : "MISSED");
        return met ? 0 : 1;
    });
}
