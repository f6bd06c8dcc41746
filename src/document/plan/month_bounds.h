#pragma once

#include "foundation/types.h"

// The first and the last day of the month of a date (the date itself when it is no date); the
// project frame is widened to whole months.
TDateTime FirstDayOfMonth(TDateTime date);
TDateTime LastDayOfMonth(TDateTime date);
