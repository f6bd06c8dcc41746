#pragma once

#include <QPointF>
#include <QColor>
#include <QFont>
#include <QHash>
#include <QRect>
#include <QString>

#include <utility>

class QPainter;
class TKX_BarDocument;
class TKX_TimeRuler;
class TKX_TimeSpaceItem;
class TKX_WayRuler;

// How a time-space item becomes a picture: its rectangle and outline over the two rulers, its
// hit test and its painting.
namespace timespace
{

// Angle of the segment from a to b in tenths of a degree (y grows downwards).
int FirstSegmentAngle(QPointF a, QPointF b);

// Rectangle and visible values from the rulers; the outline is made anew when the rectangle
// changed (or force).
void LayoutItem(TKX_TimeSpaceItem &item, const TKX_WayRuler &way, const TKX_TimeRuler &time,
                const TKX_BarDocument &document, bool force = false);
// The outline: the walking line that advances over working days and runs straight down over
// the others, closed as the shape asks.
void BuildShape(TKX_TimeSpaceItem &item, const TKX_WayRuler &way, const TKX_TimeRuler &time,
                const TKX_BarDocument &document);

// An item is drawn when its bar is there, visible, of a kind that is drawn, and its row is
// not folded.
bool IsDrawable(const TKX_TimeSpaceItem &item);
// The point is on the line (within the pen width and 2 pixels) or inside an area.
bool HitTest(const TKX_TimeSpaceItem &item, QPointF point);
// The item's rectangle, enlarged by the pen width, rounded.
QRect DrawRect(const TKX_TimeSpaceItem &item);
// Caption fonts made from their font texts, kept for one painting pass (a screen shows many
// items with the same few fonts).
using FontCache = QHash<QString, std::pair<QFont, QColor>>;

// Paints the item as line or area with its caption; items of layers other than the active one
// are lightened.
void PaintItem(QPainter &painter, TKX_TimeSpaceItem &item, FontCache *fonts = nullptr);

} // namespace timespace
