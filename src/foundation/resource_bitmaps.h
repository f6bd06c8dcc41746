#pragma once

#include <QImage>
#include <QString>

// The program's small named pictures: the 16 x 16 country flags "FLAG_" + country code (A, AND,
// B, BG, CAN, CH, CZ, D, DK, E, EST, EUR, F, FIN, FL, GB, GE, GR, H, I, IRL, IS, L, LT, LV, MC,
// MK, N, NL, P, PL, RO, RUS, S, SK, SLO, TR, UA, USA, YU) and the 16 x 16 icons of the
// settings-file types ("SYSTEM", "USERDEF", "TOOLS", "ZIVIZAV", "SIGE"). They are drawn by the
// program itself, so they look the same everywhere and need no files.
//
// Pictures are ARGB images; what lies outside the drawing (around a flag, for instance) is
// transparent.

// True when the program has a picture of that name (letter case ignored).
bool HasBitmapResource(const QString &name);

// The picture of that name (letter case ignored); a null image when the program has none.
QImage LoadBitmapResource(const QString &name);
