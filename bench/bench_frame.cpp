// Frame painting against a bare fill of the same picture, and for the costliest texts a box holds.
#include "Canvas.h"
#include "Frame.h"
#include "LogFont.h"
#include "LongTexts.h"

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
constexpr double FirstFrameTargetMs = 50.0;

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

struct WorstCase {
    const char *name;
    QString text;
    double firstMs = 0; // the worst first frame of a run, its one-time work included
    double frameMs = 0; // the worst of the other frames
};

std::vector<WorstCase> worstCases()
{
    return {
        {"32767 Latin", repeated(QStringLiteral("Rotating text about a point "), LongestText)},
        {"32767 Arabic", repeated(QStringLiteral("نص يدور حول نقطة "), LongestText)},
        {"32767 CJK", repeated(QStringLiteral("文字が点の周りを回る。"), LongestText)},
        {"a + 32766 marks", QStringLiteral("a") + QString(LongestText - 1, QChar(0x0301))},
        {"32767 x U+2028", QString(LongestText, QChar::LineSeparator)},
        {"ZWJ emoji sequences",
         repeated(QStringLiteral("👩‍👩‍👧‍👦👨🏽‍💻🏳️‍🌈"),
                  LongestText)},
        {"mixed bidi", repeated(QStringLiteral("Text נקודה 123 نص, "), LongestText)},
    };
}

// Whole runs from fresh pictures, so that every run's first frame does its one-time work.
void timeWorstCase(WorstCase &c, int runs)
{
    LOGFONTA record = completedRecord();
    for (int r = 0; r < runs; ++r) {
        Canvas canvas(688, 407);
        TRotationRun run;
        run.StartRun(344 + 37 * r % 300 - 150, 203 + 53 * r % 200 - 100, r % 2 == 0);
        for (int frame = 0;; ++frame) {
            const auto start = std::chrono::steady_clock::now();
            PaintFrame(canvas, record, run, c.text);
            const double ms =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                    .count();
            double &worst = frame == 0 ? c.firstMs : c.frameMs;
            worst = std::max(worst, ms);
            if (run.RunComplete())
                break;
            run.AdvanceRun(r % 2 == 0);
        }
    }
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
    bool met = frame.medianMs <= ShortTextMedianTargetMs && longest.worstMs <= LongestTextTargetMs;
    std::printf("targets: short-text median <= %.1f ms, longest text <= %.0f ms: %s\n",
                ShortTextMedianTargetMs, LongestTextTargetMs, met ? "met" : "MISSED");

    // The first run of each case in this process meets its fallback fonts cold.
    std::vector<WorstCase> cases = worstCases();
    std::printf("\n%-22s %15s %15s  (5 runs of 37 frames each, worst of each)\n", "worst case",
                "first frame ms", "other frames ms");
    for (WorstCase &c : cases) {
        timeWorstCase(c, 5);
        const bool caseMet = c.firstMs <= FirstFrameTargetMs && c.frameMs <= LongestTextTargetMs;
        met = met && caseMet;
        std::printf("%-22s %15.2f %15.2f  %s\n", c.name, c.firstMs, c.frameMs,
                    caseMet ? "met" : "MISSED");
    }
    std::printf("targets: first frame <= %.0f ms, every other frame <= %.0f ms: %s\n",
                FirstFrameTargetMs, LongestTextTargetMs, met ? "met" : "MISSED");
    return met ? 0 : 1;
}
