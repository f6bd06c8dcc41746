/*
 * Measures a project frame against the longest length allowed and, when it is too long, moves the
 * document's end and leaves an entry in its loading errors. Test and cut both count whole days
 * with the first and last included, so a frame that was cut passes the test.
 */
#include "document/plan/frame_bound.h"

#include "document/plan/bar_document.h"
#include "document/plan/loading_error.h"

#include <cmath>

bool FrameTooLong(TDateTime start, TDateTime end)
{
    // Floors drop the times of day and the 1 counts both ends: 10.25 to 12.75 gives 12 - 10 + 1 =
    // 3 days.
    return std::floor(end) - std::floor(start) + 1 > kLongestFrameDays;
}

TDateTime LongestFrameEnd(TDateTime start)
{
    // One less, because the start's day counts: from day 1000 the last is 37524, which
    // FrameTooLong still accepts.
    return std::floor(start) + (kLongestFrameDays - 1);
}

bool CutTooLongFrame(TKX_BarDocument &document)
{
    const TDateTime start = document.ProjectStart();
    const TDateTime end = document.ProjectEnd();
    if (!FrameTooLong(start, end))
        return false;
    const TDateTime cut = LongestFrameEnd(start);
    document.LoadingErrors().AddError(
        QStringLiteral("PROJEKTRAHMEN;Der Projektrahmen vom %1 bis %2 ist länger als 100 Jahre !!! Der Plan "
                       "wird mit dem Projektrahmen vom %1 bis %3 geöffnet.")
            .arg(FormatDateLocal(start), FormatDateLocal(end), FormatDateLocal(cut)),
        lecFrameTooLong);
    document.SetProjectEnd(cut);
    return true;
}

void ReportFrameNotWidened(TKX_BarDocument &document, int row, TDateTime date)
{
    document.LoadingErrors().AddError(
        QStringLiteral(
            "PROJEKTRAHMEN;ROW=%1;DATUM=%2;Der Projektrahmen wird nicht angepaßt, er wäre länger als "
            "100 Jahre !!!")
            .arg(row)
            .arg(FormatDateLocal(date)),
        lecFrameTooLong);
}
