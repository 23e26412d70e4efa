#include "OneBaselineLayout.h"

#include <QTextLayout>

#include <algorithm>

namespace {

// Wide enough for the longest text a text box holds, small enough for Qt's fixed-point layout.
constexpr qreal UnboundedLineWidth = 1e7;

} // namespace

QSizeF LayOutOnOneBaseline(QTextLayout &layout, bool rightToLeft)
{
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    option.setTextDirection(rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
    layout.setTextOption(option);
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
