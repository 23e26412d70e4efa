#pragma once

// Texts as long as the text box holds, for the tests and the benchmarks of text drawing.

#include <QString>

inline constexpr int LongestText = 32767; // the text box's default limit

/* `unit` over and over, cut to `length` code units and never inside a surrogate pair. */
inline QString repeated(const QString &unit, int length)
{
    QString text;
    while (text.size() < length)
        text += unit;
    text.truncate(length);
    if (text.back().isHighSurrogate())
        text.chop(1);
    return text;
}
