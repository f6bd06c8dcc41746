/*
 * Shows the finished pages of a print in a window of its own, where they can be paged through,
 * zoomed, printed or written as PDF. The window owns the pages, while the view inside it works on
 * a plain pointer to them. Whatever alters their content (another printer, an edited print form,
 * changed dates or pictures) ends in RerunReport, which asks the RunAgain callback of the source
 * for new pages and swaps them in. Placing a picture takes two steps: the menu notes which one,
 * and the next click on a page sets it down.
 */
#include "printing/ui/frm_printout.h"

#include "document/annotations/graphic_item.h"
#include "document/annotations/graphic_list.h"
#include "document/annotations/plan_annotations.h"
#include "document/plan/bar_document.h"
#include "document/profiles/formular_def.h"
#include "document/profiles/formular_list.h"
#include "document/profiles/profil_def.h"
#include "foundation/prompt.h"
#include "foundation/ui/dialog_parent.h"
#include "printing/print_definition.h"
#include "printing/print_legend.h"
#include "printing/printing_object.h"
#include "printing/ui/frm_druck_sel.h"
#include "printing/ui/frm_edit_print_cal_data.h"
#include "printing/ui/frm_plan_grafik.h"
#include "printing/ui/frm_pdf_out.h"
#include "printing/ui/page_view.h"
#include "printing/ui/printer_output.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QMenuBar>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>

#include <algorithm>

namespace {

// A caption cut to 15 characters and "...", the whole text in the hint.
void SetShortCaption(QLabel *label, const QString &text)
{
    // A text of exactly 15 characters stays whole; one of 16 is shown as 15 characters plus the
    // dots.
    label->setText(text.size() > 15 ? text.left(15) + QStringLiteral("...") : text);
    label->setToolTip(text);
}

} // namespace

// ZoomChosen parses these texts when one is picked. It drops the percent sign and trims, so the
// leading space of " 50%" does no harm and the result is 50.
QStringList TfrmPrintout::ZoomEntries()
{
    return {QStringLiteral(" 10%"), QStringLiteral(" 20%"), QStringLiteral(" 30%"), QStringLiteral(" 40%"),
            QStringLiteral(" 50%"), QStringLiteral(" 60%"), QStringLiteral(" 70%"), QStringLiteral(" 80%"),
            QStringLiteral(" 90%"), QStringLiteral("100%"), QStringLiteral("150%"), QStringLiteral("200%"),
            QStringLiteral("400%"), QStringLiteral("800%")};
}

// Both arguments are moved into members before the body runs, so the body must read m_source and
// m_pages, never the emptied parameters.
TfrmPrintout::TfrmPrintout(QWidget *parent, std::unique_ptr<TKX_PageWriter> pages, TKX_PreviewSource source)
    : QMainWindow(parent, Qt::Window), m_pages(std::move(pages)), m_source(std::move(source))
{
    setObjectName(QStringLiteral("frmPrintout"));
    setWindowTitle(QStringLiteral("Druckvorschau <%1>").arg(m_source.PlanFileName));
    m_view = new TKX_PageView(this);
    setCentralWidget(m_view);
    // Must follow the creation of the view, whose PageClicked signal is connected there, and
    // precede SetPages, ShowCaptions and FillPictureMenu, which need the labels and the picture
    // menu it creates.
    BuildActions();
    connect(m_view, &TKX_PageView::PageChanged, this, &TfrmPrintout::ShowPageInfo);
    m_view->SetPages(m_pages.get());
    ShowCaptions();
    FillPictureMenu();
    if (parent)
        setGeometry(parent->window()->geometry());
}

TfrmPrintout::~TfrmPrintout()
{
    // A printer chosen here is the one the next print of the plan starts with.
    if (m_source.PlanFileName.isEmpty() || !m_source.FolderWritable)
        return;
    TKX_PrintDefinition printer;
    printer.DruckerName = m_source.PrinterName.isEmpty() ? DefaultPrinterName() : m_source.PrinterName;
    // The index is -1 when no printer was chosen here, and also when the chosen name is not among
    // the installed printers.
    printer.Drucker = m_source.PrinterName.isEmpty() ? -1 : static_cast<int>(InstalledPrinters().indexOf(printer.DruckerName));
    if (m_pages && m_pages->PageCount() > 0) {
        const QSizeF sheet = m_pages->PageSize(0);
        // The first page decides the orientation: 297 x 210 gives 1, 210 x 297 gives 0, and so
        // does a square sheet. Without pages the field keeps its initial value.
        printer.DruckerOrient = sheet.width() > sheet.height() ? 1 : 0;
    }
    const QString file = PrintDefinitionFileName(m_source.PlanFileName);
    if (!WritePrintDefinitionPrinter(file, printer))
        CurrentPrompt().Tell(pkWarning, PrintDefinitionWriteFailedText(file));
}

// Finds an action by the object name BuildActions gave it; an unknown name yields null.
QAction *TfrmPrintout::Action(const char *name) const
{
    return findChild<QAction *>(QString::fromLatin1(name));
}

void TfrmPrintout::closeEvent(QCloseEvent *event)
{
    // The base class goes first because the check below reads whether the event was accepted.
    QMainWindow::closeEvent(event);
    // Closed with its plan or by a later preview, perhaps while its page range, PDF or printer
    // dialog still runs: the preview goes once that dialog has closed, not from under it.
    if (event->isAccepted())
        RunWhenNoModalDialog(this, [this] { deleteLater(); });
}

// Menus and tool bars share the same QAction objects, so enabling or disabling one takes effect in
// both places.
void TfrmPrintout::BuildActions()
{
    // The object name is the key for Action(), so renaming one breaks lookups by that name.
    // Captions and hints are read as UTF-8 because some contain umlauts.
    const auto action = [this](const char *name, const char *caption, const char *hint) {
        auto *a = new QAction(QString::fromUtf8(caption), this);
        a->setObjectName(QString::fromLatin1(name));
        a->setToolTip(QString::fromUtf8(hint));
        a->setStatusTip(QString::fromUtf8(hint));
        return a;
    };
    QAction *print = action("smDrucken", "&Drucken", "Drucken");
    QAction *pdf = action("bbPrintToPDF", "PDF-Datei erstellen", "Plan als PDF-Datei ausgeben");
    QAction *printer = action("smDruckerEinst", "Drucker &Einstellungen", "Drucker Einstellungen");
    QAction *pictures = action("smGrafik", "Plangrafiken...", "Plangrafiken bearbeiten");
    QAction *form = action("bbEditFormular", "Formular bearbeiten", "Formular bearbeiten");
    QAction *dates = action("bbEditPrintCalData", "Druck- u. Erstellungsdatum bearbeiten",
                            "Druck- u. Erstellungsdatum bearbeiten");
    QAction *close = action("smClose", "&Schließen", "Druckansicht schließen");
    QAction *previous = action("smPrevPage", "&vorige Seite", "vorige Seite");
    QAction *next = action("smNextPage", "&nächste Seite", "nächste Seite");
    QAction *width = action("bbZoomWidth", "Zoom Seitenbreite", "Zoom auf Seitenbreite");
    QAction *whole = action("bbZoomFit", "Zoom Seite", "Zoom auf die Seite");
    // The print form editor needs the one who opened the preview; pictures and dates the plan.
    form->setEnabled(bool(m_source.EditFormular));
    // The report runs again only if the callback returns true; otherwise the shown pages stay as
    // they are.
    connect(form, &QAction::triggered, this, [this] {
        if (m_source.EditFormular && m_source.EditFormular(this))
            RerunReport(m_source.PrinterName);
    });
    pictures->setEnabled(m_source.Document != nullptr);
    dates->setEnabled(m_source.Document != nullptr);
    m_pictureMenu = new QMenu(this);
    m_pictureMenu->setObjectName(QStringLiteral("mruPlanGrafics"));
    pictures->setMenu(m_pictureMenu);

    QMenu *file = menuBar()->addMenu(QStringLiteral("&Datei"));
    file->addActions({print, pdf, printer});
    file->addSeparator();
    file->addActions({pictures, form});
    file->addSeparator();
    file->addAction(close);
    QMenu *view = menuBar()->addMenu(QStringLiteral("&Ansicht"));
    view->addActions({previous, next});
    view->addSeparator();
    view->addActions({width, whole});

    QToolBar *fileBar = addToolBar(QStringLiteral("Datei"));
    fileBar->addActions({print, pdf, printer});
    fileBar->addSeparator();
    fileBar->addActions({pictures, form, dates});
    // With this mode a click on the button itself edits the pictures, while its arrow opens the
    // menu for placing one.
    if (auto *button = qobject_cast<QToolButton *>(fileBar->widgetForAction(pictures)))
        button->setPopupMode(QToolButton::MenuButtonPopup);
    fileBar->addSeparator();
    fileBar->addAction(close);
    QToolBar *pageBar = addToolBar(QStringLiteral("Seiten"));
    pageBar->addActions({previous, next});
    QToolBar *zoomBar = addToolBar(QStringLiteral("Zoom"));
    zoomBar->addActions({width, whole});
    m_zoom = new QComboBox(zoomBar);
    m_zoom->setObjectName(QStringLiteral("bcZoom"));
    m_zoom->setToolTip(QStringLiteral("Zoomfaktor"));
    // Typed percentages are accepted too, so ZoomChosen has to cope with any text.
    m_zoom->setEditable(true);
    m_zoom->addItems(ZoomEntries());
    // Equal to the number of zoom entries, so the opened list shows them all without scrolling.
    m_zoom->setMaxVisibleItems(14);
    m_zoom->setFixedWidth(67);
    zoomBar->addWidget(m_zoom);

    m_pageInfo = new QLabel(this);
    m_pageInfo->setObjectName(QStringLiteral("bsPageInfo"));
    m_printer = new QLabel(this);
    m_printer->setObjectName(QStringLiteral("bsPrinter"));
    m_formular = new QLabel(this);
    m_formular->setObjectName(QStringLiteral("bsFormular"));
    m_scaling = new QLabel(this);
    m_scaling->setObjectName(QStringLiteral("bsScalingInfo"));
    statusBar()->addWidget(m_pageInfo);
    statusBar()->addWidget(new QLabel(QStringLiteral("akt. Drucker:"), this));
    statusBar()->addWidget(m_printer);
    statusBar()->addWidget(new QLabel(QStringLiteral("akt. Formular:"), this));
    statusBar()->addWidget(m_formular);
    statusBar()->addWidget(m_scaling);

    connect(print, &QAction::triggered, this, &TfrmPrintout::PrintPages);
    connect(pdf, &QAction::triggered, this, &TfrmPrintout::WritePdf);
    connect(printer, &QAction::triggered, this, &TfrmPrintout::PrinterSettings);
    connect(close, &QAction::triggered, this, &QWidget::close);
    connect(pictures, &QAction::triggered, this, &TfrmPrintout::EditPlanPictures);
    connect(dates, &QAction::triggered, this, &TfrmPrintout::EditPrintDates);
    connect(m_view, &TKX_PageView::PageClicked, this, &TfrmPrintout::PageClicked);
    connect(previous, &QAction::triggered, this, [this] { m_view->SetPage(m_view->Page() - 1); });
    connect(next, &QAction::triggered, this, [this] { m_view->SetPage(m_view->Page() + 1); });
    connect(width, &QAction::triggered, this, [this] { ZoomTo(m_view->ZoomForWidth()); });
    connect(whole, &QAction::triggered, this, [this] { ZoomTo(m_view->ZoomForPage()); });
    // Connected after the list was filled: adding the entries makes " 10%" the current text, and
    // that must not zoom the view.
    connect(m_zoom, &QComboBox::currentTextChanged, this, &TfrmPrintout::ZoomChosen);
}

void TfrmPrintout::ShowPageInfo()
{
    // The view counts pages from 0, the reader from 1: page 0 of three reads "Seite 1 von 3".
    m_pageInfo->setText(QStringLiteral("Seite %1 von %2").arg(m_view->Page() + 1).arg(m_view->PageCount()));
}

void TfrmPrintout::ShowCaptions()
{
    // An empty printer name stands for the default printer, which is looked up afresh for display
    // and not stored in the source.
    const QString printer = m_source.PrinterName.isEmpty() ? DefaultPrinterName() : m_source.PrinterName;
    SetShortCaption(m_printer, printer);
    SetShortCaption(m_formular, m_source.FormName);
    // The scaling is held as a factor, so 0.85 is shown as 85.0 %.
    m_scaling->setText(QStringLiteral("Skalierung: %1 %").arg(m_source.Scaling * 100, 0, 'f', 1));
    ShowPageInfo();
}

std::function<int()> TfrmPrintout::PreviewModeSetting;

// Without a PreviewModeSetting callback the mode is 1, the whole page.
int TfrmPrintout::SettingsPreviewMode()
{
    return PreviewModeSetting ? PreviewModeSetting() : 1;
}

void TfrmPrintout::ApplyPreviewMode(int mode)
{
    if (mode == 1) {
        ZoomTo(m_view->ZoomForPage());
    } else {
        // Setting the text signals only if it changes. The direct call below makes sure the zoom
        // is applied even when the box already reads 100%.
        m_zoom->setCurrentText(QStringLiteral("100%"));
        ZoomChosen();
    }
}

void TfrmPrintout::ZoomChosen()
{
    // ZoomTo is writing the rounded text just now; reading it back would replace an exact zoom of
    // 83.4 by 83.
    if (m_ownZoomChange)
        return;
    QString text = m_zoom->currentText();
    // An emptied field counts as 100%.
    if (text.trimmed().isEmpty())
        text = QStringLiteral("100%");
    bool ok = false;
    // Both "83%" and "83 %" give 83. Text that is no whole number, such as "12.5", fails to
    // convert, and like zero or a negative value it leaves the zoom alone. Typing 150 passes
    // through 1 and 15, each applied on the way.
    const int percent = text.remove(u'%').trimmed().toInt(&ok);
    if (ok && percent > 0)
        m_view->SetZoom(percent);
}

// Sets a zoom that was calculated rather than typed. The box then shows, rounded, what the view
// reports after the change, while the view keeps its own unrounded value.
void TfrmPrintout::ZoomTo(double percent)
{
    m_view->SetZoom(percent);
    m_ownZoomChange = true;
    m_zoom->setCurrentText(QStringLiteral("%1 %").arg(qRound(m_view->Zoom())));
    m_ownZoomChange = false;
}

void TfrmPrintout::PrintPages()
{
    TKX_GuardedDialog<TfrmDruckSel> range(this);
    range->SetPageCount(m_pages->PageCount());
    if (range.Exec() != QDialog::Accepted)
        return;
    TKX_PrinterJob job;
    job.PrinterName = m_source.PrinterName;
    if (range->Mode() == TfrmDruckSel::rmCurrentPage) {
        // The job counts pages from 1, the view from 0: with index 2 shown, the job prints page 3
        // only.
        job.FirstPage = job.LastPage = m_view->Page() + 1;
    } else {
        job.FirstPage = range->FromPage();
        job.LastPage = range->ToPage();
    }
    job.Copies = range->Copies();
    job.Title = QStringLiteral("Korvina ") + QFileInfo(m_source.PlanFileName).fileName();
    // Qt stacks override cursors, so each one set needs its restore; a return added between these
    // two calls would leave the wait cursor on.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const TKX_OutputOutcome outcome = PrintPagesOnPrinter(*m_pages, job);
    QApplication::restoreOverrideCursor();
    // Just a failure is reported; other outcomes end without a message.
    if (outcome.Result == TKX_OutputResult::Failed)
        CurrentPrompt().Tell(pkError, outcome.Error);
}

void TfrmPrintout::WritePdf()
{
    const QFileInfo plan(m_source.PlanFileName);
    TKX_GuardedDialog<TfrmPDFOut> wizard(this, *m_pages, QStringLiteral("Korvina ") + plan.fileName());
    // Proposes a file beside the plan. Only the last suffix is replaced, so a plan "Hall.v2.abc"
    // leads to "Hall.v2.pdf".
    wizard->SetFileName(plan.dir().filePath(plan.completeBaseName() + QStringLiteral(".pdf")));
    wizard.Exec();
}

void TfrmPrintout::PrinterSettings()
{
    const QString name = m_source.PrinterName.isEmpty() ? DefaultPrinterName() : m_source.PrinterName;
    const QPrinterInfo info = QPrinterInfo::printerInfo(name);
    // With no such printer there is nothing to set up, and no dialog appears.
    if (info.isNull())
        return;
    QPrinter printer(info);
    TKX_GuardedDialog<QPrintDialog> dialog(&printer, this);
    if (dialog.Exec() != QDialog::Accepted)
        return;
    // Accepting the dialog runs the report again even if the printer is still the same one.
    RerunReport(printer.printerName());
}

// Makes the pages anew for the given printer and puts them in place of the old ones. Without a
// RunAgain callback nothing happens.
void TfrmPrintout::RerunReport(const QString &printerName)
{
    if (!m_source.RunAgain)
        return;
    // Keeps the user from starting another action in this window while the report runs.
    setEnabled(false);
    // The run works with a local copy. Printer and scaling enter the source only along with new
    // pages, so after a failed run the captions still match the old pages on view.
    double scaling = m_source.Scaling;
    std::unique_ptr<TKX_PageWriter> pages = m_source.RunAgain(printerName, scaling);
    setEnabled(true);
    if (!pages)
        return; // the old pages stay
    m_source.PrinterName = printerName;
    m_source.Scaling = scaling;
    // The view has to let go of the old pages first, because the move assignment below destroys
    // them.
    m_view->SetPages(nullptr);
    m_pages = std::move(pages);
    m_view->SetPages(m_pages.get());
    ShowCaptions();
    // An earlier zoom is not kept; the new sheet may have another size.
    ZoomTo(m_view->ZoomForPage());
}

void TfrmPrintout::FillPictureMenu()
{
    m_pictureMenu->clear();
    if (!m_source.Document)
        return;
    TKX_GraphicList &pictures = m_source.Document->Annotations().Pictures();
    // Each title carries its position in the plan's list, since sorting loses the original order.
    // Pictures "B" at 0 and "A" at 1 appear as A, B, and choosing A still passes 1. Pictures that
    // fail to load get no entry.
    std::vector<std::pair<QString, int>> loaded;
    for (int i = 0; i < pictures.Count(); ++i)
        if (LoadPlanPicture(*pictures.GetItem(i), m_source.PlanFileName))
            loaded.emplace_back(pictures.GetItem(i)->Title(), i);
    // Stable, so pictures with equal titles keep their order from the plan.
    std::stable_sort(loaded.begin(), loaded.end(),
                     [](const auto &a, const auto &b) { return a.first.localeAwareCompare(b.first) < 0; });
    for (const auto &[title, index] : loaded) {
        // A plain copy, because C++17 does not let a lambda capture a structured binding.
        const int chosen = index;
        m_pictureMenu->addAction(title, this, [this, chosen] { StartPlacing(chosen); });
    }
}

void TfrmPrintout::EditPlanPictures()
{
    if (!m_source.Document)
        return;
    if (TfrmPlanGrafik::ShowPlanGraphics(this, *m_source.Document))
        RerunReport(m_source.PrinterName);
    // Refilled whatever the dialog returned, because the entries hold list positions that must
    // match the current picture list.
    FillPictureMenu();
}

void TfrmPrintout::EditPrintDates()
{
    // The document is tested first, as the call on the right dereferences it.
    if (m_source.Document && TfrmEditPrintCalData::EditPlanDates(this, *m_source.Document))
        RerunReport(m_source.PrinterName);
}

// Remembers the picture for the next click on a page. Choosing another one before that click
// simply replaces it.
void TfrmPrintout::StartPlacing(int pictureIndex)
{
    m_placing = pictureIndex;
    m_view->viewport()->setCursor(Qt::CrossCursor);
}

void TfrmPrintout::PageClicked(QPointF pointMm)
{
    if (m_placing < 0 || !m_source.Document)
        return;
    // Placing ends here, before the remaining checks, so one click uses up the choice even if the
    // picture cannot be set down.
    const int index = std::exchange(m_placing, -1);
    m_view->viewport()->unsetCursor();
    TKX_GraphicItem *picture = m_source.Document->Annotations().Pictures().GetItem(index);
    TKX_FormularList &forms = m_source.Document->Profile().Formulars();
    // Takes the active form, else the first in the list, else none, in which case the click has no
    // effect.
    TKX_FormularDef *form = forms.GetActiveFormular() ? forms.GetActiveFormular()
                                                      : (forms.Count() > 0 ? forms.GetFormular(0) : nullptr);
    if (!picture || !form || m_pages->PageCount() == 0)
        return;
    // The margins the printout used: the form's, raised to the printer's unprintable border.
    TKX_SheetFrame sheet;
    sheet.Sheet = m_pages->PageSize(m_view->Page());
    QSizeF printerSheet;
    QMarginsF border;
    if (PrinterSheet(m_source.PrinterName, printerSheet, border)) {
        // The printer may report its sheet upright while the page lies across, or the reverse.
        // Then the borders change sides with it: left 4, top 6, right 4, bottom 12 become left 6,
        // top 4, right 12, bottom 4.
        const bool turned = (printerSheet.width() > printerSheet.height()) != (sheet.Sheet.width() > sheet.Sheet.height());
        sheet.Unprintable = turned ? QMarginsF(border.top(), border.left(), border.bottom(), border.right()) : border;
    }
    TKX_PageBandFrame frame;
    frame.Sheet = sheet.Sheet;
    frame.Margins = TKX_PrintingObject::CheckMargins(*form, sheet);
    PlacePlanPicture(*picture, pointMm, frame);
    // The new place is a change of the plan: it is saved with it.
    m_source.Document->DocumentChanged();
    // The pages on view were made before the move, so only a new run shows the picture at its new
    // place.
    RerunReport(m_source.PrinterName);
}
