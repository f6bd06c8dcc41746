#pragma once

#include <QtGlobal>

// The rows a date ruler shows, as bits of one word (TKX_DateRulerStyle).
enum TKX_DateRulerStyleBit : quint16 {
    drs10Y = 1,
    drs5Y = 2,
    drsY = 4,
    drsM = 8,
    drsW = 16,
    drsD = 32,
    drsHour = 64,
    drsHalfHour = 128,
    drsQuaterHour = 256,
};

using TKX_DateRulerStyle = quint16;

// The three rows below the day row.
constexpr quint16 drsTimeRows = drsHour | drsHalfHour | drsQuaterHour;
