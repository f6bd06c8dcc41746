#pragma once

#include "document/plan/loading_error.h"
#include "foundation/date_helpers.h"

#include <QString>

class TKX_BarDocument;

// The longest project frame a plan may have, in days. Plans span a few years and the program
// itself makes frames of ten; a century holds every real plan. The day list has a node for
// every day of the frame, so a damaged or hostile file whose frame runs over thousands of years
// would cost seconds and hundreds of megabytes to open: such a frame is cut to this length, and
// no bar's date widens a frame beyond it.
inline constexpr int kLongestFrameDays = 36525;
// The loading error that says a frame was cut or not widened.
inline constexpr TKX_LoadingErrorCode lecFrameTooLong = TKX_LoadingErrorCode(18);

// True when the frame from start to end (whole days, both counted) is longer than
// kLongestFrameDays.
bool FrameTooLong(TDateTime start, TDateTime end);
// The last day of a frame of the longest length that begins on the start's day.
TDateTime LongestFrameEnd(TDateTime start);
// Cuts the document's frame, when it is too long, to the longest that begins with its start,
// and says so in its loading errors. True when it was cut.
bool CutTooLongFrame(TKX_BarDocument &document);
// Says in the document's loading errors that the date of the bar in the row lies so far from
// the frame that the frame is not widened to take it in.
void ReportFrameNotWidened(TKX_BarDocument &document, int row, TDateTime date);
