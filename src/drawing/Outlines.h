#pragma once

// What the glyph set and the recorded outlines both ask of a path.

#include <QList>
#include <QPainterPath>
#include <QRectF>

/* Whether any of `box` lies within `reach` of the origin. */
bool BoxReaches(const QRectF &box, qreal reach);

/* The subpaths of `path`, in its order, each with `path`'s fill rule. */
QList<QPainterPath> Subpaths(const QPainterPath &path);
