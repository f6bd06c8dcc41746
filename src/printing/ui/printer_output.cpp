#include "printing/ui/printer_output.h"

#include <QPageLayout>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <clocale>
#include <langinfo.h>
#include <locale.h>

namespace {

QPrinterInfo FindPrinter(const QString &name)
{
    return name.isEmpty() ? QPrinterInfo::defaultPrinter() : QPrinterInfo::printerInfo(name);
}

TKX_OutputOutcome Failure(const QString &printer, const QString &what)
{
    return {TKX_OutputResult::Failed, QStringLiteral("Der Drucker \"%1\" %2").arg(printer, what)};
}

} // namespace

QSizeF LocalePaperSize(const QByteArray &localeName)
{
    const QSizeF a4(210, 297);
    // A locale of its own, so that the program's own locale settings are not touched.
    const locale_t paper = newlocale(LC_PAPER_MASK, localeName.constData(), locale_t(nullptr));
    if (paper == locale_t(nullptr))
        return a4;
    // glibc answers these two items as numbers in the place of the text pointer.
    union {
        const char *Text;
        unsigned int Number;
    } width{}, height{};
    width.Text = nl_langinfo_l(_NL_PAPER_WIDTH, paper);
    height.Text = nl_langinfo_l(_NL_PAPER_HEIGHT, paper);
    const QSizeF size(width.Number, height.Number);
    freelocale(paper);
    if (size.width() <= 0 || size.height() <= 0 || size.width() > 2000 || size.height() > 2000)
        return a4;
    // The locale gives whole millimetres (216 x 279 for US Letter): a standard sheet near them
    // is taken at its exact size.
    const QPageSize::PageSizeId id = QPageSize::id(size, QPageSize::Millimeter, QPageSize::FuzzyMatch);
    return id == QPageSize::Custom ? size : QPageSize(id).size(QPageSize::Millimeter);
}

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

bool PrinterSheet(const QString &printerName, QSizeF &sheetMm, QMarginsF &unprintableMm,
                  std::optional<QPageSize::PageSizeId> paper)
{
    const QPrinterInfo info = FindPrinter(printerName.isEmpty() ? DefaultPrinterName() : printerName);
    if (info.isNull())
        return false;
    QPrinter printer(info, QPrinter::HighResolution);
    QPageSize size = paper ? QPageSize(*paper) : info.defaultPageSize();
    if (!size.isValid())
        size = QPageSize(QPageSize::A4);
    printer.setPageSize(size);
    sheetMm = size.size(QPageSize::Millimeter);
    QPageLayout layout = printer.pageLayout();
    layout.setUnits(QPageLayout::Millimeter);
    unprintableMm = layout.minimumMargins();
    return true;
}

bool ReadPrinterSettings(const QString &printerName)
{
    QSizeF sheet;
    QMarginsF border;
    return PrinterSheet(printerName, sheet, border) && sheet.width() > 0 && sheet.height() > 0;
}

int CheckAllPrinters(const QStringList &printers, const std::function<bool(const QString &)> &readSettings,
                     const std::function<void(int done, int total)> &progress)
{
    int failed = -1;
    for (int p = 0; p < printers.size(); ++p) {
        // A failing printer is remembered and the others are still checked.
        if (!readSettings(printers[p]))
            failed = p;
        if (progress)
            progress(p + 1, int(printers.size()));
    }
    return failed;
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

    // The pages go to the queue as one finished PDF file, handed over only when it is complete:
    // a job begun through the printer engine cannot be withdrawn any more, and the engine does
    // not say whether the queue took it.
    QTemporaryDir folder;
    if (!folder.isValid())
        return Failure(name, QStringLiteral("kann nicht gestartet werden."));
    const QString file = folder.filePath(QStringLiteral("druck.pdf"));
    const TKX_OutputOutcome written = WritePagesToPdf(pages, file, job.Title, first - 1, last - 1, progress);
    if (written.Result != TKX_OutputResult::Done)
        return written;
    QProcess lp;
    lp.start(QStringLiteral("lp"), {QStringLiteral("-d"), name, QStringLiteral("-n"), QString::number(std::max(1, job.Copies)),
                                    QStringLiteral("-t"), job.Title.isEmpty() ? QStringLiteral("Korvina") : job.Title,
                                    QStringLiteral("--"), file});
    if (!lp.waitForFinished(60000) || lp.exitStatus() != QProcess::NormalExit || lp.exitCode() != 0) {
        const QString reason = QString::fromLocal8Bit(lp.readAllStandardError()).trimmed();
        return Failure(name, reason.isEmpty() ? QStringLiteral("meldet einen Fehler.")
                                              : QStringLiteral("meldet einen Fehler: ") + reason);
    }
    return {};
}
