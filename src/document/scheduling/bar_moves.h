#pragma once

#include "foundation/types.h"

class TKX_BarNode;

// What the scheduler asks of a bar around its moves: the limit the float before it puts on a move
// and the counterpart row sync after a move. The moves with successors themselves are the link
// services' (TKX_LinkServices::MoveWithSuccessors, PushBack, PushBackForFixedLinks).

// The earliest date a move by days (from from towards target) may reach.
TDateTime LimitMoveByFloat(const TKX_BarNode &bar, int days, TDateTime target, TDateTime from);
// The least float of the incoming links of the bar plus that of each parent above.
int GetInBufferChain(const TKX_BarNode &bar);
// The bar or a parent above it has an incoming link that ends at its start side.
bool HasStartLinkInChain(const TKX_BarNode &bar);
// Moves the counterparts to the bar's row, or the bar to theirs on a conflict.
void SyncCounterpartRows(TKX_BarNode &bar);
