#pragma once

#include <QString>

// What stops a bar's float: the letters are those the program has always shown and ordered by
// (F before M before P before X when two chains give the same float).
enum class TKX_PathStop : char {
    None = 0,             // nothing was weighed (a move with successors runs)
    FixedMilestone = 'F', // a fixed milestone in the chain
    IncomingLink = 'L',   // an incoming link limits the float before the bar
    NegativeLink = 'M',   // a bar held by a negative link
    Frame = 'P',          // the project frame
    Other = 'X',          // a chain whose links could not be entered
};

// The letter of a stop; empty for None.
inline QString PathStopLetter(TKX_PathStop stop)
{
    return stop == TKX_PathStop::None ? QString() : QString(QChar::fromLatin1(char(stop)));
}
