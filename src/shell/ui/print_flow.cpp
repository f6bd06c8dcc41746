#include "shell/ui/print_flow.h"

#include "document/plan/bar_document.h"
#include "document/profiles/formular_def.h"
#include "document/profiles/formular_list.h"
#include "document/profiles/profil_def.h"
#include "foundation/prompt.h"
#include "printing/printing_object.h"
#include "printing/ui/frm_print_def.h"
#include "printing/ui/printer_output.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QProgressDialog>

const char *const kNoPrinterPdfQuestion =
    "HINWEIS !\r\nSie haben auf Ihrem System keinen Drucker installiert. Sie können mit Korvina 3 nicht "
    "ausdrucken !\r\nSoll der Plan statt dessen als PDF-Datei gespeichert werden?";
const char *const kPageFormatRefused =
    "Das gewählte Blattformat passt nicht zu den Randeinstellungen des Formulares.\r\n"
    "Bitte verringern Sie die Randbreiten im Formular, oder wählen Sie ein größeres\r\n"
    "Blattformat, damit Sie den Ausdruck durchführen können !";

namespace {

bool g_printing = false;

// Without a printer the sheet is 8.5 by 11 inches.
constexpr double kNoPrinterWidth = 8.5 * 25.4;
constexpr double kNoPrinterHeight = 11.0 * 25.4;

// A progress box over the laying out and the output; its cancel button ends the run.
class Progress
{
public:
    Progress(QWidget *parent, const QString &title)
    {
        if (!parent)
            return;
        m_dialog = std::make_unique<QProgressDialog>(QStringLiteral("Seiten werden aufbereitet ..."),
                                                     QStringLiteral("Abbrechen"), 0, 0, parent);
        m_dialog->setWindowTitle(title);
        m_dialog->setWindowModality(Qt::WindowModal);
        m_dialog->setMinimumDuration(500);
    }
    bool Step(const QString &text, int done, int total)
    {
        if (!m_dialog)
            return true;
        m_dialog->setLabelText(text);
        m_dialog->setMaximum(total);
        m_dialog->setValue(done);
        QCoreApplication::processEvents();
        return !m_dialog->wasCanceled();
    }

private:
    std::unique_ptr<QProgressDialog> m_dialog;
};

struct BusyFlag {
    BusyFlag() { g_printing = true; }
    ~BusyFlag() { g_printing = false; }
};

} // namespace

std::function<QString(QWidget *, const QString &)> TKX_PrintFlow::AskPdfFileName =
    [](QWidget *parent, const QString &suggested) {
        return QFileDialog::getSaveFileName(parent, QStringLiteral("Als PDF-Datei speichern"), suggested,
                                            QStringLiteral("Adobe Acrobat (PDF) (*.pdf)"), nullptr,
                                            QFileDialog::DontUseNativeDialog);
    };

TKX_PrintRequest TKX_PrintFlow::DefaultPrintRequest(const TKX_BarDocument &document)
{
    return RequestFromDefinition(DefaultPrintDefinition(document.ProjectStart(), document.ProjectEnd()));
}

TKX_PrintRequest TKX_PrintFlow::RequestFromDefinition(const TKX_PrintDefinition &definition)
{
    TKX_PrintRequest request;
    request.View = definition.Darstellung;
    request.MonateProSeite = definition.PerPage();
    request.HourProSeite = TKX_PrintDefinition::IsHourView(definition.Darstellung) ? definition.Stunde : 0;
    request.From = definition.DatumVon;
    request.To = definition.DatumBis;
    request.Scaling = definition.Skalierung / 100.0;
    request.FitToPage = definition.FitToPage;
    request.ShowLines = definition.Linien;
    request.PrintActiveLayer = definition.PrintActiveLayer;
    request.FooterAfterLastRow = definition.FooterAfterLastRow;
    request.ActView = definition.ActView;
    request.PrinterName = definition.DruckerName;
    if (definition.Output == otFile)
        request.PdfFile = GuardOutputFileName(definition.Datei);
    return request;
}

TKX_OutputOutcome TKX_PrintFlow::PrintWithDialog(TKX_BarDocument &document, QWidget *parent, TKX_OutputTarget command)
{
    if (g_printing)
        return {};
    // A grid-only plan has no dates to restrict.
    const bool restrictions = document.Profile().ProfilType() != QStringLiteral("PT_UNTER");
    TfrmPrintDef dialog(parent, restrictions, true, document);
    dialog.SetOutput(command);
    const int result = dialog.exec();
    document.PrintDefinitionUsed = true;
    if (result != QDialog::Accepted)
        return {TKX_OutputResult::Cancelled, QString()};
    return PrintDocument(document, parent, RequestFromDefinition(dialog.Definition()));
}

bool TKX_PrintFlow::IsPrinting()
{
    return g_printing;
}

TKX_OutputOutcome TKX_PrintFlow::PrintDocument(TKX_BarDocument &document, QWidget *parent,
                                               const TKX_PrintRequest &request)
{
    if (g_printing)
        return {};
    BusyFlag busy;
    TKX_FormularList &forms = document.Profile().Formulars();
    TKX_FormularDef *form = forms.GetActiveFormular();
    if (!form && forms.Count() > 0)
        form = forms.GetFormular(0);
    if (!form)
        return {TKX_OutputResult::Failed, QStringLiteral("Das Profil des Plans hat kein Druckformular.")};

    // Where the pages go: the printer, or a PDF file (chosen, or offered when there is no printer).
    QString pdfFile = request.PdfFile;
    QString printer = request.PrinterName;
    TKX_SheetFrame sheet;
    if (pdfFile.isEmpty() && (printer.isEmpty() ? DefaultPrinterName().isEmpty() : !InstalledPrinters().contains(printer))) {
        if (CurrentPrompt().Ask(pkConfirmation, QString::fromUtf8(kNoPrinterPdfQuestion), pbYes | pbNo, prNo) != prYes)
            return {TKX_OutputResult::Cancelled, QString()};
        const QFileInfo plan(document.FileName());
        pdfFile = AskPdfFileName ? AskPdfFileName(parent, plan.dir().filePath(plan.completeBaseName() + QStringLiteral(".pdf")))
                                 : QString();
        if (pdfFile.isEmpty())
            return {TKX_OutputResult::Cancelled, QString()};
    }
    if (pdfFile.isEmpty()) {
        if (!PrinterSheet(printer, sheet.Sheet, sheet.Unprintable))
            return {TKX_OutputResult::Failed, QStringLiteral("Der Drucker \"%1\" ist nicht vorhanden.").arg(printer)};
    } else {
        sheet.Sheet = QSizeF(kNoPrinterWidth, kNoPrinterHeight);
        if (!request.PrinterName.isEmpty() || !DefaultPrinterName().isEmpty()) {
            QSizeF size;
            QMarginsF border;
            if (PrinterSheet(printer, size, border))
                sheet.Sheet = size;
        }
    }
    // The print form decides the orientation.
    const bool landscape = form->Orientation() == 1;
    if (landscape != (sheet.Sheet.width() > sheet.Sheet.height())) {
        sheet.Sheet.transpose();
        sheet.Unprintable = QMarginsF(sheet.Unprintable.top(), sheet.Unprintable.left(), sheet.Unprintable.bottom(),
                                      sheet.Unprintable.right());
    }

    if (!TKX_PrintingObject::CheckPageFormat(*form, sheet)) {
        CurrentPrompt().Tell(pkInformation, QString::fromUtf8(kPageFormatRefused));
        return {TKX_OutputResult::Failed, QString::fromUtf8(kPageFormatRefused)};
    }

    TKX_PrintingObject printing;
    printing.SetBarDocument(&document);
    printing.DruckVonDatum = request.From > 0 ? request.From : document.ProjectStart();
    printing.DruckBisDatum = request.To > 0 ? request.To : document.ProjectEnd();
    printing.View = TKX_PrintingObject::ViewFromIndex(request.View);
    printing.MonateProSeite = request.MonateProSeite;
    printing.HourProSeite = request.HourProSeite;
    printing.SetScaling(request.Scaling);
    printing.FitToPage = request.FitToPage;
    printing.ShowLines = request.ShowLines;
    printing.PrintActiveLayer = request.PrintActiveLayer;
    printing.FooterAfterLastRow = request.FooterAfterLastRow;
    printing.ActView = request.ActView && request.ChartFirstDay > 0 && request.ChartLastDay >= request.ChartFirstDay;
    printing.ChartFirstDay = request.ChartFirstDay;
    printing.ChartLastDay = request.ChartLastDay;
    printing.FitTableWidth = true;

    const QString title = QStringLiteral("Korvina ") + QFileInfo(document.FileName()).fileName();
    Progress progress(parent, title);
    TKX_PageWriter pages;
    bool cancelled = false;
    printing.Run(pages, sheet, [&](int done) {
        cancelled = !progress.Step(QStringLiteral("Seite %1 wird aufbereitet ...").arg(done + 1), done, 0);
        return !cancelled;
    });
    if (cancelled)
        return {TKX_OutputResult::Cancelled, QString()};

    const auto outputStep = [&progress](int done, int total) {
        return progress.Step(QStringLiteral("Printing page %1").arg(done + 1), done, total);
    };
    TKX_OutputOutcome outcome;
    if (!pdfFile.isEmpty()) {
        const int last = request.LastPage > 0 ? std::min(request.LastPage, pages.PageCount()) : pages.PageCount();
        outcome = WritePagesToPdf(pages, pdfFile, title, std::max(1, request.FirstPage) - 1, last - 1, outputStep);
    } else {
        TKX_PrinterJob job;
        job.PrinterName = printer;
        job.FirstPage = request.FirstPage;
        job.LastPage = request.LastPage;
        job.Copies = request.Copies;
        job.Title = title;
        outcome = PrintPagesOnPrinter(pages, job, outputStep);
    }
    if (outcome.Result == TKX_OutputResult::Failed)
        CurrentPrompt().Tell(pkError, outcome.Error);
    return outcome;
}
