#include "TextInk.h"

#include <QGlyphRun>
#include <QHash>
#include <QRawFont>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <tuple>
#include <vector>

// Why laying out part of a text draws the same as laying out all of it:
// - Lines (ended by U+2028 or U+2029) are placed left to right, so a line that starts beyond
//   the reach, and everything after it, cannot be seen; lines before it are laid out whole.
// - Shaping and bidi resolution are local: a glyph depends only on its neighbours, except
//   through the line's height and baseline (the tallest font the line uses) and the bidi
//   paragraph direction (the text's first strong character). Both are carried over from the
//   whole text: the direction is set on every layout, and the fonts of the characters left out
//   are measured and their height applied.
// - A long line is cut where the cut lies beyond the reach: in left-to-right text what comes
//   first lies leftmost, so a prefix wider than the reach holds every visible glyph; in
//   right-to-left text what comes last lies leftmost, so such a suffix does. A long run of the
//   other direction shows its other end leftmost, so that end is kept and its middle left out.
//   Text of both directions is only cut at strong characters, so that every piece keeps its
//   bidi levels; such a line is laid out whole after an explicit embedding or isolate.
// - A long repeat (a mark stacked thousands of times) is cut once more copies add no glyph
//   within the reach and no width: every copy is shaped by the same rule from the one before,
//   so once a copy lands where an earlier one did, all later ones do.

namespace {

// Wide enough for the longest text a text box holds, small enough for Qt's fixed-point layout.
constexpr qreal UnboundedLineWidth = 1e7;
// How far, in em, a glyph's outline may stray from its origin; cuts stay this far beyond.
constexpr qreal GlyphReachMargin = 4;
// Lines up to this long are laid out whole; longer ones start their cut here and double it.
constexpr qsizetype FirstWindow = 256;
// Repeats of up to this many code units are recognised.
constexpr qsizetype LongestRepeatUnit = 128;
// At least this many code units of a repeat are kept, and as many again added to test it.
constexpr qsizetype RepeatProbe = 64;
// Beyond this many glyphs, the glyphs are filled one em-wide stretch at a time.
constexpr size_t MostGlyphsInOnePath = 1024;
// A repeat is only tested when what precedes it is no longer than this.
constexpr qsizetype LongestRepeatHead = 4096;

bool isSeparator(QChar c)
{
    return c == QChar::LineSeparator || c == QChar::ParagraphSeparator;
}

char32_t codePointAt(QStringView text, qsizetype i)
{
    if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
        return QChar::surrogateToUcs4(text[i], text[i + 1]);
    if (text[i].isLowSurrogate() && i > 0 && text[i - 1].isHighSurrogate())
        return QChar::surrogateToUcs4(text[i - 1], text[i]);
    return text[i].unicode();
}

QChar::Direction directionAt(QStringView text, qsizetype i)
{
    return QChar::direction(codePointAt(text, i));
}

// Bidi classes that make text right-to-left, or may open a right-to-left (left-to-right) run.
bool isRightToLeft(QChar::Direction d)
{
    return d == QChar::DirR || d == QChar::DirAL || d == QChar::DirRLE || d == QChar::DirRLO ||
           d == QChar::DirRLI || d == QChar::DirFSI;
}

bool isLeftToRight(QChar::Direction d)
{
    return d == QChar::DirL || d == QChar::DirLRE || d == QChar::DirLRO || d == QChar::DirLRI ||
           d == QChar::DirFSI;
}

bool isExplicit(QChar::Direction d)
{
    switch (d) {
    case QChar::DirLRE:
    case QChar::DirRLE:
    case QChar::DirLRO:
    case QChar::DirRLO:
    case QChar::DirPDF:
    case QChar::DirLRI:
    case QChar::DirRLI:
    case QChar::DirFSI:
    case QChar::DirPDI:
        return true;
    default:
        return false;
    }
}

bool isStrongRightToLeft(QChar::Direction d)
{
    return d == QChar::DirR || d == QChar::DirAL;
}

bool isMark(char32_t c)
{
    const QChar::Category category = QChar::category(c);
    return category == QChar::Mark_NonSpacing || category == QChar::Mark_SpacingCombining ||
           category == QChar::Mark_Enclosing;
}

// A cut never splits a surrogate pair, and never leaves a mark or a joiner at a piece's start.
bool isCuttableAt(QStringView text, qsizetype i)
{
    if (i <= 0 || i >= text.size())
        return true;
    if (text[i].isLowSurrogate())
        return false;
    const char32_t c = codePointAt(text, i);
    return !isMark(c) && c != 0x200D && c != 0x200C && QChar::category(c) != QChar::Other_Format;
}

QTextOption oneBaselineOption(bool rightToLeft)
{
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    option.setTextDirection(rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
    return option;
}

// Lays the whole text out on one baseline: a line or paragraph separator would end a line,
// so what follows one is placed after it. Returns the size of the text's cell.
QSizeF layOutOnOneBaseline(QTextLayout &layout, bool rightToLeft)
{
    layout.setTextOption(oneBaselineOption(rightToLeft));
    qreal width = 0;
    qreal height = 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(UnboundedLineWidth);
        line.setPosition({width, 0});
        width += line.naturalTextWidth();
        height = std::max(height, line.height());
    }
    layout.endLayout();
    return {width, height};
}

struct Line {
    qsizetype start;
    qsizetype end; // past its separator, if it has one
};

std::vector<Line> splitIntoLines(QStringView text)
{
    std::vector<Line> lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i)
        if (isSeparator(text[i])) {
            lines.push_back({start, i + 1});
            start = i + 1;
        }
    if (start < text.size() || lines.empty())
        lines.push_back({start, text.size()});
    return lines;
}

// Glyphs once each, with their outlines turned one way.
class GlyphSet {
public:
    explicit GlyphSet(qreal reach)
        : m_reach(reach)
    {
    }

    void add(const QGlyphRun &run, QPointF offset)
    {
        const int font = fontIndex(run.rawFont());
        const QList<quint32> indexes = run.glyphIndexes();
        const QList<QPointF> positions = run.positions();
        for (qsizetype g = 0; g < indexes.size(); ++g) {
            const QPointF at = positions[g] + offset;
            // Far-off glyphs are left before their outline is fetched.
            if (std::hypot(at.x(), at.y()) > m_reach + m_fontSizes[font] * GlyphReachMargin)
                continue;
            const QPainterPath &outline = outlineOf(font, indexes[g]);
            if (outline.isEmpty() || !reaches(outline.boundingRect().translated(at)))
                continue;
            m_glyphs.insert({font, indexes[g], at.x(), at.y()});
        }
    }

    bool operator==(const GlyphSet &other) const { return m_glyphs == other.m_glyphs; }

    QList<QPainterPath> joined() const
    {
        // Glyphs piled up by the thousand (a letter under dozens of different marks, over and
        // over) fill far faster a stretch at a time than as one path.
        const bool piledUp = m_glyphs.size() > qsizetype(MostGlyphsInOnePath);
        std::map<qint64, QPainterPath> stretches;
        for (const auto &[font, index, x, y] : m_glyphs) {
            const qint64 stretch = piledUp ? qint64(std::floor(x / m_fontSizes[size_t(font)])) : 0;
            QPainterPath &path = stretches[stretch];
            path.setFillRule(Qt::WindingFill);
            path.addPath(m_outlines.value({font, index}).translated(x, y));
        }
        QList<QPainterPath> paths;
        for (auto &[stretch, path] : stretches)
            paths << std::move(path);
        return paths;
    }

    // Shares fonts and outlines with `other`, so that glyphs compare by font.
    void shareFontsWith(const GlyphSet &other)
    {
        m_fonts = other.m_fonts;
        m_fontSizes = other.m_fontSizes;
        m_outlines = other.m_outlines;
    }

private:
    // Whether any of `box` lies within the reach of the origin.
    bool reaches(const QRectF &box) const
    {
        const qreal dx = std::max({box.left(), -box.right(), qreal(0)});
        const qreal dy = std::max({box.top(), -box.bottom(), qreal(0)});
        return std::hypot(dx, dy) <= m_reach;
    }

    int fontIndex(const QRawFont &font)
    {
        for (size_t i = 0; i < m_fonts.size(); ++i)
            if (m_fonts[i] == font)
                return int(i);
        m_fonts.push_back(font);
        m_fontSizes.push_back(font.pixelSize());
        return int(m_fonts.size() - 1);
    }

    // The glyph's outline, turned so that its ink has a positive winding number: glyph
    // outlines wind one way or the other depending on the font's format.
    const QPainterPath &outlineOf(int font, quint32 index)
    {
        const auto key = std::make_pair(font, index);
        auto it = m_outlines.find(key);
        if (it != m_outlines.end())
            return *it;
        QPainterPath outline = m_fonts[size_t(font)].pathForGlyph(index);
        qreal area = 0;
        for (const QPolygonF &polygon : outline.toSubpathPolygons())
            for (qsizetype i = 0; i < polygon.size(); ++i) {
                const QPointF &a = polygon[i];
                const QPointF &b = polygon[(i + 1) % polygon.size()];
                area += a.x() * b.y() - b.x() * a.y();
            }
        if (area < 0)
            outline = outline.toReversed();
        outline.setFillRule(Qt::WindingFill);
        return *m_outlines.insert(key, outline);
    }

    qreal m_reach;
    std::vector<QRawFont> m_fonts;
    std::vector<qreal> m_fontSizes;
    QHash<std::pair<int, quint32>, QPainterPath> m_outlines;
    std::set<std::tuple<int, quint32, qreal, qreal>> m_glyphs;
};

// Lines of one laid-out text that add to the set, leaving lines that can add nothing new.
void collectGlyphs(const QTextLayout &layout, QStringView laidOut, qreal reach, qreal margin,
                   bool skipRepeatedLines, GlyphSet &glyphs,
                   const std::optional<std::pair<int, qreal>> &lineShift = {})
{
    // (text, x, ascent, text of the line before) of each line already collected: the same text
    // after the same line at the same place is shaped the same.
    std::set<std::tuple<QStringView, qreal, qreal, QStringView>> done;
    QStringView previous;
    for (int i = 0; i < layout.lineCount(); ++i) {
        const QTextLine line = layout.lineAt(i);
        if (line.x() > reach + margin)
            break;
        const QStringView lineText = laidOut.mid(line.textStart(), line.textLength());
        const QStringView before = std::exchange(previous, lineText);
        // A separator alone has no glyph.
        if (lineText.size() == 1 && isSeparator(lineText[0]))
            continue;
        if (skipRepeatedLines && !done.insert({lineText, line.x(), line.ascent(), before}).second)
            continue;
        QPointF offset;
        if (lineShift && lineShift->first == i)
            offset.setY(lineShift->second);
        for (const QGlyphRun &run : line.glyphRuns(line.textStart(), line.textLength()))
            glyphs.add(run, offset);
    }
}

// Ascent and descent of the fonts some characters take, and the height of the line they make.
struct Metrics {
    qreal ascent = 0;
    qreal descent = 0;
    qreal height = 0;
};

// Characters measured a batch at a time, at most this many batches.
constexpr qsizetype MeasuredBatch = 64;
constexpr int MostMeasuredBatches = 8;

// The metrics of the fonts that the characters of `ranges` of `text` take, leaving out those
// in `known`. A character that one of `fonts` can draw is taken to be drawn by it (Qt takes the
// first font of its fallback list that can): only the others are laid out, and the fonts they
// take join `fonts`. A text with more characters than that in fonts not yet met is measured
// by the first of them.
Metrics measureLeftOut(QStringView text, const std::vector<std::pair<qsizetype, qsizetype>> &ranges,
                       QSet<char32_t> &known, QList<QRawFont> &fonts, const QFont &font,
                       QPaintDevice *device, bool rightToLeft)
{
    Metrics metrics;
    QString pending;
    int batches = 0;
    const auto measurePending = [&] {
        if (pending.isEmpty())
            return;
        QTextLayout layout(pending, font, device);
        layOutOnOneBaseline(layout, rightToLeft);
        const QTextLine line = layout.lineAt(0);
        metrics.ascent = std::max(metrics.ascent, line.ascent());
        metrics.descent = std::max(metrics.descent, line.descent());
        metrics.height = std::max(metrics.height, line.height());
        for (const QGlyphRun &run : line.glyphRuns())
            if (!fonts.contains(run.rawFont()))
                fonts << run.rawFont();
        pending.clear();
        ++batches;
    };
    for (const auto &[from, to] : ranges)
        for (qsizetype i = from; i < to && batches < MostMeasuredBatches; ++i) {
            if (text[i].isLowSurrogate() && i > from)
                continue;
            const char32_t c = codePointAt(text, i);
            if (isSeparator(text[i]) || known.contains(c))
                continue;
            known.insert(c);
            if (std::any_of(fonts.begin(), fonts.end(),
                            [c](const QRawFont &f) { return f.supportsCharacter(c); }))
                continue;
            pending += QString::fromUcs4(&c, 1);
            if (pending.size() >= MeasuredBatch)
                measurePending();
        }
    if (batches < MostMeasuredBatches)
        measurePending();
    return metrics;
}

class ReachableLayout {
public:
    ReachableLayout(const QString &text, const QFont &font, QPaintDevice *device, qreal reach)
        : m_text(text)
        , m_font(font)
        , m_device(device)
        , m_reach(reach)
        , m_margin(GlyphReachMargin * font.pixelSize())
        , m_rightToLeft(text.isRightToLeft())
    {
    }

    TextInk build()
    {
        const std::vector<Line> lines = splitIntoLines(m_text);
        bool explicitControls = false;
        bool opensRightToLeft = false;
        bool opensLeftToRight = false;
        qreal x = 0; // a lower bound of where the next line starts
        std::vector<Cut> cuts;
        for (size_t l = 0; l < lines.size(); ++l) {
            const Line &line = lines[l];
            bool strongLeft = false;
            bool strongRight = false;
            bool lineExplicit = false;
            for (qsizetype i = line.start; i < line.end; ++i) {
                const QChar::Direction d = directionAt(m_text, i);
                lineExplicit |= isExplicit(d);
                opensRightToLeft |= isRightToLeft(d) && d != QChar::DirR && d != QChar::DirAL;
                opensLeftToRight |= isLeftToRight(d) && d != QChar::DirL;
                strongLeft |= d == QChar::DirL;
                strongRight |= isStrongRightToLeft(d);
            }
            explicitControls |= lineExplicit;
            // A third and later copy of a line that takes no width lies where the second does,
            // shaped the same after the same line: it is left out.
            if (l >= 2 && !lineExplicit && cuts.back().kind == Cut::Whole &&
                cuts.back().width == 0 && sameText(lines[l], lines[l - 1]) &&
                sameText(lines[l - 1], lines[l - 2])) {
                cuts.push_back({Cut::Whole, {}, false, 0});
                continue;
            }
            cuts.push_back(cutLine(line, strongLeft, strongRight, explicitControls,
                                   opensRightToLeft, opensLeftToRight));
            if (cuts.back().kind == Cut::Prefix || cuts.back().kind == Cut::Suffix)
                break;
            x += cuts.back().width;
            if (x > m_reach + m_margin)
                break;
        }

        // The text as laid out: lines up to the last that can be seen, some of them cut.
        QString laidOut;
        qsizetype lastStart = 0;
        for (size_t l = 0; l < cuts.size(); ++l) {
            lastStart = laidOut.size();
            laidOut += joined(cuts[l].pieces);
            if (cuts[l].keepSeparator)
                laidOut += m_text[lines[l].end - 1];
        }
        const Line &last = lines[cuts.size() - 1];
        const Cut &cut = cuts.back();

        // The last trial of a cut is often the whole of what is laid out.
        if (!m_trial || m_trial->text() != laidOut) {
            m_trial = std::make_unique<QTextLayout>(laidOut, m_font, m_device);
            m_trialCell = layOutOnOneBaseline(*m_trial, m_rightToLeft);
        }
        const QTextLayout &layout = *m_trial;
        QSizeF cell = m_trialCell;
        // A separator at the end of what is laid out starts an empty line that the whole text
        // does not have (the line it starts is not empty there, or is left out).
        if (last.end < m_text.size() && layout.lineCount() > 1 &&
            layout.lineAt(layout.lineCount() - 1).textLength() == 0) {
            cell.setHeight(0);
            for (int i = 0; i + 1 < layout.lineCount(); ++i)
                cell.setHeight(std::max(cell.height(), layout.lineAt(i).height()));
        }

        // The fonts of what was left out: of the last line's rest, which sets that line's
        // baseline and height, and of the lines after it, which only add to the cell's height.
        int lastIndex = -1;
        for (int i = 0; i < layout.lineCount(); ++i)
            if (layout.lineAt(i).textStart() <= lastStart)
                lastIndex = i;
        QList<QRawFont> fonts;
        if (cut.kind != Cut::Whole || last.end < m_text.size())
            for (const QGlyphRun &run : layout.lineAt(lastIndex).glyphRuns())
                if (!fonts.contains(run.rawFont()))
                    fonts << run.rawFont();
        QSet<char32_t> known;
        for (qsizetype i = 0; i < laidOut.size(); ++i)
            if (!laidOut[i].isLowSurrogate())
                known.insert(codePointAt(laidOut, i));
        Pieces restOfLine;
        qsizetype restStart = last.start;
        for (const auto &[from, to] : cut.pieces) {
            restOfLine.emplace_back(restStart, from);
            restStart = to;
        }
        restOfLine.emplace_back(restStart, last.end);
        const Metrics lineRest =
            measureLeftOut(m_text, restOfLine, known, fonts, m_font, m_device, m_rightToLeft);
        const Metrics after = measureLeftOut(m_text, {{last.end, m_text.size()}}, known, fonts,
                                             m_font, m_device, m_rightToLeft);

        std::optional<std::pair<int, qreal>> shift;
        if (lastIndex >= 0 && lineRest.height > 0) {
            const QTextLine line = layout.lineAt(lastIndex);
            const qreal ascent = std::max(line.ascent(), lineRest.ascent);
            const qreal descent = std::max(line.descent(), lineRest.descent);
            shift = std::make_pair(lastIndex, ascent - line.ascent());
            cell.setHeight(std::max(cell.height(), std::ceil(ascent + descent)));
        }
        cell.setHeight(std::max(cell.height(), after.height));

        GlyphSet glyphs(m_reach);
        collectGlyphs(layout, laidOut, m_reach, m_margin, true, glyphs, shift);
        return {cell, glyphs.joined()};
    }

private:
    using Pieces = std::vector<std::pair<qsizetype, qsizetype>>;

    bool sameText(const Line &a, const Line &b) const
    {
        return QStringView(m_text).mid(a.start, a.end - a.start) ==
               QStringView(m_text).mid(b.start, b.end - b.start);
    }

    struct Cut {
        enum Kind { Whole, Prefix, Suffix, Repeat } kind = Whole;
        Pieces pieces; // what of the line is laid out, in order
        bool keepSeparator = false;
        qreal width = 0; // of the line, as far as it is known
    };

    QString joined(const Pieces &pieces) const
    {
        QString text;
        for (const auto &[from, to] : pieces)
            text += QStringView(m_text).mid(from, to - from);
        return text;
    }

    qreal widthOf(const Pieces &pieces) const
    {
        m_trial = std::make_unique<QTextLayout>(joined(pieces), m_font, m_device);
        m_trialCell = layOutOnOneBaseline(*m_trial, m_rightToLeft);
        return m_trialCell.width();
    }

    GlyphSet glyphsOf(qsizetype from, qsizetype to, qreal *width, const GlyphSet *fontsFrom) const
    {
        const QString piece = m_text.mid(from, to - from);
        QTextLayout layout(piece, m_font, m_device);
        *width = layOutOnOneBaseline(layout, m_rightToLeft).width();
        GlyphSet glyphs(m_reach);
        if (fontsFrom)
            glyphs.shareFontsWith(*fontsFrom);
        collectGlyphs(layout, piece, m_reach, m_margin, false, glyphs);
        return glyphs;
    }

    Cut cutLine(const Line &line, bool strongLeft, bool strongRight, bool explicitControls,
                bool opensRightToLeft, bool opensLeftToRight) const
    {
        const bool hasSeparator = isSeparator(m_text[line.end - 1]);
        const qsizetype contentEnd = line.end - (hasSeparator ? 1 : 0);
        Cut whole{Cut::Whole, {{line.start, line.end}}, false, 0};
        if (contentEnd - line.start <= FirstWindow) {
            whole.width = widthOfLine(line);
            return whole;
        }
        if (const std::optional<Cut> repeat = cutRepeat(line.start, contentEnd, hasSeparator))
            return *repeat;

        // Which end of the line lies leftmost, and where the line may be cut.
        const bool prefix = !m_rightToLeft;
        const bool anywhere =
            m_rightToLeft ? !strongLeft && !opensLeftToRight : !strongRight && !opensRightToLeft;
        const bool embedded = !anywhere && explicitControls;
        const qsizetype lineLength = contentEnd - line.start;
        Pieces previous;
        qsizetype previousLength = 0;
        qreal previousWidth = 0;
        for (qsizetype length = FirstWindow; length < lineLength; length *= 2) {
            const Pieces pieces =
                embedded ? embeddedWindow(line.start, contentEnd, line.end, length)
                : prefix ? leftToRightWindow(line.start, contentEnd, length, anywhere)
                         : rightToLeftWindow(line.start, contentEnd, line.end, length, anywhere);
            if (pieces.empty())
                break;
            // Windows are stretched to where the line may be cut, so a longer one can come out
            // the same (a letter under thousands of marks is one window): it is not laid out
            // again.
            if (pieces == previous)
                continue;
            const qreal width = widthOf(pieces);
            if (width > m_reach + m_margin)
                return {prefix ? Cut::Prefix : Cut::Suffix, pieces, false, 0};
            // The trials only save work. Where the width grows too slowly since the last trial
            // to pass the reach before the line ends (marks that take no width, by the
            // thousand), more trials would add up to another layout of the whole line: it is
            // laid out at once.
            qsizetype covered = 0;
            for (const auto &[from, to] : pieces)
                covered += to - from;
            if (!previous.empty()) {
                const qreal growth = (width - previousWidth) / qreal(covered - previousLength);
                if (width + growth * qreal(lineLength - covered) <= m_reach + m_margin)
                    break;
            }
            previous = pieces;
            previousLength = covered;
            previousWidth = width;
        }
        // Only what follows needs the width, and a long line is costly to lay out twice.
        if (line.end < m_text.size())
            whole.width = widthOfLine(line);
        return whole;
    }

    qreal widthOfLine(const Line &line) const
    {
        // Many lines are alike (separators on their own): they are measured once.
        const QStringView text = QStringView(m_text).mid(line.start, line.end - line.start);
        auto it = m_lineWidths.find(text);
        if (it == m_lineWidths.end())
            it = m_lineWidths.insert(text, widthOf({{line.start, line.end}}));
        return *it;
    }

    bool isStrongLeftAt(qsizetype i) const { return directionAt(m_text, i) == QChar::DirL; }
    bool isStrongRightAt(qsizetype i) const { return isStrongRightToLeft(directionAt(m_text, i)); }

    // What of [start, end) a left-to-right paragraph shows leftmost, at least `length` long:
    // a prefix, or, where a long right-to-left run lies at its end, the prefix before the run
    // and the run's end, which lies leftmost of it. Every piece ends before a strong
    // left-to-right character (or where only neutrals and numbers follow up to one) and any
    // second one starts at a strong right-to-left one, so each keeps its bidi levels.
    Pieces leftToRightWindow(qsizetype start, qsizetype end, qsizetype length, bool anywhere) const
    {
        qsizetype at = start + length;
        while (at < end && !isCuttableAt(m_text, at))
            ++at;
        if (anywhere || at >= end)
            return {{start, at}};
        qsizetype nextLeft = at; // the next strong left-to-right character
        while (nextLeft < end && !(isStrongLeftAt(nextLeft) && isCuttableAt(m_text, nextLeft)))
            ++nextLeft;
        qsizetype runStart = at; // of the right-to-left run before it
        while (runStart > start && !isStrongLeftAt(runStart - 1))
            --runStart;
        while (runStart < nextLeft && !isStrongRightAt(runStart))
            ++runStart;
        if (runStart >= nextLeft)
            return {{start, at}};
        qsizetype tail = std::max(runStart, nextLeft - length);
        while (tail > runStart && !(isStrongRightAt(tail) && isCuttableAt(m_text, tail)))
            --tail;
        if (tail == runStart)
            return {{start, nextLeft}};
        return {{start, runStart}, {tail, nextLeft}};
    }

    // The same for a right-to-left paragraph, whose leftmost part is its logical end: a
    // suffix, or, where a long left-to-right run lies at its start, the run's start (which lies
    // leftmost of it) and what follows the run.
    Pieces rightToLeftWindow(qsizetype start, qsizetype contentEnd, qsizetype end, qsizetype length,
                             bool anywhere) const
    {
        qsizetype at = contentEnd - length;
        while (at > start && !isCuttableAt(m_text, at))
            --at;
        if (anywhere || at <= start)
            return {{at, end}};
        qsizetype lastRight = at; // the strong right-to-left character a suffix can start at
        while (lastRight > start &&
               !(isStrongRightAt(lastRight) && isCuttableAt(m_text, lastRight)))
            --lastRight;
        qsizetype runEnd = at; // past the left-to-right run after it
        while (runEnd < contentEnd && !isStrongRightAt(runEnd))
            ++runEnd;
        while (runEnd > lastRight && !isStrongLeftAt(runEnd - 1))
            --runEnd;
        if (runEnd <= lastRight || runEnd <= at)
            return {{at, end}};
        qsizetype runStart = lastRight;
        while (runStart < runEnd && !isStrongLeftAt(runStart))
            ++runStart;
        qsizetype head = std::min(runEnd, runStart + length);
        while (head < runEnd && !(isStrongLeftAt(head) && isCuttableAt(m_text, head)))
            ++head;
        if (head >= runEnd)
            return {{lastRight, end}};
        return {{runStart, head}, {runEnd, end}};
    }

    // Follows which embeddings, overrides and isolates are open, as the bidi algorithm pairs
    // them, one character at a time.
    class Embeddings {
    public:
        void pass(QChar c, QChar::Direction d)
        {
            if (c == QChar::ParagraphSeparator) {
                m_open.clear();
                return;
            }
            switch (d) {
            case QChar::DirLRE:
            case QChar::DirRLE:
            case QChar::DirLRO:
            case QChar::DirRLO:
                m_open.push_back(false);
                break;
            case QChar::DirLRI:
            case QChar::DirRLI:
            case QChar::DirFSI:
                m_open.push_back(true);
                break;
            case QChar::DirPDF:
                if (!m_open.empty() && !m_open.back())
                    m_open.pop_back();
                break;
            case QChar::DirPDI:
                if (std::find(m_open.begin(), m_open.end(), true) != m_open.end()) {
                    while (!m_open.back())
                        m_open.pop_back();
                    m_open.pop_back();
                }
                break;
            default:
                break;
            }
        }
        bool allClosed() const { return m_open.empty(); }

    private:
        std::vector<bool> m_open; // true for an isolate
    };

    // With explicit embeddings a line is cut only before a strong character of the
    // paragraph's direction outside all of them: it stands at the paragraph's level, so no
    // reordering reaches across it, and what it starts or ends keeps its levels.
    Pieces embeddedWindow(qsizetype start, qsizetype contentEnd, qsizetype end,
                          qsizetype length) const
    {
        const auto isHome = [this](qsizetype i) {
            return (m_rightToLeft ? isStrongRightAt(i) : isStrongLeftAt(i)) &&
                   isCuttableAt(m_text, i);
        };
        Embeddings embeddings;
        std::optional<qsizetype> lastCut;
        for (qsizetype i = 0; i < contentEnd; ++i) {
            if (i > start && embeddings.allClosed() && isHome(i)) {
                if (!m_rightToLeft && i >= start + length)
                    return {{start, i}};
                if (m_rightToLeft && i <= contentEnd - length)
                    lastCut = i;
            }
            embeddings.pass(m_text[i], directionAt(m_text, i));
        }
        if (lastCut)
            return {{*lastCut, end}};
        return {};
    }

    // A line that ends in thousands of copies of a few code units keeps only as many copies
    // as reach: once a probe of more copies adds no glyph and no width, none would.
    std::optional<Cut> cutRepeat(qsizetype start, qsizetype end, bool hasSeparator) const
    {
        for (qsizetype unit = 1; unit <= LongestRepeatUnit; ++unit) {
            qsizetype head = end - unit;
            while (head > start && m_text[head - 1] == m_text[head - 1 + unit])
                --head;
            const qsizetype copies = (end - head) / unit;
            const qsizetype probe = (RepeatProbe + unit - 1) / unit;
            // The copies must start whole: a unit that begins inside a surrogate pair does not.
            if (head - start > LongestRepeatHead || copies < 4 * probe ||
                m_text[head].isLowSurrogate())
                continue;
            // The copies start where the repeat's unit first begins after the head.
            for (qsizetype kept = probe; head + (2 * kept) * unit <= end; kept *= 2) {
                // Copies that take width are cut by their width instead.
                const qreal width = widthOf({{start, head + kept * unit}});
                if (width > m_reach + m_margin ||
                    widthOf({{start, head + 2 * kept * unit}}) != width)
                    return std::nullopt;
                qreal keptWidth = 0;
                qreal probedWidth = 0;
                const GlyphSet keptGlyphs =
                    glyphsOf(start, head + kept * unit, &keptWidth, nullptr);
                const GlyphSet probed =
                    glyphsOf(start, head + 2 * kept * unit, &probedWidth, &keptGlyphs);
                if (keptGlyphs == probed && keptWidth == probedWidth)
                    return Cut{Cut::Repeat, {{start, head + kept * unit}}, hasSeparator, keptWidth};
            }
            return std::nullopt;
        }
        return std::nullopt;
    }

    const QString &m_text;
    const QFont &m_font;
    QPaintDevice *m_device;
    qreal m_reach;
    qreal m_margin;
    bool m_rightToLeft;
    mutable QHash<QStringView, qreal> m_lineWidths;
    mutable std::unique_ptr<QTextLayout> m_trial;
    mutable QSizeF m_trialCell;
};

} // namespace

TextInk LayOutTextInk(const QString &text, const QFont &font, QPaintDevice *device, qreal reach,
                      LayoutScope scope)
{
    if (text.isEmpty())
        return {};
    if (scope == LayoutScope::Reachable)
        return ReachableLayout(text, font, device, reach).build();
    QTextLayout layout(text, font, device);
    const QSizeF cell = layOutOnOneBaseline(layout, text.isRightToLeft());
    GlyphSet glyphs(reach);
    collectGlyphs(layout, text, reach, GlyphReachMargin * font.pixelSize(), false, glyphs);
    return {cell, glyphs.joined()};
}
