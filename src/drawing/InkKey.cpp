#include "InkKey.h"

#include <cstring>

bool InkKey::operator==(const InkKey &other) const
{
    return dotsPerMeterY == other.dotsPerMeterY &&
           std::memcmp(&font, &other.font, sizeof font) == 0 && text == other.text;
}

InkKey MakeInkKey(const QString &text, const LOGFONTA &font, int dotsPerMeterY)
{
    InkKey key{text, font, dotsPerMeterY};
    key.font.lfEscapement = 0;
    return key;
}
