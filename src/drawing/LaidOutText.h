#pragma once

#include "InkKey.h"
#include "TextInk.h"

#include <QFont>
#include <QImage>
#include <QString>

#include <memory>

class QTextLayout;

// A text laid out whole once and kept, from which the ink for any reach is read. Exact by
// construction: it is the reference's layout, made by the same calls on the same text and
// font at the same resolution, on a thread that has laid out nothing else, and read the same
// way; it is only kept, so that another pivot reads it again instead of laying it out again.
// Everything here belongs to the thread that made it.
class LaidOutText {
public:
    explicit LaidOutText(const InkKey &key);
    ~LaidOutText();
    LaidOutText(const LaidOutText &) = delete;
    LaidOutText &operator=(const LaidOutText &) = delete;

    const InkKey &key() const { return m_key; }
    /* The ink of the glyphs within `reach`, as LayOutTextInk gives it. */
    TextInk inkWithin(qreal reach) const;

private:
    InkKey m_key;
    QImage m_device; // a picture of the same resolution, for the font's size
    QFont m_font;
    std::unique_ptr<QTextLayout> m_layout;
    QSizeF m_cell;
};
