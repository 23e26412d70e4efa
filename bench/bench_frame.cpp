// Frame painting against a bare fill of the same picture, and for the costliest texts a box holds.
#include "Canvas.h"
#include "Frame.h"
#include "FrameInks.h"
#include "LaidOutText.h"
#include "LogFont.h"
#include "WorstTexts.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QProcess>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr double ShortTextMedianTargetMs = 0.5;
constexpr double LongestTextTargetMs = 20.0;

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
        paintFrame(canvas, record, run, text);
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

// A worst case from the press on, as the window meets it: the text set into the box (and so
// laid out) the moment the area is pressed, the first frame on the first tick, 100 ms later, or
// as soon as its layout is ready, and the other 36 frames after it.
struct WorstCase {
    const char *name;
    QString text;
    bool pathological = false; // its first frame may wait for its layout, within a bound
};

struct WorstCaseFigures {
    double layoutMs = 0;         // the whole text laid out, fonts already met
    double coldFirstDelayMs = 0; // first frame past its tick, in a fresh process
    double warmFirstDelayMs = 0; // the same, worst of the later runs in that process
    double laterFrameMs = 0;     // the slowest of all other frames
    double stallMs = 0;          // the longest the window answered no event, press to frame
};

constexpr double FirstFrameLateMs = 3.0;
constexpr double PathologicalFirstFrameMs = 500.0; // after the press

// `base`, then marks drawn at random from `kinds` until the text is as long as the box holds.
QString marksInNoOrder(const QString &base, const std::vector<char32_t> &kinds, quint32 seed = 1)
{
    QString text = base;
    std::mt19937 random(seed);
    while (text.size() < LongestText)
        text += QString::fromUcs4(&kinds[random() % kinds.size()], 1);
    return text;
}

std::vector<WorstCase> worstCases()
{
    std::vector<WorstCase> cases = {
        {"32767 Latin", repeated(QStringLiteral("Rotating text about a point "), LongestText)},
        {"32767 Arabic", arabicText()},
        {"32767 CJK", repeated(QStringLiteral("文字が点の周りを回る。"), LongestText)},
        {"a + 32766 marks", QStringLiteral("a") + QString(LongestText - 1, QChar(0x0301))},
        // The same pile behind a hidden character, which has the line drawn as Qt's painter
        // draws it.
        {"a + U+00AD + 32765 marks",
         QStringLiteral("a") + QChar(QChar::SoftHyphen) + QString(LongestText - 2, QChar(0x0301))},
        {"32767 x U+2028", QString(LongestText, QChar::LineSeparator)},
        {"ZWJ emoji sequences",
         repeated(QStringLiteral("👩‍👩‍👧‍👦👨🏽‍💻🏳️‍🌈"),
                  LongestText)},
        {"mixed bidi", repeated(QStringLiteral("Text נקודה 123 نص, "), LongestText)},
    };
    const auto add = [&](const char *name, QString text) {
        cases.push_back({name, std::move(text), true});
    };
    add("a + marks in no order", marksInNoOrder(QStringLiteral("a"), {0x0301, 0x0323, 0x0308}));
    add("Arabic + marks", marksInNoOrder(QStringLiteral("ب"), {0x064E, 0x0650, 0x0651}));
    add("Thai + marks", marksInNoOrder(QStringLiteral("ก"), {0x0E31, 0x0E34, 0x0E48}));
    add("marks + format chars",
        marksInNoOrder(QStringLiteral("a"), {0x0301, 0x0323, 0x200D, 0x200C, 0x034F, 0xFE0F}));
    {
        std::mt19937 random(3);
        QString text;
        while (text.size() < LongestText) {
            text += QChar(char16_t(0x0F40 + random() % 40));
            for (int k = 0; k < 4; ++k)
                text += QChar(char16_t(0x0F90 + random() % 40));
            text += QChar(char16_t(0x0F71 + random() % 10));
        }
        text.truncate(LongestText);
        add("Tibetan stacks", text);
    }
    {
        std::mt19937 random(5);
        QString text;
        while (text.size() + 1001 <= LongestText) {
            text += QChar(char16_t(u'a' + random() % 26));
            for (int k = 0; k < 1000; ++k)
                text += QChar(char16_t(0x0300 + random() % 112));
        }
        add("many bases, 1000 marks each", text);
    }
    add("70 blocks in turn", seventyBlocksInTurn());
    {
        std::vector<char32_t> points;
        for (char32_t c = 0x20; c < 0x10000 && points.size() < size_t(LongestText); ++c)
            if (assigned(c) && !QChar::isSpace(c))
                points.push_back(c);
        add("every BMP code point", repeated(codePoints(points), LongestText));
    }
    add("random planes 0-3", randomPlanes());
    add("short mixed lines", shortMixedLines({QChar::ParagraphSeparator, QChar::LineSeparator}));
    add("a script with no font",
        repeated(codePoints({0x1E290, 0x1E291, 0x1E292, u' '}), LongestText));
    add("long number after RTL",
        QStringLiteral("נקודה ") + repeated(QStringLiteral("1234567890"), LongestText - 6));
    add("mixed bidi, brackets",
        repeated(QStringLiteral("abc (נקודה [123] نص) {def} "), LongestText));
    return cases;
}

// The runs of one case in this process: the first meets the text's fonts as the window first
// does, the later ones from other pivots and directions.
WorstCaseFigures timeWorstCase(const WorstCase &c, int runs)
{
    WorstCaseFigures figures;
    LOGFONTA record = completedRecord();
    Canvas canvas(688, 407);
    TextLayouts layouts;
    for (int r = 0; r < runs; ++r) {
        TRotationRun run;
        QElapsedTimer clock;
        clock.start();
        // The text arrives in the box, and the area is pressed at once.
        const InkKey key = canvas.inkKey(c.text, record);
        layouts.prepare(key);
        run.StartRun(344 + 37 * r % 300 - 150, 203 + 53 * r % 200 - 100, r % 2 == 0);
        const qreal reach = canvas.reachFrom(run.PivotX, run.PivotY);
        QEventLoop tick;
        bool waiting = false;
        const auto ready = QObject::connect(
            &layouts, &TextLayouts::inkReady, &tick,
            [&](const InkKey &madeFor, qreal madeWithin, std::shared_ptr<const TextInk> ink) {
                if (madeWithin != reach || !(madeFor == key))
                    return;
                canvas.keepInk(key, reach, std::move(ink));
                if (waiting)
                    tick.quit();
            });
        layouts.prepare(key, reach);
        QTimer::singleShot(100, Qt::PreciseTimer, &tick, &QEventLoop::quit);
        tick.exec();
        QElapsedTimer answered;
        answered.start();
        if (!FrameInkKept(canvas, record, run, c.text)) {
            // The window's events go on meanwhile: a 5 ms timer shows how long none is served.
            waiting = true;
            QTimer events;
            QObject::connect(&events, &QTimer::timeout, [&] {
                figures.stallMs = std::max(figures.stallMs, double(answered.restart()));
            });
            answered.restart();
            events.start(5);
            tick.exec();
        }
        QObject::disconnect(ready);
        figures.stallMs = std::max(figures.stallMs, double(answered.nsecsElapsed()) / 1e6);
        PaintFrame(canvas, record, run, c.text);
        const double late = double(clock.nsecsElapsed()) / 1e6 - 100;
        (r == 0 ? figures.coldFirstDelayMs : figures.warmFirstDelayMs) =
            std::max(r == 0 ? figures.coldFirstDelayMs : figures.warmFirstDelayMs, late);
        while (!run.RunComplete()) {
            run.AdvanceRun(r % 2 == 0);
            const auto start = std::chrono::steady_clock::now();
            PaintFrame(canvas, record, run, c.text);
            figures.laterFrameMs = std::max(
                figures.laterFrameMs,
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                    .count());
        }
    }
    // The layout alone, its fonts met by now on this thread too.
    QImage device(1, 1, QImage::Format_RGB32);
    device.setDotsPerMeterY(canvas.image().dotsPerMeterY());
    for (int i = 0; i < 2; ++i) {
        const auto start = std::chrono::steady_clock::now();
        const LaidOutText laidOut(MakeInkKey(c.text, record, canvas.image().dotsPerMeterY()));
        figures.layoutMs =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count();
    }
    return figures;
}

// One case in a process of its own, so that its first run meets its fonts cold.
std::optional<WorstCaseFigures> timeInOwnProcess(const char *program, size_t index)
{
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QString::fromLocal8Bit(program), {QStringLiteral("--worst-case=%1").arg(index)});
    if (!child.waitForFinished(600000) || child.exitCode() != 0)
        return std::nullopt;
    const QList<QByteArray> fields = child.readAllStandardOutput().trimmed().split(' ');
    if (fields.size() != 5)
        return std::nullopt;
    return WorstCaseFigures{fields[0].toDouble(), fields[1].toDouble(), fields[2].toDouble(),
                            fields[3].toDouble(), fields[4].toDouble()};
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
    if (argc == 2 && std::strncmp(argv[1], "--worst-case=", 13) == 0) {
        const std::vector<WorstCase> cases = worstCases();
        const size_t index = std::strtoul(argv[1] + 13, nullptr, 10);
        if (index >= cases.size())
            return 2;
        const WorstCaseFigures f = timeWorstCase(cases[index], 5);
        std::printf("%.3f %.3f %.3f %.3f %.3f\n", f.layoutMs, f.coldFirstDelayMs,
                    f.warmFirstDelayMs, f.laterFrameMs, f.stallMs);
        return 0;
    }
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

    std::printf("\nworst cases, pressed the moment the text is in the box; 5 runs of 37 frames, "
                "the first in a fresh process\n");
    std::printf("%-28s %9s %16s %16s %12s %13s\n", "", "layout", "first frame late", "(later runs)",
                "other frames", "window stall");
    std::printf("%-28s %9s %16s %16s %12s %13s\n", "", "ms", "ms", "ms", "ms", "ms");
    const std::vector<WorstCase> cases = worstCases();
    for (size_t i = 0; i < cases.size(); ++i) {
        const WorstCase &c = cases[i];
        const std::optional<WorstCaseFigures> f = timeInOwnProcess(argv[0], i);
        if (!f) {
            std::printf("%-28s could not be measured: MISSED\n", c.name);
            met = false;
            continue;
        }
        const double firstBound =
            c.pathological ? PathologicalFirstFrameMs - 100 : FirstFrameLateMs;
        const bool caseMet = std::max(f->coldFirstDelayMs, f->warmFirstDelayMs) <= firstBound &&
                             f->laterFrameMs <= LongestTextTargetMs;
        met = met && caseMet;
        std::printf("%-28s %9.1f %16.1f %16.1f %12.2f %13.1f  %s\n", c.name, f->layoutMs,
                    f->coldFirstDelayMs, f->warmFirstDelayMs, f->laterFrameMs, f->stallMs,
                    caseMet ? "met" : "MISSED");
    }
    std::printf("targets: first frame <= %.0f ms late (the pathological from \"a + marks\" on: "
                "<= %.0f ms after the press), every other frame <= %.0f ms: %s\n",
                FirstFrameLateMs, PathologicalFirstFrameMs, LongestTextTargetMs,
                met ? "met" : "MISSED");
    return met ? 0 : 1;
}
