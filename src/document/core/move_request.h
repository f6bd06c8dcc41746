#pragma once

#include "foundation/types.h"

// Which way a move with successors goes; with EndTarget the date given is the new end.
enum class TKX_MoveDirection : qint8 {
    Earlier = -1,
    EndTarget = 0,
    Later = 1,
};

// How a move with successors is run.
enum class TKX_MoveMode : quint8 {
    Normal = 0,
    ToEnd = 1,       // the date given is the new end
    Interactive = 2, // a drag: limited moves are confirmed and the move is recorded
};

// What a move with successors is asked to do: move to Date (the new start, or the new end for
// EndTarget and ToEnd), or by Days / Minutes when Date is 0.
struct TKX_MoveRequest {
    int Days = 0;
    int Minutes = 0;
    TDateTime Date = 0;
    TKX_MoveDirection Direction = TKX_MoveDirection::Later;
    bool Snap = true;
    TKX_MoveMode Mode = TKX_MoveMode::Normal;
    // The date is the user's: the bar may stand later than its predecessors demand, and the
    // float of those links grows instead of the bar being pulled back to them.
    bool TakeDate = false;
};
