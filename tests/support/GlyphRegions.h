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

// Where the glyphs of a laid-out text lie on a picture it is drawn on, however it is turned.
class GlyphRegions {
public:
    /* Of the glyphs of the first `lines` lines of `layout`. */
    GlyphRegions(const QTextLayout &layout, int lines);

    // Device pixels of a picture, 255 where they belong to the region, 0 elsewhere
    // (Format_Grayscale8).
    struct Masks {
        /* Where the outlines of two or more glyphs meet; a pixel is an outline's as soon as it
           covers any of it. */
        QImage overlaps;
        /* Where glyphs of Qt's box font lie: the font Qt draws an empty box with for characters
           that no installed font supports as it wants. */
        QImage boxes;
        /* What the outline of one of the other glyphs covers at least half of. */
        QImage bodies;
        /* Whether any of the glyphs are of Qt's box font, on the picture or off it. */
        bool anyBoxes = false;
    };
    /* The regions on a picture `size` pixels large, `toDevice` taking the layout's
       coordinates to the picture's. */
    Masks on(const QTransform &toDevice, QSize size) const;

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
    bool isBox(const Glyph &glyph) const;

    std::vector<QRawFont> m_fonts;
    std::vector<Glyph> m_glyphs;
    mutable QHash<std::pair<qsizetype, quint32>, Outline> m_outlines;
};
