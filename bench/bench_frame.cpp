// Frame painting against a bare fill of the same picture, and for the longest text a box holds.
#include "Canvas.h"
#include "Frame.h"
#include "LogFont.h"

#include <QGuiApplication>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr double ShortTextMedianTargetMs = 0.5;
constexpr double LongestTextTargetMs = 20.0;
constexpr int LongestText = 32767; // the text box's default limit

struct Figures {
    double medianMs = 0;
    double p99Ms = 0;
    double worstMs = 0;
};
std::map<std::string, Figures> g_figures;

Figures summarise(std::vector<double> ms)
{
    std::sort(ms.begin(), ms.end());
    Figures f;
    f.medianMs = ms[ms.size() / 2];
    f.p99Ms = ms[std::min(ms.size() - 1, ms.size() * 99 / 100)];
    f.worstMs = ms.back();
    return f;
}

LOGFONTA completedRecord()
{
    LOGFONTA record{};
    record.lfWeight = 400;
    std::strcpy(record.lfFaceName, "Courier New Cyr");
    return record;
}

// Times each iteration by hand so that the median and the 99th percentile are per frame.
template <typename Step>
void timeFrames(benchmark::State &state, const char *name, Step step)
{
    std::vector<double> samples;
    int frame = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        step(frame++);
        const auto end = std::chrono::steady_clock::now();
        const double seconds = std::chrono::duration<double>(end - start).count();
        state.SetIterationTime(seconds);
        samples.push_back(seconds * 1e3);
    }
    const Figures f = summarise(samples);
    g_figures[name] = f;
    state.counters["median_ms"] = f.medianMs;
    state.counters["p99_ms"] = f.p99Ms;
}

void BM_BareFill(benchmark::State &state)
{
    Canvas canvas(688, 407);
    QImage &image = const_cast<QImage &>(canvas.image());
    timeFrames(state, "bare fill", [&](int) { image.fill(Qt::white); });
}

void paintRun(benchmark::State &state, const char *name, const QString &text)
{
    Canvas canvas(688, 407);
    LOGFONTA record = completedRecord();
    TRotationRun run;
    timeFrames(state, name, [&](int frame) {
        if (frame % 37 == 0)
            run.StartRun(344, 203, false);
        PaintFrame(canvas, record, run, text);
        if (!run.RunComplete())
            run.AdvanceRun(false);
    });
}

void BM_PaintFrame(benchmark::State &state)
{
    paintRun(state, "PaintFrame, short text", QStringLiteral("Привет"));
}

void BM_PaintFrameLongestText(benchmark::State &state)
{
    QString text;
    for (int i = 0; i < LongestText; ++i)
        text += QChar(u"Вращение текста "[i % 16]);
    paintRun(state, "PaintFrame, 32767 characters", text);
}

} // namespace

BENCHMARK(BM_BareFill)->UseManualTime()->Iterations(2000);
BENCHMARK(BM_PaintFrame)->UseManualTime()->Iterations(37 * 54);
BENCHMARK(BM_PaintFrameLongestText)->UseManualTime()->Iterations(37 * 2);

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    int qtArgc = 1;
    QGuiApplication application(qtArgc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    const Figures floor = g_figures["bare fill"];
    const Figures frame = g_figures["PaintFrame, short text"];
    const Figures longest = g_figures["PaintFrame, 32767 characters"];
    std::printf("\n%-30s %10s %10s %10s %12s\n", "frame painting", "median ms", "p99 ms",
                "worst ms", "median/floor");
    for (const auto &[name, f] : g_figures)
        std::printf("%-30s %10.4f %10.4f %10.4f %12.1f\n", name.c_str(), f.medianMs, f.p99Ms,
                    f.worstMs, f.medianMs / floor.medianMs);
    const bool met =
        frame.medianMs <= ShortTextMedianTargetMs && longest.worstMs <= LongestTextTargetMs;
    std::printf("targets: short-text median <= %.1f ms, longest text <= %.0f ms: %s\n",
                ShortTextMedianTargetMs, LongestTextTargetMs, met ? "met" : "MISSED");
    return met ? 0 : 1;
}
