#pragma once

#include <QByteArray>

class TKX_MetafileCanvas;

// The record loops of the two metafile formats. Both start at the first drawing record of a
// file that TKX_Metafile has checked and end at its end-of-file record.
void PlayWindowsRecords(const QByteArray &bytes, int firstRecord, TKX_MetafileCanvas &canvas);
void PlayEnhancedRecords(const QByteArray &bytes, int firstRecord, TKX_MetafileCanvas &canvas);
