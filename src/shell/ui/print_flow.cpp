#include "shell/ui/print_flow.h"

#include "document/plan/bar_document.h"
#include "document/profiles/formular_def.h"
#include "document/profiles/formular_list.h"
#include "document/profiles/profil_def.h"
#include "foundation/prompt.h"
#include "printing/printing_object.h"
#include "printing/ui/frm_print_active.h"
#include "printing/ui/frm_print_def.h"
#include "printing/ui/frm_printout.h"
#include "printing/ui/printer_output.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QPointer>

#include <optional>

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

// The print progress form over the laying out and the output; its cancel button ends the run.
class Progress
{
public:
    Progress(QWidget *parent, const QString &title)
    {
        Q_UNUSED(title);
        if (!parent)
            return;
        m_dialog = std::make_unique<TfrmPrintActive>(parent);
        m_dialog->SetCancelVisible(true);
        m_dialog->show();
    }
    bool Step(const QString &text, int done, int total)
    {
        Q_UNUSED(total);
        if (!m_dialog)
            return true;
        m_dialog->ShowStatus(text, done + 1);
        QCoreApplication::processEvents();
        return !m_dialog->Cancelled();
    }

private:
    std::unique_ptr<TfrmPrintActive> m_dialog;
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

TKX_OutputOutcome TKX_PrintFlow::PrintWithDialog(TKX_BarDocument &document, QWidget *parent, TKX_OutputTarget command,
                                                 QObject *planLife)
{
    if (g_printing)
        return {};
    // A grid-only plan has no dates to restrict.
    const bool restrictions = document.Profile().ProfilType() != QStringLiteral("PT_UNTER");
    TfrmPrintDef dialog(parent, restrictions, true, document);
    dialog.SetOutput(command);
    if (dialog.exec() != QDialog::Accepted)
        return {TKX_OutputResult::Cancelled, QString()};
    // Only an accepted dialog marks the plan printed (a save under a new name then takes the
    // print definition along).
    document.PrintDefinitionUsed = true;
    const TKX_PrintRequest request = RequestFromDefinition(dialog.Definition());
    if (dialog.Definition().Output == otScreen) {
        ShowPreview(document, parent, request, planLife);
        return {};
    }
    return PrintDocument(document, parent, request);
}

bool TKX_PrintFlow::IsPrinting()
{
    return g_printing;
}

namespace {

TKX_FormularDef *PrintedForm(TKX_BarDocument &document)
{
    TKX_FormularList &forms = document.Profile().Formulars();
    TKX_FormularDef *form = forms.GetActiveFormular();
    if (!form && forms.Count() > 0)
        form = forms.GetFormular(0);
    return form;
}

// The sheet of a printer (or, with none, 8.5 by 11 inches) in the print form's orientation.
std::optional<TKX_SheetFrame> SheetFor(const QString &printer, bool toPdf, const TKX_FormularDef &form)
{
    TKX_SheetFrame sheet;
    if (!toPdf) {
        if (!PrinterSheet(printer, sheet.Sheet, sheet.Unprintable))
            return std::nullopt;
    } else {
        sheet.Sheet = QSizeF(kNoPrinterWidth, kNoPrinterHeight);
        if (!printer.isEmpty() || !DefaultPrinterName().isEmpty()) {
            QSizeF size;
            QMarginsF border;
            if (PrinterSheet(printer, size, border))
                sheet.Sheet = size;
        }
    }
    const bool landscape = form.Orientation() == 1;
    if (landscape != (sheet.Sheet.width() > sheet.Sheet.height())) {
        sheet.Sheet.transpose();
        sheet.Unprintable = QMarginsF(sheet.Unprintable.top(), sheet.Unprintable.left(), sheet.Unprintable.bottom(),
                                      sheet.Unprintable.right());
    }
    return sheet;
}

QString PrintTitle(const TKX_BarDocument &document)
{
    return QStringLiteral("Korvina ") + QFileInfo(document.FileName()).fileName();
}

// Lays the plan's pages out on the sheet with a cancellable progress. Null when cancelled or
// when the sheet refuses the form's margins (said to the user); scaling gets the scaling used.
std::unique_ptr<TKX_PageWriter> LayOutPages(TKX_BarDocument &document, const TKX_FormularDef &form,
                                            const TKX_SheetFrame &sheet, const TKX_PrintRequest &request,
                                            QWidget *parent, TKX_OutputOutcome &outcome, double *scaling = nullptr)
{
    if (!TKX_PrintingObject::CheckPageFormat(form, sheet)) {
        CurrentPrompt().Tell(pkInformation, QString::fromUtf8(kPageFormatRefused));
        outcome = {TKX_OutputResult::Failed, QString::fromUtf8(kPageFormatRefused)};
        return nullptr;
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

    Progress progress(parent, PrintTitle(document));
    auto pages = std::make_unique<TKX_PageWriter>();
    bool cancelled = false;
    printing.Run(*pages, sheet, [&](int done) {
        cancelled = !progress.Step(QStringLiteral("Seite %1 wird aufbereitet ...").arg(done + 1), done, 0);
        return !cancelled;
    });
    if (cancelled) {
        outcome = {TKX_OutputResult::Cancelled, QString()};
        return nullptr;
    }
    if (scaling)
        *scaling = printing.Scaling;
    return pages;
}

QPointer<TfrmPrintout> g_preview;

} // namespace

TKX_OutputOutcome TKX_PrintFlow::PrintDocument(TKX_BarDocument &document, QWidget *parent,
                                               const TKX_PrintRequest &request)
{
    if (g_printing)
        return {};
    BusyFlag busy;
    TKX_FormularDef *form = PrintedForm(document);
    if (!form)
        return {TKX_OutputResult::Failed, QStringLiteral("Das Profil des Plans hat kein Druckformular.")};

    // Where the pages go: the printer, or a PDF file (chosen, or offered when there is no printer).
    QString pdfFile = request.PdfFile;
    QString printer = request.PrinterName;
    if (pdfFile.isEmpty() && (printer.isEmpty() ? DefaultPrinterName().isEmpty() : !InstalledPrinters().contains(printer))) {
        if (CurrentPrompt().Ask(pkConfirmation, QString::fromUtf8(kNoPrinterPdfQuestion), pbYes | pbNo, prNo) != prYes)
            return {TKX_OutputResult::Cancelled, QString()};
        const QFileInfo plan(document.FileName());
        pdfFile = AskPdfFileName ? AskPdfFileName(parent, plan.dir().filePath(plan.completeBaseName() + QStringLiteral(".pdf")))
                                 : QString();
        if (pdfFile.isEmpty())
            return {TKX_OutputResult::Cancelled, QString()};
    }
    const std::optional<TKX_SheetFrame> sheet = SheetFor(printer, !pdfFile.isEmpty(), *form);
    if (!sheet)
        return {TKX_OutputResult::Failed, QStringLiteral("Der Drucker \"%1\" ist nicht vorhanden.").arg(printer)};

    TKX_OutputOutcome outcome;
    const std::unique_ptr<TKX_PageWriter> pages = LayOutPages(document, *form, *sheet, request, parent, outcome);
    if (!pages)
        return outcome;

    const QString title = PrintTitle(document);
    Progress progress(parent, title);
    const auto outputStep = [&progress](int done, int total) {
        return progress.Step(QStringLiteral("Seite %1 wird gedruckt ...").arg(done + 1), done, total);
    };
    if (!pdfFile.isEmpty()) {
        const int last = request.LastPage > 0 ? std::min(request.LastPage, pages->PageCount()) : pages->PageCount();
        outcome = WritePagesToPdf(*pages, pdfFile, title, std::max(1, request.FirstPage) - 1, last - 1, outputStep);
    } else {
        TKX_PrinterJob job;
        job.PrinterName = printer;
        job.FirstPage = request.FirstPage;
        job.LastPage = request.LastPage;
        job.Copies = request.Copies;
        job.Title = title;
        outcome = PrintPagesOnPrinter(*pages, job, outputStep);
    }
    if (outcome.Result == TKX_OutputResult::Failed)
        CurrentPrompt().Tell(pkError, outcome.Error);
    return outcome;
}

TfrmPrintout *TKX_PrintFlow::ShowPreview(TKX_BarDocument &document, QWidget *parent, const TKX_PrintRequest &request,
                                         QObject *planLife)
{
    if (g_printing)
        return nullptr;
    BusyFlag busy;
    TKX_FormularDef *form = PrintedForm(document);
    if (!form)
        return nullptr;
    // Without a printer the preview shows the sheet a PDF would get.
    const QString printer = InstalledPrinters().contains(request.PrinterName) ? request.PrinterName : QString();
    const std::optional<TKX_SheetFrame> sheet = SheetFor(printer, DefaultPrinterName().isEmpty() && printer.isEmpty(), *form);
    if (!sheet)
        return nullptr;
    TKX_OutputOutcome outcome;
    double scaling = 1;
    std::unique_ptr<TKX_PageWriter> pages = LayOutPages(document, *form, *sheet, request, parent, outcome, &scaling);
    if (!pages)
        return nullptr;

    TKX_PreviewSource source;
    source.Document = &document;
    source.PlanFileName = document.FileName();
    source.FolderWritable = document.FolderWritable;
    source.FormName = form->FormName();
    source.PrinterName = printer;
    source.Scaling = scaling;
    // Laid out again for another printer, with the same settings; the preview goes with the plan.
    source.RunAgain = [&document, request, parent](const QString &printerName, double &usedScaling) {
        std::unique_ptr<TKX_PageWriter> none;
        TKX_FormularDef *printedForm = PrintedForm(document);
        const std::optional<TKX_SheetFrame> newSheet =
            printedForm ? SheetFor(printerName, DefaultPrinterName().isEmpty() && printerName.isEmpty(), *printedForm)
                        : std::nullopt;
        if (!newSheet)
            return none;
        TKX_OutputOutcome ignored;
        return LayOutPages(document, *printedForm, *newSheet, request, parent, ignored, &usedScaling);
    };
    if (g_preview)
        g_preview->close();
    auto *preview = new TfrmPrintout(parent, std::move(pages), std::move(source));
    g_preview = preview;
    if (planLife)
        QObject::connect(planLife, &QObject::destroyed, preview, &QWidget::close);
    preview->show();
    preview->ApplyPreviewMode(TfrmPrintout::SettingsPreviewMode());
    return preview;
}
