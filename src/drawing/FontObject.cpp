#include "FontObject.h"

#include "FontMatch.h"

namespace {

int g_aliveFonts = 0;

} // namespace

FontObject::FontObject(const LOGFONTA &record)
    : m_record(record)
    , m_font(FontFromRecord(record))
    , m_escapement(record.lfEscapement)
{
    ++g_aliveFonts;
}

FontObject::~FontObject()
{
    --g_aliveFonts;
}

int FontObject::alive()
{
    return g_aliveFonts;
}

std::unique_ptr<FontObject> CreateFontIndirect(const LOGFONTA &record)
{
    return std::make_unique<FontObject>(record);
}
