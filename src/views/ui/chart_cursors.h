#pragma once

#include "views/chart_cursor.h"

#include <QCursor>

#include <unordered_map>

// The chart's cursors: its own pictures (hands, stretch arrows, bookmark, join, create and zoom
// marks), small images of the program's resources read once per chart, and the system cursors
// by their Qt shapes.
class TKX_ChartCursors
{
public:
    TKX_ChartCursors();
    const QCursor &Cursor(TKX_ChartCursor cursor);

private:
    std::unordered_map<int, QCursor> m_cursors;
};
