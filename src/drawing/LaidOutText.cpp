#include "LaidOutText.h"

#include "FontMatch.h"
#include "GlyphSet.h"
#include "ReferenceLayout.h"

#include <QTextLayout>

LaidOutText::LaidOutText(const InkKey &key)
    : m_key(key)
    , m_device(1, 1, QImage::Format_RGB32)
    , m_font(FontFromRecord(key.font))
{
    m_device.setDotsPerMeterY(key.dotsPerMeterY);
    if (m_key.text.isEmpty())
        return;
    m_layout = std::make_unique<QTextLayout>(m_key.text, m_font, &m_device);
    m_layout->setCacheEnabled(true);
    m_cell = LayOutOnOneBaseline(*m_layout, m_key.text.isRightToLeft());
}

LaidOutText::~LaidOutText() = default;

TextInk LaidOutText::inkWithin(qreal reach) const
{
    if (!m_layout)
        return {};
    GlyphSet glyphs(reach);
    CollectGlyphs(*m_layout, m_key.text, reach, GlyphReachMargin * m_font.pixelSize(), glyphs);
    return {m_cell, glyphs.joined()};
}
