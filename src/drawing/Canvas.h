#pragma once

#include "FontObject.h"
#include "InkKey.h"
#include "TextInk.h"

#include <QColor>
#include <QImage>
#include <QObject>
#include <QString>

#include <memory>
#include <optional>

// A persistent picture with a brush, a pen and a text colour, in logical pixels.
// It keeps what is drawn on it; whoever shows it only copies it out. Text is drawn from ink
// made elsewhere and handed to it: the picture itself never lays text out or waits for it.
class Canvas : public QObject {
    Q_OBJECT
public:
    static inline const QColor DefaultPenColor = Qt::black;
    static inline const QColor DefaultTextColor = Qt::black;

    /* width, height > 0; devicePixelRatio > 0 sets how many device pixels a logical one has. */
    Canvas(int width, int height, qreal devicePixelRatio = 1.0);
    ~Canvas() override;

    int width() const { return m_width; }
    int height() const { return m_height; }
    qreal devicePixelRatio() const { return m_image.devicePixelRatio(); }
    const QImage &image() const { return m_image; }
    /* Makes the picture again at `devicePixelRatio`, the old one scaled on it until it is drawn
       again; the ink kept stays, and serves while its key still matches the new picture. */
    void setDevicePixelRatio(qreal devicePixelRatio);
    /* The colour of logical pixel (x, y); 0 <= x < width, 0 <= y < height. */
    QColor pixel(int x, int y) const;

    void setBrushColor(const QColor &color) { m_brushColor = color; }
    QColor brushColor() const { return m_brushColor; }

    /* Fills [x1, x2) x [y1, y2) with the brush and outlines it, one pixel inside, with the pen. */
    void rectangle(int x1, int y1, int x2, int y2);
    /* Makes `font` the one text is drawn with; the previously selected one is released after. */
    void selectFont(std::unique_ptr<FontObject> font);
    const FontObject *selectedFont() const { return m_font.get(); }

    /* The key of the ink that draws `text` in a font made from `font` on this picture. */
    InkKey inkKey(const QString &text, const LOGFONTA &font) const;
    /* How far from (x, y) a glyph can lie and still reach the picture, turned any way about
       that point: the distance of the picture's farthest corner. */
    qreal reachFrom(int x, int y) const;
    /* Keeps `ink`, the ink of `key`'s text within `reach`, for textOut; it replaces the one
       kept before. */
    void keepInk(const InkKey &key, qreal reach, std::shared_ptr<const TextInk> ink);
    /* Whether textOut(x, y, text) in a font made from `font` has its ink kept. */
    bool hasInk(int x, int y, const QString &text, const LOGFONTA &font) const;
    /* Text with the top-left of its unrotated cell at (x, y), turned about that point by the
       selected font's escapement, on the brush colour, from the ink kept for it. Nothing
       without a selected font or without the text's ink (see hasInk). */
    void textOut(int x, int y, const QString &text);
    /* Pixels outside the picture are ignored. */
    void setPixel(int x, int y, const QColor &color);

signals:
    /* After every change of the picture, e.g. for whoever shows it to repaint. */
    void changed();

private:
    int m_width;
    int m_height;
    QImage m_image;
    QColor m_brushColor = Qt::white;
    std::unique_ptr<FontObject> m_font;

    // The ink of the text a run draws: every frame of it draws the same text in the same font
    // from the same point, the angle aside.
    struct KeptInk {
        InkKey key;
        qreal reach;
        std::shared_ptr<const TextInk> ink;
    };
    std::optional<KeptInk> m_ink;
};
