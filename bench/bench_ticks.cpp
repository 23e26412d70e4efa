// How far each of a run's 37 ticks lands from press + k x 100 ms, with the program's precise
// timer and with Qt's default coarse one.
#include "ShownWindow.h"
#include "Unit1.h"
#include "Widgets.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace {

constexpr double TargetMs = 3.0;
constexpr int Runs = 3;

// The largest distance, in ms, of any tick of one run from its slot.
double worstOffset(TMain &window, Qt::TimerType type)
{
    window.Timer->setTimerType(type);
    std::vector<qint64> ticks;
    QElapsedTimer clock;
    const auto connection = QObject::connect(&window, &QWidget::windowTitleChanged, &window,
                                             [&] { ticks.push_back(clock.nsecsElapsed()); });
    clock.start();
    window.ImageMouseDown(Qt::LeftButton, {}, 100, 50);
    // The drawing area is disabled from the press to the run's last frame.
    while (!window.Image->isEnabled())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    QObject::disconnect(connection);
    double worst = 0;
    for (std::size_t k = 0; k < ticks.size(); ++k)
        worst = std::max(worst, std::abs(ticks[k] / 1e6 - 100.0 * double(k + 1)));
    return ticks.size() == 37 ? worst : 1e9;
}

} // namespace

int main(int, char **argv)
{
    return RunOnShownWindow(argv, [](TMain &window) {
        window.Edit->setText(QStringLiteral("Привет"));

        double precise = 0;
        double coarse = 0;
        for (int i = 0; i < Runs; ++i) {
            precise = std::max(precise, worstOffset(window, Qt::PreciseTimer));
            coarse = std::max(coarse, worstOffset(window, Qt::CoarseTimer));
        }
        std::printf("tick schedule over %d runs: largest offset from press + k x 100 ms\n", Runs);
        std::printf("  program timer (precise) %6.2f ms\n  coarse timer (floor)    %6.2f ms\n"
                    "  ratio                   %6.2f\n",
                    precise, coarse, precise / coarse);
        const bool met = precise <= TargetMs;
        std::printf("target: <= %.0f ms: %s\n", TargetMs, met ? "met" : "MISSED");
        return met ? 0 : 1;
    });
}
