#pragma once

#include <QSizeF>

class QTextLayout;

/* Lays the whole of `layout`'s text out on one baseline: a line or paragraph separator would
   end a line, so what follows one is placed after it. Returns the size of the text's cell. */
QSizeF LayOutOnOneBaseline(QTextLayout &layout, bool rightToLeft);
