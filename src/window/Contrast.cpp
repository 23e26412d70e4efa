#include "Contrast.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

constexpr int ChannelMax = 255;
// WCAG 2's relative luminance: the sRGB curve, a straight toe then a power, and the weights
// of the channels; and the flare added to both sides of a contrast ratio.
constexpr double ToeEnd = 0.03928;
constexpr double ToeSlope = 12.92;
constexpr double CurveOffset = 0.055;
constexpr double CurveExponent = 2.4;
constexpr double RedWeight = 0.2126;
constexpr double GreenWeight = 0.7152;
constexpr double BlueWeight = 0.0722;
constexpr double Flare = 0.05;

double linear(int channel)
{
    const double c = double(channel) / ChannelMax;
    return c <= ToeEnd ? c / ToeSlope
                       : std::pow((c + CurveOffset) / (1 + CurveOffset), CurveExponent);
}

// `color` moved `step` 255ths of the way to `target`.
QColor mixed(const QColor &color, const QColor &target, int step)
{
    const auto channel = [step](int from, int to) {
        return from + int(std::lround((to - from) * step / double(ChannelMax)));
    };
    return QColor(channel(color.red(), target.red()), channel(color.green(), target.green()),
                  channel(color.blue(), target.blue()));
}

// The fewest steps towards `target` that reach `minimum` contrast, if any do.
std::optional<int> stepsTo(const QColor &wanted, const QColor &target, const QColor &background,
                           double minimum)
{
    for (int step = 0; step <= ChannelMax; ++step)
        if (ContrastRatio(mixed(wanted, target, step), background) >= minimum)
            return step;
    return std::nullopt;
}

} // namespace

double RelativeLuminance(const QColor &color)
{
    const QColor c = color.toRgb();
    return RedWeight * linear(c.red()) + GreenWeight * linear(c.green()) +
           BlueWeight * linear(c.blue());
}

double ContrastRatio(const QColor &a, const QColor &b)
{
    const double la = RelativeLuminance(a), lb = RelativeLuminance(b);
    return (std::max(la, lb) + Flare) / (std::min(la, lb) + Flare);
}

QColor ReadableColor(const QColor &wanted, const QColor &background, double minimum)
{
    const QColor rgb = wanted.toRgb();
    const QColor white(Qt::white), black(Qt::black);
    const std::optional<int> lighter = stepsTo(rgb, white, background, minimum);
    const std::optional<int> darker = stepsTo(rgb, black, background, minimum);
    if (lighter && (!darker || *lighter <= *darker))
        return mixed(rgb, white, *lighter);
    if (darker)
        return mixed(rgb, black, *darker);
    return ContrastRatio(white, background) >= ContrastRatio(black, background) ? white : black;
}
