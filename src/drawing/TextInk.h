#pragma once

#include <QFont>
#include <QList>
#include <QPainterPath>
#include <QSizeF>
#include <QString>

class QPaintDevice;

// What a line of text puts on the picture, in the coordinates of its unrotated cell: the cell
// (the text's background) and the outlines of its glyphs joined into one path.
struct TextInk {
    /* The cell's height, and its width as far as it can be seen: it may stop short of the
       text's end beyond the reach. */
    QSizeF cell;
    /* Every glyph within the reach once, each turned so that a path's winding fill is the
       union of its glyphs: overlapping glyphs never cancel each other out. One path, but for
       thousands of glyphs, which come one path per em-wide stretch of the cell. */
    QList<QPainterPath> glyphs;
};

enum class LayoutScope {
    Whole,     // the whole text laid out and outlined
    Reachable, // only as much as can reach the reach's disc
};

/* The ink of `text` in `font` on `device`, all of its text on one baseline (what follows a line
   or paragraph separator goes after it). Only glyphs whose outlines come within `reach` of the
   cell's top-left corner are kept; so whatever the angle the cell is turned by about that
   corner, what lies within `reach` of it is drawn the same as from the whole text's ink. */
TextInk LayOutTextInk(const QString &text, const QFont &font, QPaintDevice *device, qreal reach,
                      LayoutScope scope = LayoutScope::Reachable);
