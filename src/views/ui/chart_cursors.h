#pragma once

#include "views/chart_cursor.h"

#include <QCursor>

// The chart's cursors: its own (hands, stretch arrows, bookmark, join, create and zoom marks)
// drawn by this code into small pixmaps once, the system cursors by their Qt shapes.
QCursor ChartCursor(TKX_ChartCursor cursor);
