#pragma once

#include <QString>

// Compares two texts for sorting lists that people read (country names, settings-file names):
// letter case ignored and umlauts placed as German readers expect (Österreich before Schweiz),
// the same on every machine whatever its own locale. Texts that differ only in letter case
// compare equal. Negative, 0 or positive.
int CompareTextIgnoringCase(const QString &a, const QString &b);
