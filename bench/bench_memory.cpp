// Resident memory of the main window over many rounds of pasting the longest text into the box,
// selecting all of it and deleting it, as keys pressed in the box: after the rounds that warm
// the caches up, memory stays where it is.
#include "LongTexts.h"
#include "Unit1.h"
#include "Widgets.h"

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QRegularExpression>

#include <cstdio>

namespace {

constexpr int WarmRounds = 50;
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

// One round: what the box's own keys do with the text on the clipboard.
void pasteSelectDelete(QWidget *box)
{
    press(box, Qt::Key_V, Qt::ControlModifier);
    press(box, Qt::Key_A, Qt::ControlModifier);
    press(box, Qt::Key_Delete);
    // Whatever the changes started (the layout ahead, repaints) is done before the next round.
    QCoreApplication::processEvents();
}

} // namespace

int main(int, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    int qtArgc = 1;
    QApplication application(qtArgc, argv);
    TMain window;
    window.show();
    QElapsedTimer waited;
    waited.start();
    while (!window.isActiveWindow() && waited.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    window.Edit->setFocus();
    window.Edit->clear();
    QGuiApplication::clipboard()->setText(repeated(QStringLiteral("a"), LongestText));

    long warm = 0;
    for (int round = 1; round <= Rounds; ++round) {
        pasteSelectDelete(window.Edit);
        if (round == WarmRounds)
            warm = residentKiB();
    }
    const long last = residentKiB();
    const double grownMiB = double(last - warm) / KiBPerMiB;
    std::printf("resident memory over %d rounds of paste %d units, select all, delete\n", Rounds,
                LongestText);
    std::printf("  after round %3d  %8.1f MiB\n  after round %3d  %8.1f MiB\n"
                "  grown            %8.1f MiB\n",
                WarmRounds, double(warm) / KiBPerMiB, Rounds, double(last) / KiBPerMiB,
                grownMiB);
    const bool met = warm > 0 && last > 0 && grownMiB <= TargetMiB;
    std::printf("target: <= %.0f MiB grown: %s\n", TargetMiB, met ? "met" : "MISSED");
    return met ? 0 : 1;
}
