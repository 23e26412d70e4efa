#pragma once

#include <cstdint>

inline constexpr int LF_FACESIZE = 32;

// A logical font description. Field names follow the record the drawing code was designed
// around, so the drawing steps read as designed; value-initialise it to get the all-zero record.
struct LOGFONTA {
    std::int32_t lfHeight;     // 0: the default size
    std::int32_t lfWidth;      // 0: the face's natural width
    std::int32_t lfEscapement; // tenths of a degree, counter-clockwise
    std::int32_t lfOrientation;
    std::int32_t lfWeight; // 0 or 400: normal
    std::uint8_t lfItalic;
    std::uint8_t lfUnderline;
    std::uint8_t lfStrikeOut;
    std::uint8_t lfCharSet;
    std::uint8_t lfOutPrecision;
    std::uint8_t lfClipPrecision;
    std::uint8_t lfQuality;
    std::uint8_t lfPitchAndFamily;
    char lfFaceName[LF_FACESIZE]; // zero-terminated
};
