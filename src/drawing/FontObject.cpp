#include "FontObject.h"

#include "FontMatch.h"

FontObject::FontObject(const LOGFONTA &record)
    : m_record(record)
    , m_font(FontFromRecord(record))
    , m_escapement(record.lfEscapement)
{
}

FontObject::~FontObject() = default;

std::unique_ptr<FontObject> CreateFontIndirect(const LOGFONTA &record)
{
    return std::make_unique<FontObject>(record);
}
