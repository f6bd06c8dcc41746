#pragma once

#include "document/plan/bar_document.h"
#include "foundation/date_helpers.h"
#include "platform/page_writer.h"
#include "printing/printing_object.h"

#include <QDate>

// How the printing tests print a plan's first page: the day view, one month a page from the
// first of the month of its first bar, on A3 landscape. False for a plan without dated bars.
inline bool SetFirstMonthDayView(TKX_BarDocument &document, TKX_PrintingObject &printing)
{
    const auto range = document.GetBarDateRange();
    if (!range)
        return false;
    const QDate first = DateTimeToQDate(range->Start);
    printing.SetBarDocument(&document);
    printing.DruckVonDatum = QDateToDateTime(QDate(first.year(), first.month(), 1));
    printing.DruckBisDatum = range->End;
    printing.MonateProSeite = 1;
    printing.View = pvDay;
    return true;
}

inline TKX_SheetFrame A3Landscape()
{
    TKX_SheetFrame sheet;
    sheet.Sheet = QSizeF(420, 297);
    return sheet;
}

// Lays out page 1 only, so the bars, links and labels remember what they printed on it.
inline bool PrintFirstPageOfFirstMonth(TKX_BarDocument &document, TKX_PrintingObject &printing, TKX_PageWriter &writer)
{
    return SetFirstMonthDayView(document, printing) &&
           printing.Run(writer, A3Landscape(), [](int done) { return done < 1; }) && writer.PageCount() == 1;
}
