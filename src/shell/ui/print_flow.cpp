#include "shell/ui/print_flow.h"

#include "calendar/day_list.h"
#include "document/plan/bar_document.h"
#include "document/profiles/formular_def.h"
#include "document/profiles/formular_list.h"
#include "document/profiles/profil_def.h"
#include "foundation/prompt.h"
#include "foundation/ui/info_dialog.h"
#include "printing/paper_codes.h"
#include "printing/printing_object.h"
#include "printing/ui/frm_print_active.h"
#include "printing/ui/frm_print_def.h"
#include "printing/ui/frm_printout.h"
#include "printing/ui/printer_output.h"
#include "shell/ui/frm_profile_edit.h"
#include "views/ui/bar_calendar.h"
#include "views/ui/adv_string_grid.h"
#include "views/ui/chart_time_grid.h"
#include "views/ui/table_coupling.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QPointer>
#include <QScopeGuard>
#include <QTimer>

#include <cmath>
#include <optional>
#include <utility>
#include <vector>

const char *const kNoPrinterPdfQuestion =
    "HINWEIS !\r\nSie haben auf Ihrem System keinen Drucker installiert. Sie können mit Korvina 3 nicht "
    "ausdrucken !\r\nSoll der Plan statt dessen als PDF-Datei gespeichert werden?";
const char *const kPageFormatRefused =
    "Das gewählte Blattformat passt nicht zu den Randeinstellungen des Formulares.\r\n"
    "Bitte verringern Sie die Randbreiten im Formular, oder wählen Sie ein größeres\r\n"
    "Blattformat, damit Sie den Ausdruck durchführen können !";
const char *const kBrokenPrinterDriver =
    "Korvina hat einen defekten Druckertreiber in Ihrem System entdeckt !!!\r\nBitte aktualisieren Sie den "
    "Druckertreiber für %1.";
const char *const kNoDefaultPrinter =
    "HINWEIS !\r\nSie haben auf Ihrem System keinen Standarddrucker installiert. Sie können mit Korvina 3 nicht "
    "ausdrucken !";

namespace {

bool g_printing = false;
// The plan whose pages are being laid out (null when none): the layout walks its bars, rows and
// labels, so the plan stays until the layout has ended.
const TKX_BarDocument *g_layingOut = nullptr;
// Asked by a close that came during the run: the run stops at its next page.
bool g_cancelAsked = false;
// What waits for the run to end (a window's close), each with the object it belongs to.
std::vector<std::pair<QPointer<QObject>, std::function<void()>>> g_afterRun;

// The print progress form over the laying out and the output; its cancel button ends the run.
// It holds the program's other windows while it shows: nothing may change or close the plan
// whose bars the layout walks (a close that comes all the same cancels the run, see CancelRun).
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
        m_dialog->setWindowModality(Qt::ApplicationModal);
        m_dialog->show();
    }
    bool Step(const QString &text, int done, int total)
    {
        Q_UNUSED(total);
        if (m_dialog) {
            m_dialog->ShowStatus(text, done + 1);
            QCoreApplication::processEvents();
        }
        return !g_cancelAsked && !(m_dialog && m_dialog->Cancelled());
    }

private:
    std::unique_ptr<TfrmPrintActive> m_dialog;
};

struct BusyFlag {
    BusyFlag()
    {
        g_printing = true;
        g_cancelAsked = false;
    }
    ~BusyFlag()
    {
        g_printing = false;
        g_cancelAsked = false;
        // What waited for the run goes on from the event loop, once the run has unwound.
        for (auto &[context, job] : std::exchange(g_afterRun, {}))
            if (context)
                QTimer::singleShot(0, context.data(), std::move(job));
    }
};

} // namespace

std::function<QString(QWidget *, const QString &)> TKX_PrintFlow::AskPdfFileName =
    [](QWidget *parent, const QString &suggested) {
        return QFileDialog::getSaveFileName(parent, QStringLiteral("Als PDF-Datei speichern"), suggested,
                                            QStringLiteral("Adobe Acrobat (PDF) (*.pdf)"), nullptr,
                                            QFileDialog::DontUseNativeDialog);
    };

void TKX_PrintFlow::CheckPrinters(TInfoDialog *startDialog)
{
    CheckPrinters(startDialog, InstalledPrinters(), DefaultPrinterName(), ReadPrinterSettings);
}

void TKX_PrintFlow::CheckPrinters(TInfoDialog *startDialog, const QStringList &printers, const QString &defaultPrinter,
                                  const std::function<bool(const QString &)> &readSettings)
{
    int failed = -1;
    {
        // The start dialog stays open while the printers are checked, whatever happens.
        const bool shown = startDialog && startDialog->IsVisible();
        const bool couldClose = shown && startDialog->FormCanClose();
        const QString caption = shown ? startDialog->GaugeCaption : QString();
        if (shown) {
            startDialog->SetFormCanClose(false);
            startDialog->GaugeCaption = QStringLiteral("Prüfe Drucker ...");
            startDialog->SetProgress(0);
            startDialog->RefreshStatus();
        }
        const auto restore = qScopeGuard([&] {
            if (!shown)
                return;
            startDialog->GaugeCaption = caption;
            startDialog->SetFormCanClose(couldClose);
        });
        failed = CheckAllPrinters(printers, readSettings, [&](int done, int total) {
            if (!shown)
                return;
            startDialog->SetProgress(total > 0 ? done * 100 / total : 100);
            startDialog->RefreshStatus();
        });
    }
    if (failed >= 0)
        CurrentPrompt().Tell(pkInformation, QString::fromUtf8(kBrokenPrinterDriver).arg(printers[failed]));
    if (defaultPrinter.isEmpty())
        CurrentPrompt().Tell(pkInformation, QString::fromUtf8(kNoDefaultPrinter));
}

int TKX_PrintFlow::PrintMode(int userPrintMode, const std::optional<QSizeF> &printerSheet)
{
    if (userPrintMode != 0)
        return userPrintMode;
    if (!printerSheet)
        return 1;
    const bool lying = printerSheet->width() > printerSheet->height();
    return printerSheet->width() > (lying ? 297 : 210) ? 2 : 1;
}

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
    request.WayStart = definition.WayStart;
    request.WayEnd = definition.WayEnd;
    request.Scaling = definition.Skalierung / 100.0;
    request.FitToPage = definition.FitToPage;
    request.ShowLines = definition.Linien;
    request.PrintActiveLayer = definition.PrintActiveLayer;
    request.FooterAfterLastRow = definition.FooterAfterLastRow;
    request.ActView = definition.ActView;
    request.PrinterName = definition.DruckerName;
    request.PaperCode = definition.DruckerPapier;
    if (definition.Output == otFile)
        request.PdfFile = GuardOutputFileName(definition.Datei);
    return request;
}

bool TKX_PrintFlow::VisibleDays(const TKX_BarCalendar &chart, TDateTime &first, TDateTime &last)
{
    const TKX_DayList *days = chart.TimeGrid().Days();
    if (!days || days->IsEmpty())
        return false;
    const int left = chart.HorizontalScrollPosition();
    const int width = chart.PaintBox() ? chart.PaintBox()->width() : chart.width();
    first = std::floor(days->GetDay(days->IndexOfPixel(left))->Date);
    last = std::floor(days->GetDay(days->IndexOfPixel(left + std::max(1, width) - 1))->Date);
    return true;
}

TKX_OutputOutcome TKX_PrintFlow::PrintWithDialog(TKX_BarDocument &document, QWidget *parent, TKX_OutputTarget command,
                                                 QObject *planLife, const TKX_BarCalendar *chart, int userPrintMode,
                                                 const QString &defaultFontText)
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
    TKX_PrintRequest request = RequestFromDefinition(dialog.Definition());
    request.PrintMode = userPrintMode;
    request.DefaultFontText = defaultFontText;
    if (chart) {
        request.LevelIndent = chart->LevelIndent;
        if (const TKX_AdvStringGrid *table = chart->AdvStringGrid())
            request.RowNumberPixels = table->ColWidths(0);
        request.TreeMode = chart->TableCoupling().TreeDisplay;
        if (request.ActView)
            VisibleDays(*chart, request.ChartFirstDay, request.ChartLastDay);
    }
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

bool TKX_PrintFlow::IsLayingOut(const TKX_BarDocument &document)
{
    return g_layingOut == &document;
}

void TKX_PrintFlow::CancelRun()
{
    if (g_printing)
        g_cancelAsked = true;
}

void TKX_PrintFlow::AfterRun(QObject *context, std::function<void()> job)
{
    if (!g_printing) {
        job();
        return;
    }
    g_afterRun.emplace_back(QPointer<QObject>(context), std::move(job));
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

// The sheet of a printer (or, with none, the paper of the user's locale) in the print form's orientation.
// A PDF file takes the whole frame of the printer when there is one, its unprintable border
// included: the file then holds the very pages the printer and the preview get. Laid out on
// the bare sheet, its chart would be wider than the printer's, and a label that just fits
// there (a short first week of a month) would be missing from the printed pages.
// A paper code stored with the printer settings chooses the printer's sheet of that size (and,
// without a printer, the sheet of the PDF file).
std::optional<TKX_SheetFrame> SheetFor(const QString &printer, bool toPdf, const TKX_FormularDef &form,
                                       int paperCode)
{
    const std::optional<QPageSize::PageSizeId> paper = PageSizeOfPaperCode(paperCode);
    TKX_SheetFrame sheet;
    if (!toPdf) {
        if (!PrinterSheet(printer, sheet.Sheet, sheet.Unprintable, paper))
            return std::nullopt;
    } else {
        sheet.Sheet = paper ? QPageSize(*paper).size(QPageSize::Millimeter) : LocalePaperSize();
        if (!printer.isEmpty() || !DefaultPrinterName().isEmpty()) {
            TKX_SheetFrame printerSheet;
            if (PrinterSheet(printer, printerSheet.Sheet, printerSheet.Unprintable, paper))
                sheet = printerSheet;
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

// The printing object with the settings of a print request, in the brush mode of the printer's
// sheet.
std::shared_ptr<TKX_PrintingObject> PrintingFor(TKX_BarDocument &document, const TKX_PrintRequest &request,
                                                const QString &printer, const TKX_FormularDef &form)
{
    const std::optional<TKX_SheetFrame> printerSheet = SheetFor(printer, false, form, request.PaperCode);
    auto printing = std::make_shared<TKX_PrintingObject>();
    printing->BrushMode =
        TKX_PrintFlow::PrintMode(request.PrintMode, printerSheet ? std::optional(printerSheet->Sheet) : std::nullopt) - 1;
    printing->SetBarDocument(&document);
    printing->DruckVonDatum = request.From > 0 ? request.From : document.ProjectStart();
    printing->DruckBisDatum = request.To > 0 ? request.To : document.ProjectEnd();
    printing->WayStart = request.WayStart;
    printing->WayEnd = request.WayEnd;
    printing->View = TKX_PrintingObject::ViewFromIndex(request.View);
    printing->MonateProSeite = request.MonateProSeite;
    printing->HourProSeite = request.HourProSeite;
    printing->SetScaling(request.Scaling);
    printing->FitToPage = request.FitToPage;
    printing->ShowLines = request.ShowLines;
    printing->PrintActiveLayer = request.PrintActiveLayer;
    printing->FooterAfterLastRow = request.FooterAfterLastRow;
    printing->ActView = request.ActView && request.ChartFirstDay > 0 && request.ChartLastDay >= request.ChartFirstDay;
    printing->ChartFirstDay = request.ChartFirstDay;
    printing->ChartLastDay = request.ChartLastDay;
    printing->FitTableWidth = true;
    printing->LevelIndent = request.LevelIndent;
    if (request.RowNumberPixels >= 0)
        printing->RowNumberPixels = request.RowNumberPixels;
    printing->TreeMode = request.TreeMode;
    printing->DefaultFontText = request.DefaultFontText;
    return printing;
}

bool SheetRefused(const TKX_FormularDef &form, const TKX_SheetFrame &sheet, TKX_OutputOutcome &outcome)
{
    if (TKX_PrintingObject::CheckPageFormat(form, sheet))
        return false;
    CurrentPrompt().Tell(pkInformation, QString::fromUtf8(kPageFormatRefused));
    outcome = {TKX_OutputResult::Failed, QString::fromUtf8(kPageFormatRefused)};
    return true;
}

void FinishPreviewPages();

// Lays the plan's pages out on the sheet with a cancellable progress. Null when cancelled or
// when the sheet refuses the form's margins (said to the user); scaling gets the scaling used.
std::unique_ptr<TKX_PageWriter> LayOutPages(TKX_BarDocument &document, const TKX_FormularDef &form,
                                            const TKX_SheetFrame &sheet, const TKX_PrintRequest &request,
                                            const QString &printer, QWidget *parent, TKX_OutputOutcome &outcome)
{
    if (SheetRefused(form, sheet, outcome))
        return nullptr;
    FinishPreviewPages();
    const std::shared_ptr<TKX_PrintingObject> printing = PrintingFor(document, request, printer, form);
    g_layingOut = &document;
    const auto laidOut = qScopeGuard([] { g_layingOut = nullptr; });
    Progress progress(parent, PrintTitle(document));
    auto pages = std::make_unique<TKX_PageWriter>();
    bool cancelled = false;
    printing->Run(*pages, sheet, [&](int done) {
        cancelled = !progress.Step(QStringLiteral("Seite %1 wird aufbereitet ...").arg(done + 1), done, 0);
        return !cancelled;
    });
    if (cancelled) {
        outcome = {TKX_OutputResult::Cancelled, QString()};
        return nullptr;
    }
    return pages;
}

// The pages of a preview: its first page laid out at once, the others left pending on the
// writer for the preview to lay out while it is shown (a preview laid out again, or one that
// closes, drops its pending pages with its writer). Null when the sheet refuses the form's
// margins (said to the user).
std::unique_ptr<TKX_PageWriter> LayOutPreviewPages(TKX_BarDocument &document, const TKX_FormularDef &form,
                                                   const TKX_SheetFrame &sheet, const TKX_PrintRequest &request,
                                                   const QString &printer, double &scaling)
{
    TKX_OutputOutcome outcome;
    if (SheetRefused(form, sheet, outcome))
        return nullptr;
    const std::shared_ptr<TKX_PrintingObject> printing = PrintingFor(document, request, printer, form);
    auto pages = std::make_unique<TKX_PageWriter>();
    if (!RunFirstPageFirst(printing, *pages, sheet))
        return nullptr;
    scaling = printing->Scaling;
    return pages;
}

QPointer<TfrmPrintout> g_preview;

// A run marks the plan's rows, bars and labels with its own layout; the pages an open preview
// still has pending are therefore laid out before another run begins. A closed preview is on
// its way out (perhaps with its plan) and lays out nothing more.
void FinishPreviewPages()
{
    if (g_preview && g_preview->isVisible())
        g_preview->Pages().RecordPagesUpTo(g_preview->Pages().PageCount() - 1);
}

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
    const std::optional<TKX_SheetFrame> sheet = SheetFor(printer, !pdfFile.isEmpty(), *form, request.PaperCode);
    if (!sheet)
        return {TKX_OutputResult::Failed, QStringLiteral("Der Drucker \"%1\" ist nicht vorhanden.").arg(printer)};

    TKX_OutputOutcome outcome;
    const std::unique_ptr<TKX_PageWriter> pages = LayOutPages(document, *form, *sheet, request, printer, parent, outcome);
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
    const std::optional<TKX_SheetFrame> sheet = SheetFor(printer, DefaultPrinterName().isEmpty() && printer.isEmpty(), *form, request.PaperCode);
    if (!sheet)
        return nullptr;
    // An earlier preview goes first: its pages still pending are never laid out after this run.
    if (g_preview)
        g_preview->close();
    double scaling = 1;
    std::unique_ptr<TKX_PageWriter> pages = LayOutPreviewPages(document, *form, *sheet, request, printer, scaling);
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
    source.RunAgain = [&document, request](const QString &printerName, double &usedScaling) {
        std::unique_ptr<TKX_PageWriter> none;
        TKX_FormularDef *printedForm = PrintedForm(document);
        const std::optional<TKX_SheetFrame> newSheet =
            printedForm ? SheetFor(printerName, DefaultPrinterName().isEmpty() && printerName.isEmpty(), *printedForm,
                                 request.PaperCode)
                        : std::nullopt;
        if (!newSheet)
            return none;
        return LayOutPreviewPages(document, *printedForm, *newSheet, request, printerName, usedScaling);
    };
    source.EditFormular = [&document, parent](QWidget *previewWindow) {
        return EditPrintedFormular(document, parent, previewWindow);
    };
    auto *preview = new TfrmPrintout(parent, std::move(pages), std::move(source));
    g_preview = preview;
    if (planLife)
        QObject::connect(planLife, &QObject::destroyed, preview, &QWidget::close);
    preview->show();
    preview->ApplyPreviewMode(TfrmPrintout::SettingsPreviewMode());
    return preview;
}
