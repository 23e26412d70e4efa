#pragma once

#include <QHash>
#include <QImage>
#include <QPainterPath>
#include <QPointF>
#include <QRawFont>
#include <QRectF>
#include <QSize>
#include <QTransform>

#include <vector>

class QTextLayout;

// Where the glyph outlines of a laid-out text meet, however the text is turned.
class GlyphOverlaps {
public:
    /* Of the glyphs of the first `lines` lines. */
    GlyphOverlaps(const QTextLayout &layout, int lines);

    /* The device pixels of a picture `size` pixels large where the outlines of two or more
       glyphs meet, `toDevice` taking the layout's coordinates to the picture's: 255 there, 0
       elsewhere (Format_Grayscale8). A pixel is an outline's as soon as it covers any of it. */
    QImage on(const QTransform &toDevice, QSize size) const;

private:
    struct Glyph {
        qsizetype font;
        quint32 index;
        QPointF position;
        bool repeated; // drawn more than once at its place
    };

    struct Outline {
        QRectF bounds;
        QPainterPath path;
    };
    const Outline &outlineOf(const Glyph &glyph) const;

    std::vector<QRawFont> m_fonts;
    std::vector<Glyph> m_glyphs;
    mutable QHash<std::pair<qsizetype, quint32>, Outline> m_outlines;
};
