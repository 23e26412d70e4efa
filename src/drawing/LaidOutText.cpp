#include "LaidOutText.h"

#include "FontMatch.h"
#include "GlyphSet.h"
#include "OneBaselineLayout.h"

#include <QTextLayout>

// Qt lays out, shapes and resolves the bidi levels of the whole text at once, so nothing of the
// text is left out of the decisions. The thread matters because Qt's choice of a few glyphs
// depends on the fonts the thread has loaded before: for a character that fontconfig lists in
// no font (a control character, a private-use one) Qt takes the glyph of any fallback font
// already loaded that maps it, and such a font also sets the line's height. A fresh thread has
// loaded none, so the picture is a function of the text alone.

LaidOutText::LaidOutText(const InkKey &key)
    : m_key(key)
    , m_device(1, 1, QImage::Format_RGB32)
    , m_font(FontFromRecord(key.font))
{
    m_device.setDotsPerMeterY(key.dotsPerMeterY);
    if (m_key.text.isEmpty())
        return;
    m_layout = std::make_unique<QTextLayout>(m_key.text, m_font, &m_device);
    // The glyphs are read from the shaping that measured the line: shaped again, after the
    // first shaping loaded its fallback fonts, a few could come from another font.
    m_layout->setCacheEnabled(true);
    m_cell = LayOutOnOneBaseline(*m_layout, m_key.text.isRightToLeft());
}

LaidOutText::~LaidOutText() = default;

TextInk LaidOutText::inkWithin(qreal reach) const
{
    if (!m_layout)
        return {};
    GlyphSet glyphs(reach);
    CollectGlyphs(*m_layout, m_key.text, reach, m_font.pixelSize(), glyphs);
    return {m_cell, glyphs.joined()};
}
