#pragma once

#include "Outlines.h"
#include "TextInk.h"

#include <QHash>
#include <QPainterPath>
#include <QRawFont>
#include <QStringView>

#include <map>
#include <set>
#include <tuple>
#include <vector>

class QGlyphRun;
class QTextLayout;

// How far, in em, a glyph's outline may stray from its origin.
inline constexpr qreal GlyphReachMargin = 4;

// The glyphs of a laid-out text that can reach the picture, each once, and the paths that fill
// them. Exact by construction: a glyph is left out only when its outline lies wholly beyond
// the reach, where no frame can show it, and a glyph kept twice at one place would only be
// filled twice over the same pixels by one winding fill.
class GlyphSet {
public:
    explicit GlyphSet(qreal reach)
        : m_reach(reach)
    {
    }

    void add(const QGlyphRun &run);
    /* Adds the outlines of glyphs of one font, already in place, as Qt's painter fills them,
       without what lies wholly beyond the reach; `em` is the font's size. */
    void addOutlines(const QPainterPath &outlines, qreal em);
    /* The set as paths, filled with the winding rule, each glyph wound as its font winds it:
       one for the glyphs wound each way, or such a pair per em-wide stretch of the cell beyond
       a thousand glyphs. The paths depend only on the set, not on the order the glyphs came
       in. */
    QList<QPainterPath> joined() const;

private:
    // A glyph's outline and which way it winds.
    struct Outline {
        QPainterPath path;
        bool positive = true;
    };

    int fontIndex(const QRawFont &font);
    const Outline &outlineOf(int font, quint32 index);

    qreal m_reach;
    std::vector<QRawFont> m_fonts;
    std::vector<qreal> m_fontSizes;
    QHash<std::pair<int, quint32>, Outline> m_outlines;
    std::set<std::tuple<int, quint32, qreal, qreal>> m_glyphs;
    // Outlines added in place, a glyph at a time, each glyph kept once: keyed by its elements
    // and its font's size.
    std::map<std::pair<std::vector<qreal>, qreal>, Outline> m_placedGlyphs;
};

/* Adds the glyphs of every line of `layout` (laid out from `text` in a font `em` pixels large)
   that starts within the reach: lines go left to right, so one that starts beyond it, and all
   after it, cannot be seen. */
void CollectGlyphs(const QTextLayout &layout, QStringView text, qreal reach, qreal em,
                   GlyphSet &glyphs);
