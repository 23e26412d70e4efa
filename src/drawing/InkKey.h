#pragma once

#include "LogFont.h"

#include <QString>

// What the ink of a text depends on besides the reach: the text, the font record (its
// escapement aside, which only turns the cell) and the resolution of the picture.
struct InkKey {
    QString text;
    LOGFONTA font; // lfEscapement zero
    int dotsPerMeterY = 0;

    bool operator==(const InkKey &other) const;
};

InkKey MakeInkKey(const QString &text, const LOGFONTA &font, int dotsPerMeterY);
