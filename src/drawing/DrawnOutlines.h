#pragma once

#include <QList>
#include <QPainterPath>
#include <QStringView>

class QTextLine;

/* Whether Qt's glyph runs of `line` (laid out from `text`) may lie elsewhere than Qt's painter
   draws their glyphs. Within a run of one script, Qt hides a few characters' glyphs (line
   feed, form feed, carriage return, the paragraph separator, a soft hyphen that does not end
   the line): drawing, it moves on from one font's glyphs to the next by the shown glyphs'
   advances alone, but QTextLine::glyphRuns by every glyph's, so that whatever another font
   draws after a hidden glyph comes out too far on. */
bool GlyphRunsMayBeMisplaced(const QTextLine &line, QStringView text);

/* The glyph outlines `line` fills when Qt's painter draws it, one path for each stretch of
   glyphs of one font, in the layout's coordinates, without what lies wholly beyond `reach` of
   the origin; a stretch whose box lies beyond `reach` + `margin` is not even outlined. Qt's
   box font, which stands in for fonts Qt could not take for a script, fills a square where
   its glyph, `boxGlyph` about its origin, is an empty frame: its squares come out as that
   glyph. `em`: the line's font size. */
QList<QPainterPath> DrawnOutlines(const QTextLine &line, qreal reach, qreal margin, qreal em,
                                  const QPainterPath &boxGlyph);
