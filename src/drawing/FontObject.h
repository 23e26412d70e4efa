#pragma once

#include "LogFont.h"

#include <QFont>

#include <memory>

// A font made from a logical font record: the face and the escapement it turns text by.
// Virtual, so that a test can select one of its own kind and see when it is released.
class FontObject {
public:
    explicit FontObject(const LOGFONTA &record);
    virtual ~FontObject();
    FontObject(const FontObject &) = delete;
    FontObject &operator=(const FontObject &) = delete;

    const QFont &font() const { return m_font; }
    int escapement() const { return m_escapement; }
    /* The record it was made from. */
    const LOGFONTA &record() const { return m_record; }

private:
    LOGFONTA m_record;
    QFont m_font;
    int m_escapement;
};

/* Makes a font object from the record as it is now; later changes to the record do not reach it. */
std::unique_ptr<FontObject> CreateFontIndirect(const LOGFONTA &record);
