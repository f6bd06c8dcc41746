#pragma once

#include <QtGlobal>

// Dates are day numbers counted from 30 December 1899 with the time of day as the fraction;
// 0 means "no date".
using TDateTime = double;

// Colours as the program stores them: a Windows colour number with red in the low byte.
using TColor = qint32;
