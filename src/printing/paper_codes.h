#pragma once

#include <QPageSize>

#include <optional>

// Stored print settings name a sheet size by the paper code of the Windows printer interface
// (9 for A4, 8 for A3, 1 for Letter ...). These map the codes to Qt's page sizes and back, so
// that settings written before keep choosing the same sheet.

// The page size of a paper code; none for a code that names no known sheet.
std::optional<QPageSize::PageSizeId> PageSizeOfPaperCode(int paperCode);
// The paper code of a page size; 0 for a size that has none (a custom size).
int PaperCodeOfPageSize(QPageSize::PageSizeId id);
