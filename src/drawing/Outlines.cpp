#include "Outlines.h"

#include <algorithm>
#include <cmath>

QList<QPainterPath> Subpaths(const QPainterPath &path)
{
    QList<QPainterPath> subpaths;
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element element = path.elementAt(i);
        switch (element.type) {
        case QPainterPath::MoveToElement:
            subpaths.emplace_back().setFillRule(path.fillRule());
            subpaths.back().moveTo(element);
            break;
        case QPainterPath::LineToElement:
            subpaths.back().lineTo(element);
            break;
        case QPainterPath::CurveToElement:
            subpaths.back().cubicTo(element, path.elementAt(i + 1), path.elementAt(i + 2));
            i += 2;
            break;
        case QPainterPath::CurveToDataElement:
            break; // read with its curve
        }
    }
    return subpaths;
}

bool BoxReaches(const QRectF &box, qreal reach)
{
    const qreal dx = std::max({box.left(), -box.right(), qreal(0)});
    const qreal dy = std::max({box.top(), -box.bottom(), qreal(0)});
    return std::hypot(dx, dy) <= reach;
}
