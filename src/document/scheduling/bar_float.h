#pragma once

#include "document/core/path_stop.h"
#include "foundation/prompt.h"
#include "foundation/types.h"

#include <QString>

class TKX_BarNode;

// A bar's float: how far it can move earlier (the float before it) and its days to the frame end.
// How far later a chain of successors lets it go and the move-range test of a drag are worked out
// by the scheduler behind the link services (TKX_LinkServices::PathFloat, TestMoveRange).

// Days of the bar's duration type after its end day up to the project end's day.
int DaysToFrameEnd(const TKX_BarNode &bar);
// How many days the bar can move earlier; reason IncomingLink (an incoming link limits) or Frame.
int GetStartFloat(const TKX_BarNode &bar, TKX_PathStop &reason);
// Asks message (two "%s": the reason text of the stop and the date) as Yes/No; answers the
// prompt's result.
TKX_PromptResult ConfirmLimitedDate(const QString &message, TKX_PathStop reason, TDateTime date);
