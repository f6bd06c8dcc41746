#pragma once

// The chart's private state: the data fields and the parts it owns. Included only by the chart's
// own source files and its parts.

#include "foundation/koord_bitmap_list.h"
#include "document/undo/bar_snapshot.h"
#include "views/chart_marks.h"
#include "views/numbering.h"
#include "views/row_layout.h"
#include "views/ui/bar_calendar.h"
#include "views/ui/chart_display.h"
#include "views/ui/chart_input_state.h"
#include "views/ui/chart_mouse.h"
#include "views/ui/chart_painter.h"
#include "views/ui/chart_roles.h"
#include "views/ui/chart_row_map.h"
#include "views/ui/chart_text_measurer.h"
#include "views/ui/chart_time_grid.h"
#include "views/ui/chart_zoom.h"

#include <QTimer>

#include <memory>

class TKX_PlanPainter;
class TKX_TableCoupling;

struct TKX_BarCalendar::Impl
{
    explicit Impl(TKX_BarCalendar &chart);
    ~Impl();

    TKX_BarDocument *m_document = nullptr;
    std::unique_ptr<TKX_RulerDocument> m_rulerDocument;
    // The document painter of the paint running now: bars first, then the links touching them.
    std::unique_ptr<TKX_PlanPainter> m_planPainter;
    std::unique_ptr<TKX_TableCoupling> m_table;
    TphScrollBox *m_scrollBox = nullptr;
    TKX_DateRuler *m_ruler = nullptr;
    TFlickerFreePaintBox *m_paintBox = nullptr;
    QTimer m_holdTimer;
    QTimer m_tickTimer;
    int m_tickCount = 0;

    TKX_ChartDisplay m_display;
    TKX_Numbering m_numbering;
    std::unique_ptr<TKX_ChartCommands> m_commands;
    TKX_KoordBitmapList m_koordBitmaps;
    TKX_BarSnapshot m_snapshot;
    bool m_joinPending = false;
    TKX_ChartMarks m_marks;

    bool m_startAtWHours = true;
    bool m_paintSuspended = false;
    int m_updateDepth = 0;
    // The holds of area invalidation and the area gathered meanwhile.
    int m_areaHolds = 0;
    QRect m_heldArea;

    TKX_ChartRowMap m_rows;
    // Where the rows stand, shared with the table: the plan window's layout once it gives one,
    // until then the chart's own.
    TKX_RowLayout m_ownLayout;
    TKX_RowLayout *m_layout = &m_ownLayout;
    int m_layoutWatch = 0;
    // The document's rows changed; their heights are taken on the next turn of the event loop.
    bool m_rowHeightsDue = false;
    // The offset and the top row last shown (what a scroll moved from).
    int64_t m_shownOffset = 0;
    int m_shownTopRow = 1;

    TKX_ChartInputState m_input;
    TKX_ChartTimeGrid m_timeGrid;
    TKX_ChartTextMeasurer m_measurer{m_timeGrid};
    TKX_ChartOwnRows m_ownRows;
    TKX_ChartCanvasRole m_canvas;
    TKX_ChartRulerRole m_rulerRole;
    TKX_ChartHostRole m_host;
    TKX_ChartPainter m_painter;
    TKX_ChartZoom m_zoom;
    TKX_ChartMouse m_mouse;
};
