#pragma once

#include <cstdint>
#include <string>

// Degrees the text turns per frame. Everything reads this instead of a literal.
inline constexpr std::int32_t RotationStep = 10;
inline constexpr std::int32_t FullTurnDegrees = 360;
// Escapement is kept in tenths of a degree.
inline constexpr std::int32_t TenthsPerDegree = 10;

// One rotation run: where the text turns, how it stands now and how far it has turned.
// Every field is zero until the first run; a run's last values stay until the next starts.
struct TRotationRun {
    std::int32_t PivotX = 0;
    std::int32_t PivotY = 0;
    std::int32_t Escapement = 0; // tenths of a degree, counter-clockwise from +x
    std::int32_t SweptDegrees = 0;

    /* Escapement 0 counter-clockwise, a full turn clockwise; nothing swept yet. */
    void StartRun(std::int32_t x, std::int32_t y, bool counterClockwise);
    /* True once a full turn has been swept; the frame at which it first holds is still drawn. */
    bool RunComplete() const;
    /* One RotationStep in the given direction; only SweptDegrees decides the end. */
    void AdvanceRun(bool counterClockwise);
    /* "X: <x>; Y: <y> | <whole degrees> градусов" */
    std::u16string RunCaption() const;
};

/* "X: <x>; Y: <y>", for any pointer position, run or not. */
std::u16string PointerReadout(std::int32_t x, std::int32_t y);
