#pragma once

#include "platform/page_writer.h"

#include <QByteArray>
#include <QMarginsF>
#include <QPageSize>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// What goes to a printer: the pages first to last (1-based, 0 for the last page), the copies
// and the title the queue shows.
struct TKX_PrinterJob {
    QString PrinterName; // empty: the default printer
    int FirstPage = 1;
    int LastPage = 0;
    int Copies = 1;
    QString Title;
};

// The installed printers, and the default one (empty when none).
QStringList InstalledPrinters();
QString DefaultPrinterName();

// The sheet of a locale's paper (millimetres, portrait), by default of the locale the
// environment names (LC_ALL, LC_PAPER, LANG); A4 when that locale is not installed or names no
// paper. It is the sheet when no printer names one.
QSizeF LocalePaperSize(const QByteArray &localeName = QByteArray());

// A printer's default sheet (millimetres, portrait) and its unprintable border; false for a
// printer that is not there. With a paper, that sheet of the printer and its border.
bool PrinterSheet(const QString &printerName, QSizeF &sheetMm, QMarginsF &unprintableMm,
                  std::optional<QPageSize::PageSizeId> paper = std::nullopt);

// Selects a printer and reads its settings (its sheet and border); false when that fails, as it
// does for a printer whose driver is broken.
bool ReadPrinterSettings(const QString &printerName);

// Selects every printer in turn and reads its settings (through readSettings); progress is told
// after each printer with the printers done. Answers the position of the last printer whose
// settings could not be read, or -1 when all could.
int CheckAllPrinters(const QStringList &printers, const std::function<bool(const QString &)> &readSettings,
                     const std::function<void(int done, int total)> &progress = {});

// Prints recorded pages on a printer (a CUPS queue): the sheet of each page, the page range and
// copies of the job. A printer that is stopped or refuses the job is reported as failed with a
// German message; a cancelled job never reaches the queue.
TKX_OutputOutcome PrintPagesOnPrinter(const TKX_PageWriter &pages, const TKX_PrinterJob &job,
                                      const TKX_OutputProgress &progress = {});
