#include "RotationRun.h"

namespace {

std::u16string decimal(std::int32_t value)
{
    const std::string digits = std::to_string(value);
    return {digits.begin(), digits.end()};
}

} // namespace

void TRotationRun::StartRun(std::int32_t x, std::int32_t y, bool counterClockwise)
{
    PivotX = x;
    PivotY = y;
    Escapement = counterClockwise ? 0 : FullTurnDegrees * TenthsPerDegree;
    SweptDegrees = 0;
}

bool TRotationRun::RunComplete() const
{
    return SweptDegrees >= FullTurnDegrees;
}

void TRotationRun::AdvanceRun(bool counterClockwise)
{
    const std::int32_t step = RotationStep * TenthsPerDegree;
    Escapement += counterClockwise ? step : -step;
    SweptDegrees += RotationStep;
}

std::u16string TRotationRun::RunCaption() const
{
    // Integer division truncates towards zero, as the caption wants.
    return u"X: " + decimal(PivotX) + u"; Y: " + decimal(PivotY) + u" | " +
           decimal(Escapement / TenthsPerDegree) + u" градусов";
}

std::u16string PointerReadout(std::int32_t x, std::int32_t y)
{
    return u"X: " + decimal(x) + u"; Y: " + decimal(y);
}
