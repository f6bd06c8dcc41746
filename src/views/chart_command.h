#pragma once

#include "document/core/link_type.h"

// The chart's commands. Their numbers are the codes the chart's command tables and the main
// window's actions have always used; they stay as they are.
enum class TKX_ChartCommand : int {
    Cut = 1,
    Copy = 2,
    Paste = 3,
    DeleteBars = 4,
    InsertRows = 5,
    DeleteRows = 6,
    // Deletes bars without texts and makes the others undated entries of their rows.
    ClearBars = 7,
    JoinMulti = 8,
    LeaveMulti = 9,
    JoinGroup = 10,
    LeaveGroup = 11,
    MoveDates = 12,
    JumpToBar = 13,
    // Sent by the note action; the chart has no entry for it.
    Note = 14,
    BarColor = 15,
    AddRowBookmark = 16,
    BarSettings = 17,
    // Entries of the row, grouping and ruler tables without an effect of their own.
    RowEntry18 = 18,
    RowEntry19 = 19,
    GroupEntry22 = 22,
    GroupEntry23 = 23,
    RulerEntry24 = 24,
    ChainBars = 25,
    JoinSiGe = 26,
    LeaveSiGe = 27,
};

// What a command takes besides the chart's selection: the link type and direction of the
// chaining command (each bar linked to the next, or to the one before).
struct TKX_ChartCommandParameters {
    TKX_LinkType LinkType = TKX_LinkType::EndStart;
    bool Forward = true;
};
