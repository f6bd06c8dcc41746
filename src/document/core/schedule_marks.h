#pragma once

#include <QtGlobal>

// What one scheduling operation remembers of a bar or link while it runs, kept on the object
// itself: the marks count only while their stamp is the running operation's, so an operation
// begins with every object unmarked without visiting any of them, and a mark left behind by
// an earlier operation reads as never set.
struct TKX_BarScheduleMarks {
    quint64 Stamp = 0;
    int Passes = 0;
    bool RecordMark = false;
    bool Evaluating = false;
    // The operation changes the bar's dates (its links are weighed again by the conflict test).
    bool DatesChanging = false;
};

struct TKX_LinkScheduleMarks {
    quint64 Stamp = 0;
    int Visits = 0;
};
