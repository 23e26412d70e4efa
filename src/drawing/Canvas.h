#pragma once

#include "LaidOutText.h"
#include "TextInk.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPoint>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class InkAhead;
class QObject;

// A font made from a logical font record: the face and the escapement it turns text by.
// Virtual, so that a test can select one of its own kind and see when it is released.
class FontObject {
public:
    explicit FontObject(const LOGFONTA &record);
    virtual ~FontObject();
    FontObject(const FontObject &) = delete;
    FontObject &operator=(const FontObject &) = delete;

    const QFont &font() const { return m_font; }
    int escapement() const { return m_escapement; }
    /* The record it was made from. */
    const LOGFONTA &record() const { return m_record; }

private:
    LOGFONTA m_record;
    QFont m_font;
    int m_escapement;
};

/* Makes a font object from the record as it is now; later changes to the record do not reach it. */
std::unique_ptr<FontObject> CreateFontIndirect(const LOGFONTA &record);

// A persistent picture with a brush, a pen and a text colour, in logical pixels.
// It keeps what is drawn on it; whoever shows it only copies it out.
class Canvas {
public:
    static inline const QColor DefaultPenColor = Qt::black;
    static inline const QColor DefaultTextColor = Qt::black;

    /* width, height > 0; devicePixelRatio > 0 sets how many device pixels a logical one has. */
    Canvas(int width, int height, qreal devicePixelRatio = 1.0);
    ~Canvas();
    Canvas(const Canvas &) = delete;
    Canvas &operator=(const Canvas &) = delete;

    int width() const { return m_width; }
    int height() const { return m_height; }
    const QImage &image() const { return m_image; }
    /* The colour of logical pixel (x, y); 0 <= x < width, 0 <= y < height. */
    QColor pixel(int x, int y) const;

    void setBrushColor(const QColor &color) { m_brushColor = color; }
    QColor brushColor() const { return m_brushColor; }

    /* Fills [x1, x2) x [y1, y2) with the brush and outlines it, one pixel inside, with the pen. */
    void rectangle(int x1, int y1, int x2, int y2);
    /* Makes `font` the one text is drawn with; the previously selected one is released after. */
    void selectFont(std::unique_ptr<FontObject> font);
    const FontObject *selectedFont() const { return m_font.get(); }
    /* Text with the top-left of its unrotated cell at (x, y), turned about that point by the
       selected font's escapement, on the brush colour. Nothing without a selected font. */
    void textOut(int x, int y, const QString &text);
    /* Starts laying `text` out in `font` off this thread, for a later textOut(); with a point,
       the ink of what can reach the picture from it too. Returns at once. */
    void prepareText(const LOGFONTA &font, const QString &text,
                     std::optional<QPoint> at = std::nullopt);
    /* Whether textOut(x, y, text) in a font made from `font` would draw without waiting for
       the layout, once the layout has had up to `patience` to finish (unless `context` is
       already waiting); if not, `ready` is called on this thread once it would, unless
       `context` is gone by then. */
    bool whenTextReady(int x, int y, const QString &text, const LOGFONTA &font,
                       std::chrono::milliseconds patience, QObject *context,
                       std::function<void()> ready);
    /* Pixels outside the picture are ignored. */
    void setPixel(int x, int y, const QColor &color);

    /* Called after every change of the picture, e.g. to schedule a repaint of whoever shows it. */
    void setChangedHandler(std::function<void()> handler) { m_changed = std::move(handler); }

private:
    void changed();
    qreal reachFrom(int x, int y) const;
    InkAhead &ahead();
    InkKey inkKey(const QString &text, const LOGFONTA &font) const;

    int m_width;
    int m_height;
    QImage m_image;
    QColor m_brushColor = Qt::white;
    std::unique_ptr<FontObject> m_font;
    std::function<void()> m_changed;

    // The ink of the text last drawn, kept for the next frame if it draws the same text in the
    // same font from the same point, the angle aside.
    struct CachedInk {
        InkKey key;
        qreal reach;
        std::shared_ptr<const TextInk> ink;
    };
    std::optional<CachedInk> m_ink;
    std::unique_ptr<InkAhead> m_ahead;
};
