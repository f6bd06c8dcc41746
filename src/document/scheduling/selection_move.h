#pragma once

#include "foundation/types.h"

class TKX_CalendarLayer;

// Moves the layer's selected bars so that the earliest starts at date, within what the chains of
// their successors and the project frame allow (the user is asked before a limited move); answers
// the shift applied in days.
int MoveSelectionTo(TKX_CalendarLayer &layer, TDateTime date);
