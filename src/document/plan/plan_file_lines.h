#pragma once

#include "document/plan/calendar_layer_types.h"

#include <QString>

// Line functions of the plan file's readers.

// The index-th run of decimal digits (counted from 0) in a section name, before its closing
// "]"; -1 when there is none ("[Item12_0]": run 0 is 12, run 1 is 0).
int SectionNumber(int index, const QString &text);

// True when the key begins with the name, without regard to case.
bool KeyStartsWith(const QString &key, const QString &name);

// A stored paint order; an unknown code is gBehind.
TKX_PaintOrder PaintOrderFromText(const QString &value);
