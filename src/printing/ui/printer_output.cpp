#include "printing/ui/printer_output.h"

#include <QPageLayout>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>

namespace {

QPageLayout SheetLayout(QSizeF sizeMm)
{
    const bool landscape = sizeMm.width() > sizeMm.height();
    const QSizeF portrait = landscape ? sizeMm.transposed() : sizeMm;
    return QPageLayout(QPageSize(portrait, QPageSize::Millimeter, QString(), QPageSize::FuzzyMatch),
                       landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF());
}

QPrinterInfo FindPrinter(const QString &name)
{
    return name.isEmpty() ? QPrinterInfo::defaultPrinter() : QPrinterInfo::printerInfo(name);
}

TKX_OutputOutcome Failure(const QString &printer, const QString &what)
{
    return {TKX_OutputResult::Failed, QStringLiteral("Der Drucker \"%1\" %2").arg(printer, what)};
}

} // namespace

QStringList InstalledPrinters()
{
    return QPrinterInfo::availablePrinterNames();
}

QString DefaultPrinterName()
{
    const QString name = QPrinterInfo::defaultPrinterName();
    if (!name.isEmpty())
        return name;
    const QStringList names = InstalledPrinters();
    return names.isEmpty() ? QString() : names.first();
}

bool PrinterSheet(const QString &printerName, QSizeF &sheetMm, QMarginsF &unprintableMm)
{
    const QPrinterInfo info = FindPrinter(printerName.isEmpty() ? DefaultPrinterName() : printerName);
    if (info.isNull())
        return false;
    QPrinter printer(info, QPrinter::HighResolution);
    QPageSize size = info.defaultPageSize();
    if (!size.isValid())
        size = QPageSize(QPageSize::A4);
    printer.setPageSize(size);
    sheetMm = size.size(QPageSize::Millimeter);
    QPageLayout layout = printer.pageLayout();
    layout.setUnits(QPageLayout::Millimeter);
    unprintableMm = layout.minimumMargins();
    return true;
}

TKX_OutputOutcome PrintPagesOnPrinter(const TKX_PageWriter &pages, const TKX_PrinterJob &job,
                                      const TKX_OutputProgress &progress)
{
    const QString name = job.PrinterName.isEmpty() ? DefaultPrinterName() : job.PrinterName;
    if (name.isEmpty())
        return {TKX_OutputResult::Failed, QStringLiteral("Es ist kein Drucker installiert.")};
    const QPrinterInfo info = FindPrinter(name);
    if (info.isNull())
        return Failure(name, QStringLiteral("ist nicht vorhanden."));
    if (info.state() == QPrinter::Error || info.state() == QPrinter::Aborted)
        return Failure(name, QStringLiteral("ist angehalten und nimmt keine Aufträge an."));
    const int first = std::max(1, job.FirstPage);
    const int last = job.LastPage <= 0 ? pages.PageCount() : std::min(job.LastPage, pages.PageCount());
    if (first > last)
        return {TKX_OutputResult::Failed, QStringLiteral("Es gibt keine Seiten auszugeben.")};

    QPrinter printer(info, QPrinter::HighResolution);
    printer.setFullPage(true);
    printer.setDocName(job.Title);
    printer.setCopyCount(std::max(1, job.Copies));
    printer.setPageLayout(SheetLayout(pages.PageSize(first - 1)));
    QPainter painter;
    if (!painter.begin(&printer))
        return Failure(name, QStringLiteral("kann nicht gestartet werden."));
    for (int page = first; page <= last; ++page) {
        if (progress && !progress(page - first, last - first + 1)) {
            // Nothing reaches the queue: the job is sent only when it ends.
            printer.abort();
            painter.end();
            return {TKX_OutputResult::Cancelled, QString()};
        }
        if (page > first) {
            printer.setPageLayout(SheetLayout(pages.PageSize(page - 1)));
            if (!printer.newPage()) {
                printer.abort();
                painter.end();
                return Failure(name, QStringLiteral("meldet einen Fehler."));
            }
        }
        pages.RenderPage(page - 1, painter, false);
    }
    if (!painter.end() || printer.printerState() == QPrinter::Error)
        return Failure(name, QStringLiteral("meldet einen Fehler."));
    return {};
}
