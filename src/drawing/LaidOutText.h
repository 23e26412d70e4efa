#pragma once

#include "InkKey.h"
#include "TextInk.h"

#include <QFont>
#include <QImage>
#include <QString>

#include <memory>

class QTextLayout;

// A text laid out whole once and kept, from which the ink for any reach is read: another pivot
// reads it again instead of laying it out again. To be made on a thread that has laid out
// nothing else (see LaidOutText.cpp); everything here belongs to that thread.
class LaidOutText {
public:
    explicit LaidOutText(const InkKey &key);
    ~LaidOutText();
    LaidOutText(const LaidOutText &) = delete;
    LaidOutText &operator=(const LaidOutText &) = delete;

    const InkKey &key() const { return m_key; }
    /* The ink of the glyphs whose outlines come within `reach` of the cell's top-left corner:
       whatever the angle the cell is turned by about that corner, what lies within `reach` of
       it is drawn as the whole text draws it. */
    TextInk inkWithin(qreal reach) const;

private:
    InkKey m_key;
    QImage m_device; // a picture of the same resolution, for the font's size
    QFont m_font;
    std::unique_ptr<QTextLayout> m_layout;
    QSizeF m_cell;
};
