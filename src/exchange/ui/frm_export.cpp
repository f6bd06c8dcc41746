/*
 * Exports a plan to a CSV file in a wizard of five stacked pages: information, column choice, CSV
 * settings, execution and summary. ShowPage does the page changes: it sets the index, then
 * PageEntered sets up texts and buttons for that page. The chosen columns live in the list items
 * themselves, which carry field pointers from SetPlanForm through the two lists to RunExport.
 * Entering the execution page runs the export at once, in the same call, and moves on to the
 * summary. SetPlanForm has to come before the dialog is shown, because the first page builds the
 * target name from the document.
 */
#include "exchange/ui/frm_export.h"

#include "exchange/ui/wizard_parts.h"

#include "document/plan/bar_document.h"
#include "document/plan/calendar_layer.h"
#include "document/plan/calendar_layer_items.h"
#include "document/bars/bar_node_items.h"
#include "document/profiles/profil_def.h"
#include "document/profiles/profil_field.h"
#include "foundation/help_system.h"
#include "foundation/ini_file.h"
#include "foundation/path_macros.h"
#include "foundation/prompt.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QFocusEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QShortcut>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace
{

// Help context used when the page index lies outside the table below.
constexpr int kExpFormHelp = 23000;
// Indexed by page number, so the entries must stand in page order. ShowHelp checks the index
// against a literal 5, which has to change together with this table.
constexpr int kExpPageHelp[] = {23010, 23020, 23030, 23040, 23050};

// Makes a small tool button with a fixed minimum width, so that one-character captions line up.
// The parent owns it; the caller still has to put it into a layout.
QToolButton *ExpButton(QWidget *parent, const char *name, const QString &text, const QString &tip)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setText(text);
    button->setToolTip(tip);
    button->setMinimumWidth(36);
    return button;
}

} // namespace

// Held in a variable so that another way of asking can be put in its place; BrowseTarget also
// copes with an empty function. An empty string as the result means that the user cancelled.
std::function<QString(QWidget *, const QString &, const QString &)> TfrmExport::AskTargetFile =
    [](QWidget *parent, const QString &folder, const QString &name) {
        QFileDialog dialog(parent, QStringLiteral("Datei exportieren nach..."), folder);
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setNameFilters({QStringLiteral("CSV-Datei (*.csv)"), QStringLiteral("CSV-Datei (*.txt)")});
        // Added by the dialog when the typed name has no suffix. BrowseTarget depends on this, as
        // it offers the present name without its suffix.
        dialog.setDefaultSuffix(QStringLiteral("csv"));
        dialog.selectFile(name);
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return QString();
        return dialog.selectedFiles().first();
    };

// Sets up the exporter and builds the pages but enters none of them, because the document is not
// known yet. The standard folder is kept unexpanded, and StandardFolder resolves its macros on
// use.
TfrmExport::TfrmExport(QWidget *parent, TKX_IniFile *userSettings, const QString &stdProject)
    : QDialog(parent), m_userSettings(userSettings), m_stdProject(stdProject)
{
    setObjectName(QStringLiteral("frmExport"));
    setWindowTitle(QStringLiteral("Export Assistent"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    m_iebdExport.FirstRowFields = false;
    m_iebdExport.IEType = ieCSV;
    // Called back while ExportFile runs. The progress bar does not exist yet at this point;
    // BuildPages creates it further down, well before an export can start. The maximum is changed
    // only when the total differs from the one already set.
    m_iebdExport.onProgress = [this](int position, int last) {
        if (m_pbExecute->maximum() != last)
            m_pbExecute->setMaximum(last);
        m_pbExecute->setValue(position);
    };
    BuildPages();
}

TfrmExport::~TfrmExport() = default;

// Creates all pages, then the button row, then the connections. The signals and the event filter
// come last because their handlers reach for widgets of several pages.
void TfrmExport::BuildPages()
{
    auto *layout = new QVBoxLayout(this);
    AddWizardTitle(this, layout, "dtpExport", m_title, m_caption);
    m_title->setText(QStringLiteral("<b>Datei exportieren</b>"));
    m_caption->setText(QStringLiteral("Korvina Datei in anderem Dateiformat ausgeben."));

    // The order in which pages are added is their index, and ShowPage and CurrentPage cast between
    // that index and Page. A new or moved page needs the same change in the enum and in
    // kExpPageHelp.
    m_pcExport = new QStackedWidget(this);
    m_pcExport->setObjectName(QStringLiteral("pcExport"));
    layout->addWidget(m_pcExport, 1);

    // Information
    auto *info = new QWidget(m_pcExport);
    info->setObjectName(QStringLiteral("tsInfo"));
    auto *infoLayout = new QVBoxLayout(info);
    m_lblInfo = WizardWrappedLabel(info, "lblInfo");
    m_lblHinweis = WizardWrappedLabel(info, "lblHinweis");
    m_lblHinweis->setText(QStringLiteral("ACHTUNG HINWEIS : \r\nDie Datei enthält keine Positionen, ein Export kann "
                                         "nur die Spaltenüberschriften ausgeben."));
    m_lblHinweis->setStyleSheet(QStringLiteral("color: #b00000;"));
    // Hidden until SetPlanForm finds a plan without bars.
    m_lblHinweis->hide();
    infoLayout->addWidget(m_lblInfo);
    infoLayout->addSpacing(12);
    infoLayout->addWidget(m_lblHinweis);
    infoLayout->addStretch();
    m_pcExport->addWidget(info);

    // Column choice
    auto *fields = new QWidget(m_pcExport);
    fields->setObjectName(QStringLiteral("tsFeldAuswahl"));
    auto *fieldsLayout = new QGridLayout(fields);
    fieldsLayout->addWidget(new QLabel(QStringLiteral("verfügbare Profilfelder"), fields), 0, 0);
    fieldsLayout->addWidget(new QLabel(QStringLiteral("ausgewählte Profilfelder"), fields), 0, 2);
    m_lbxSource = new QListWidget(fields);
    m_lbxSource->setObjectName(QStringLiteral("lbxSource"));
    m_lbxTarget = new QListWidget(fields);
    m_lbxTarget->setObjectName(QStringLiteral("lbxTarget"));
    // Extended selection lets several columns move at once, and MoveSelected needs it for
    // selectAll.
    for (QListWidget *list : {m_lbxSource, m_lbxTarget})
        list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    auto *moves = new QVBoxLayout;
    m_sbAddField = ExpButton(fields, "sbAddField", QStringLiteral(">"), QStringLiteral("Feld hinzufügen"));
    m_sbAddAllFields = ExpButton(fields, "sbAddAllFields", QStringLiteral(">>"), QStringLiteral("Alle Felder hinzufügen"));
    m_sbDelField = ExpButton(fields, "sbDelField", QStringLiteral("<"), QStringLiteral("Feld entfernen"));
    m_sbDelAllFields = ExpButton(fields, "sbDelAllFields", QStringLiteral("<<"), QStringLiteral("Alle Felder entfernen"));
    moves->addStretch();
    for (QToolButton *button : {m_sbAddField, m_sbAddAllFields, m_sbDelField, m_sbDelAllFields})
        moves->addWidget(button);
    moves->addStretch();
    auto *order = new QVBoxLayout;
    m_sbOrderUp = ExpButton(fields, "sbOrderUp", QString(), QStringLiteral("Nach oben"));
    m_sbOrderUp->setArrowType(Qt::UpArrow);
    m_sbOrderDown = ExpButton(fields, "sbOrderDown", QString(), QStringLiteral("Nach unten"));
    m_sbOrderDown->setArrowType(Qt::DownArrow);
    order->addStretch();
    order->addWidget(m_sbOrderUp);
    order->addWidget(m_sbOrderDown);
    order->addStretch();
    fieldsLayout->addWidget(m_lbxSource, 1, 0);
    fieldsLayout->addLayout(moves, 1, 1);
    fieldsLayout->addWidget(m_lbxTarget, 1, 2);
    fieldsLayout->addLayout(order, 1, 3);
    m_pcExport->addWidget(fields);
    // All six stay off until SourceEntered or TargetEntered finds a list with entries and turns on
    // the buttons that fit it.
    for (QToolButton *button : {m_sbAddField, m_sbAddAllFields, m_sbDelField, m_sbDelAllFields, m_sbOrderUp, m_sbOrderDown})
        button->setEnabled(false);

    // CSV settings and target
    auto *params = new QWidget(m_pcExport);
    params->setObjectName(QStringLiteral("tsCSVParam"));
    auto *paramsLayout = new QGridLayout(params);
    const TKX_CsvLayoutEdits layoutEdits = AddCsvLayoutEdits(params, paramsLayout, QStringLiteral(" "));
    m_peCSVQuote = layoutEdits.Quote;
    m_peCSVFieldDelimiter = layoutEdits.FieldDelimiter;
    m_peCSVRecordDelimiter = layoutEdits.RecordDelimiter;
    m_peCSVTrueString = layoutEdits.TrueString;
    m_peCSVFalseString = layoutEdits.FalseString;
    m_cedHeaderLine = new QCheckBox(QStringLiteral("Feldnamen in 1. Zeile gespeichert"), params);
    m_cedHeaderLine->setObjectName(QStringLiteral("cedHeaderLine"));
    m_cedHeaderLine->setChecked(true);
    m_cedLineNumber = new QCheckBox(QStringLiteral("Zeilennummer exportieren"), params);
    m_cedLineNumber->setObjectName(QStringLiteral("cedLineNumber"));
    m_cedSerialNumber = new QCheckBox(QStringLiteral("Seriennummer exportieren"), params);
    m_cedSerialNumber->setObjectName(QStringLiteral("cedSerialNumber"));
    // The grid is shared with AddCsvLayoutEdits, so the rows added here start at 3.
    paramsLayout->addWidget(m_cedHeaderLine, 3, 0, 1, 3);
    paramsLayout->addWidget(m_cedLineNumber, 4, 0, 1, 3);
    paramsLayout->addWidget(m_cedSerialNumber, 5, 0, 1, 3);
    paramsLayout->addWidget(new QLabel(QStringLiteral("Zieldatei"), params), 6, 0);
    auto *targetRow = new QHBoxLayout;
    m_mruResultFile = WizardRecentBox(params, "mruResultFile");
    auto *browse = ExpButton(params, "mruResultFileButton", QStringLiteral("..."), QStringLiteral("Zieldatei wählen"));
    targetRow->addWidget(m_mruResultFile, 1);
    targetRow->addWidget(browse);
    paramsLayout->addLayout(targetRow, 6, 1, 1, 2);
    // Row 7 holds nothing and takes the spare height, which keeps the rows above it together at
    // the top.
    paramsLayout->setRowStretch(7, 1);
    paramsLayout->setColumnStretch(2, 1);
    m_pcExport->addWidget(params);

    // Execution
    AddProgressPage(m_pcExport, "tsExecute", "lblExecute", "pbExecute", m_lblExecute, m_pbExecute);

    // Summary
    auto *summary = new QWidget(m_pcExport);
    summary->setObjectName(QStringLiteral("tsSummary"));
    auto *summaryLayout = new QVBoxLayout(summary);
    m_lblSummary = WizardWrappedLabel(summary, "lblSummary");
    summaryLayout->addWidget(m_lblSummary);
    summaryLayout->addStretch();
    m_pcExport->addWidget(summary);

    m_buttons.Add(this, layout);
    m_btnHelp = m_buttons.Help;
    m_btnBack = m_buttons.Back;
    m_btnNext = m_buttons.Next;
    m_btnCancel = m_buttons.Cancel;
    // Both are off only until showEvent enters the first page, which sets the button states for
    // real.
    m_btnBack->setEnabled(false);
    m_btnNext->setEnabled(false);
    resize(560, 400);

    connect(m_btnNext, &QPushButton::clicked, this, &TfrmExport::NextClicked);
    connect(m_btnBack, &QPushButton::clicked, this, &TfrmExport::BackClicked);
    // With the cancel result the button closes the wizard; without, it does nothing.
    connect(m_btnCancel, &QPushButton::clicked, this, [this] {
        if (m_buttons.CancelCloses)
            reject();
    });
    connect(m_btnHelp, &QPushButton::clicked, this, &TfrmExport::ShowHelp);
    // F1 asks for the same page's help.
    connect(new QShortcut(QKeySequence::HelpContents, this), &QShortcut::activated, this, &TfrmExport::ShowHelp);
    // Adding and removing are the same move with the lists exchanged; the last argument takes the
    // whole list instead of the selection.
    connect(m_sbAddField, &QToolButton::clicked, this, [this] { MoveSelected(*m_lbxSource, *m_lbxTarget, false); });
    connect(m_sbAddAllFields, &QToolButton::clicked, this, [this] { MoveSelected(*m_lbxSource, *m_lbxTarget, true); });
    connect(m_sbDelField, &QToolButton::clicked, this, [this] { MoveSelected(*m_lbxTarget, *m_lbxSource, false); });
    connect(m_sbDelAllFields, &QToolButton::clicked, this, [this] { MoveSelected(*m_lbxTarget, *m_lbxSource, true); });
    connect(m_sbOrderUp, &QToolButton::clicked, this, [this] { SwapTarget(-1); });
    connect(m_sbOrderDown, &QToolButton::clicked, this, [this] { SwapTarget(1); });
    connect(m_lbxSource, &QListWidget::itemPressed, this, &TfrmExport::SourceEntered);
    // The focus check keeps selection changes made by code from switching the buttons to this side
    // while the user works in the other list.
    connect(m_lbxSource, &QListWidget::itemSelectionChanged, this, [this] {
        if (m_lbxSource->hasFocus())
            SourceEntered();
    });
    connect(m_lbxTarget, &QListWidget::itemPressed, this, &TfrmExport::TargetEntered);
    connect(m_lbxTarget, &QListWidget::currentRowChanged, this, [this] {
        if (m_lbxTarget->hasFocus())
            TargetEntered();
    });
    // Installed after the target box exists, since eventFilter reads m_mruResultFile on every
    // focus loss, including that of the two lists.
    m_lbxSource->installEventFilter(this);
    m_lbxTarget->installEventFilter(this);
    // SetTargetFile raises this signal on other pages too, for example on the information page.
    // Without the page check it would override the state which that page gave to Next.
    connect(m_mruResultFile, &QComboBox::editTextChanged, this, [this](const QString &text) {
        if (CurrentPage() == tsCSVParam)
            m_btnNext->setEnabled(!text.isEmpty());
    });
    connect(m_mruResultFile->lineEdit(), &QLineEdit::editingFinished, this, &TfrmExport::TargetNameLeft);
    m_mruResultFile->installEventFilter(this);
    m_mruResultFile->lineEdit()->installEventFilter(this);
    connect(browse, &QToolButton::clicked, this, &TfrmExport::BrowseTarget);
}

// Watches the focus of both lists and of the target box. Events are passed on to QDialog in every
// case, so the widgets still handle them. A focus loss to a popup is left out, because opening the
// drop-down list does not mean that the user has finished with the name.
bool TfrmExport::eventFilter(QObject *watched, QEvent *event)
{
    // Leaving the target name completes it, however the focus goes (the combo box or its edit).
    if (event->type() == QEvent::FocusOut && (watched == m_mruResultFile || watched == m_mruResultFile->lineEdit()) &&
        static_cast<QFocusEvent *>(event)->reason() != Qt::PopupFocusReason)
        TargetNameLeft();
    if (event->type() == QEvent::FocusIn) {
        if (watched == m_lbxSource)
            SourceEntered();
        else if (watched == m_lbxTarget)
            TargetEntered();
    }
    return QDialog::eventFilter(watched, event);
}

// Ties the wizard to a plan and fills the source list with its profile fields. The document is
// kept as a plain pointer and used again in RunExport, so it must outlive the wizard. With null
// the texts and lists stay as they were.
void TfrmExport::SetPlanForm(TKX_BarDocument *document)
{
    m_document = document;
    if (!document)
        return;
    m_lblInfo->setText(QStringLiteral("Sie haben die Datei <%1> zum Exportieren ausgewählt. Wenn Sie fortfahren "
                                      "möchten, dann klicken Sie bitte auf \"Weiter\".")
                           .arg(document->FileName()));
    TKX_CalendarLayer *first = document->Layers().GetItem(0);
    // A missing first layer counts the same as one without bars: the user is warned but can still
    // go on.
    m_lblHinweis->setVisible(!first || first->Bars().Count() == 0);
    m_lbxSource->clear();
    m_lbxTarget->clear();
    TKX_ProfilDef &profile = document->Profile();
    for (int i = 0; i < profile.Count(); ++i) {
        TKX_ProfilField *column = profile.GetField(i);
        auto *item = new QListWidgetItem(column->Name(), m_lbxSource);
        // The item carries the field itself, not its name or index, so it can be moved and
        // reordered freely. RunExport casts it back through the same void pointer, so the
        // profile's fields must not be deleted while the wizard is open.
        item->setData(Qt::UserRole, QVariant::fromValue(static_cast<void *>(column)));
    }
}

// Runs the wizard modally on the stack, which keeps the document reference valid for its whole
// life. The outcome is shown on the summary page and is not returned to the caller.
void TfrmExport::ShowExport(QWidget *parent, TKX_BarDocument &document, TKX_IniFile *userSettings,
                            const QString &stdProject)
{
    TfrmExport wizard(parent, userSettings, stdProject);
    wizard.SetPlanForm(&document);
    wizard.exec();
}

// Enters the first page on the first showing only. A later show event, such as the one after
// restoring a minimised window, must not throw the user back to the start and reset the target
// name.
void TfrmExport::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!m_shown) {
        m_shown = true;
        ShowPage(tsInfo);
    }
}

void TfrmExport::SetButtons(const QString &code)
{
    m_buttons.Apply(code);
}

TfrmExport::Page TfrmExport::CurrentPage() const
{
    return static_cast<Page>(m_pcExport->currentIndex());
}

QString TfrmExport::TargetFile() const
{
    return m_mruResultFile->currentText();
}

// Changing the text raises editTextChanged, which on the CSV page switches Next. Code that sets
// the buttons there has to do so after this call.
void TfrmExport::SetTargetFile(const QString &name)
{
    m_mruResultFile->setEditText(name);
}

// The index must change first, because PageEntered and the signal handlers ask CurrentPage. For
// the execution page the call nests: PageEntered runs the export, which calls ShowPage for the
// summary, and the outer call then lays out the summary once more.
void TfrmExport::ShowPage(Page page)
{
    m_pcExport->setCurrentIndex(page);
    PageEntered();
    LayOutPage();
}

void TfrmExport::LayOutPage()
{
    // The page's texts wrap to their new lengths now, not only when the event loop next turns
    // (the export runs before it does).
    if (QLayout *pageLayout = m_pcExport->currentWidget()->layout())
        pageLayout->activate();
}

// Sets up the current page on every entry, whether the user came by Next or by Back.
void TfrmExport::PageEntered()
{
    // The captions go back to their defaults first, since the CSV page renames Next and the
    // summary renames Cancel. A page therefore has to set only what differs.
    m_btnNext->setText(QStringLiteral("&Weiter >"));
    m_btnBack->setText(QStringLiteral("< &Zurück"));
    m_btnCancel->setText(QStringLiteral("Abbrechen"));
    const QString planName = m_document ? m_document->FileName() : QString();
    switch (CurrentPage()) {
    case tsInfo:
        SetButtons(QStringLiteral("zWA"));
        m_caption->setText(QStringLiteral("Korvina Datei als CSV-Datei (Textdatei mit Feldtrennzeichen) ausgeben."));
        // Done on each entry, so going back to this page replaces a target name typed later with
        // the one derived from the plan.
        SetTargetFile(planName.isEmpty() ? QString() : WithExtension(planName, QStringLiteral(".csv")));
        break;
    case tsFeldAuswahl:
        SetButtons(QStringLiteral("ZwA"));
        m_caption->setText(QStringLiteral("Wählen Sie bitte die gewünschten Spalten für den Export aus."));
        m_lbxSource->setFocus();
        // Entering the page enters the source list, also where no focus event follows (the
        // list had the focus already, or the window is not the active one).
        SourceEntered();
        // Comes after SetButtons so that the number of chosen columns has the last word on Next. A
        // user who returns with columns already chosen can go on at once.
        UpdateNextForColumns();
        break;
    case tsCSVParam: {
        // Filling the box from the recent files can change its edit text, so the name is saved
        // before and put back after. The buttons follow last, because putting the name back
        // already touches Next.
        const QString target = TargetFile();
        SyncRecentList(false);
        SetTargetFile(target);
        SetButtons(QStringLiteral("ZwA"));
        if (!target.isEmpty())
            SetButtons(QStringLiteral("W"));
        m_caption->setText(QStringLiteral("Definieren Sie die Feldtrennzeichen und den Dateinamen für die Ausgabedatei."));
        m_btnNext->setText(QStringLiteral("&Fertigstellen"));
        m_cedHeaderLine->setFocus();
        break;
    }
    case tsExecute:
        RunExport();
        break;
    case tsSummary:
        m_caption->setText(QStringLiteral("Ergebnis des Exports"));
        // Zero from ExportFile means success; any other value is shown to the user as the error
        // number.
        if (m_result == 0) {
            m_lblSummary->setStyleSheet(QString());
            m_lblSummary->setText(
                QStringLiteral("Der Export in die Datei <%1> wurde erfolgreich durchgeführt.").arg(TargetFile()));
        } else {
            m_lblSummary->setStyleSheet(QStringLiteral("color: red;"));
            m_lblSummary->setText(QStringLiteral("Der Export wurde NICHT ausgeführt. Die Exportfunktion meldete eine "
                                                 "Fehlfunktion mit der Nummer <%1>.")
                                      .arg(m_result));
        }
        m_btnCancel->setText(QStringLiteral("B&eenden"));
        SetButtons(QStringLiteral("zwA"));
        break;
    }
}

// Runs the whole export before returning: it stores the target among the recent files, copies the
// page settings into the exporter, writes the file and opens the summary. No event loop turns in
// this function itself, so the page has to be laid out and painted by hand.
void TfrmExport::RunExport()
{
    // A copy is needed because the box is changed below and its edit text may change with it.
    const QString target = TargetFile();
    // The name must be in the box before the list is written, or this target would be missing from
    // the recent files. The search is exact and case-sensitive, so a name already listed is not
    // added twice.
    if (m_mruResultFile->findText(target) < 0)
        m_mruResultFile->addItem(target);
    SyncRecentList(true);
    SetTargetFile(target);
    m_caption->setText(QStringLiteral("Der Export in eine CSV-Datei wird ausgeführt."));
    m_lblExecute->setText(QStringLiteral("Die Korvina Datei <%1> wird nach <%2> exportiert ...")
                              .arg(m_document ? m_document->FileName() : QString(), target));
    SetButtons(QStringLiteral("zwA"));
    LayOutPage();
    TKX_IEBarDocument &exchange = m_iebdExport;
    exchange.FirstRowFields = m_cedHeaderLine->isChecked();
    exchange.IncludeLineNumber = m_cedLineNumber->isChecked();
    exchange.IncludeSerialNumber = m_cedSerialNumber->isChecked();
    exchange.CSVQuote = m_peCSVQuote->currentText();
    // Both delimiters pass through CsvDelimiterOf, while the quote and the true and false texts
    // are taken exactly as shown in their boxes.
    exchange.CSVFieldDelimiter = CsvDelimiterOf(m_peCSVFieldDelimiter->currentText());
    exchange.CSVRecordDelimiter = CsvDelimiterOf(m_peCSVRecordDelimiter->currentText());
    exchange.CSVTrueString = m_peCSVTrueString->currentText();
    exchange.CSVFalseString = m_peCSVFalseString->currentText();
    // Rebuilt from the target list on each run. The list order becomes the column order in the
    // file, which is why the up and down buttons matter.
    exchange.ExportFields.clear();
    for (int i = 0; i < m_lbxTarget->count(); ++i)
        exchange.ExportFields.push_back(
            static_cast<TKX_ProfilField *>(m_lbxTarget->item(i)->data(Qt::UserRole).value<void *>()));
    exchange.IEType = ieCSV;
    exchange.BarDocument = m_document;
    // Paints the page immediately; a mere update request would wait for the event loop and show up
    // only after the export.
    repaint();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Blocks until the file is written or has failed, reporting through onProgress meanwhile. The
    // result is kept for the summary page, which ShowPage opens below.
    m_result = exchange.ExportFile(target);
    QApplication::restoreOverrideCursor();
    ShowPage(tsSummary);
}

// Goes one page forward. The summary is the last page, so returning there keeps page + 1 within
// the enum.
void TfrmExport::NextClicked()
{
    const Page page = CurrentPage();
    if (page == tsSummary)
        return;
    if (page == tsCSVParam) {
        // The name is completed first so that the check below tests the same full path that the
        // export will write.
        TargetNameLeft();
        if (QFileInfo::exists(TargetFile()) &&
            CurrentPrompt().Ask(pkWarning, QStringLiteral("Die Datei existiert bereits! Möchten Sie die Datei überschreiben?"),
                                pbYes | pbNo, prNo) != prYes) {
            // Any answer but yes empties the name and stays on this page, so the user has to enter
            // a target again before Next opens.
            SetTargetFile(QString());
            m_btnNext->setEnabled(false);
            return;
        }
    }
    ShowPage(static_cast<Page>(page + 1));
}

void TfrmExport::BackClicked()
{
    if (CurrentPage() > tsInfo)
        ShowPage(static_cast<Page>(CurrentPage() - 1));
}

// Moves the selected entries, or the whole list, to the end of the other list. Columns that are
// removed are therefore appended to the source list and do not return to their old place.
void TfrmExport::MoveSelected(QListWidget &from, QListWidget &to, bool all)
{
    if (all)
        from.selectAll();
    // In list order, as the entries stand.
    for (int i = 0; i < from.count();) {
        // Taking row i lets the next entry slide into the same row: after row 0 is taken, the
        // former row 1 is row 0. So i advances only past entries that stay.
        QListWidgetItem *item = from.item(i);
        if (!item->isSelected()) {
            ++i;
            continue;
        }
        // takeItem hands the item over without deleting it, and addItem gives it to the other
        // list, so the field pointer in it moves along.
        from.takeItem(i);
        item->setSelected(false);
        to.addItem(item);
    }
    from.setFocus();
    UpdateNextForColumns();
    // Called directly because setFocus raises no focus event when the list already had the focus.
    if (&from == m_lbxSource)
        SourceEntered();
    else
        TargetEntered();
}

// Next on the column page needs at least one chosen column. On other pages the call does nothing.
void TfrmExport::UpdateNextForColumns()
{
    if (CurrentPage() == tsFeldAuswahl)
        m_btnNext->setEnabled(m_lbxTarget->count() > 0);
}

// Switches the buttons to adding, as removing and ordering belong to the other list. An empty list
// returns early and leaves the buttons as they are.
void TfrmExport::SourceEntered()
{
    if (m_lbxSource->count() == 0)
        return;
    m_sbAddField->setEnabled(true);
    m_sbAddAllFields->setEnabled(true);
    for (QToolButton *button : {m_sbDelField, m_sbDelAllFields, m_sbOrderUp, m_sbOrderDown})
        button->setEnabled(false);
    // With nothing selected the current entry is selected, so that the add button has something to
    // move.
    if (QListWidgetItem *current = m_lbxSource->currentItem(); current && m_lbxSource->selectedItems().isEmpty())
        current->setSelected(true);
}

// The counterpart of SourceEntered for the chosen columns: removing and ordering become possible
// and adding does not. An empty list changes nothing here either.
void TfrmExport::TargetEntered()
{
    const int count = m_lbxTarget->count();
    if (count == 0)
        return;
    m_sbDelField->setEnabled(true);
    m_sbDelAllFields->setEnabled(true);
    m_sbAddField->setEnabled(false);
    m_sbAddAllFields->setEnabled(false);
    const int current = m_lbxTarget->currentRow();
    // The arrows depend on the current row. With three entries and row 0 current, up is off and
    // down is on; at row 2 it is the other way round. Without a current row the index is -1 and
    // both are off.
    m_sbOrderUp->setEnabled(count > 1 && current > 0);
    m_sbOrderDown->setEnabled(count > 1 && current >= 0 && current < count - 1);
    if (QListWidgetItem *item = m_lbxTarget->currentItem(); item && m_lbxTarget->selectedItems().isEmpty())
        item->setSelected(true);
}

// Moves the current column by one place, with step -1 for up and 1 for down. A step past either
// end, or no current row, does nothing.
void TfrmExport::SwapTarget(int step)
{
    const int current = m_lbxTarget->currentRow();
    const int other = current + step;
    if (current < 0 || other < 0 || other >= m_lbxTarget->count())
        return;
    QListWidgetItem *item = m_lbxTarget->takeItem(current);
    // The index is right in both directions although the list is one shorter here. Moving row 1 of
    // three down takes it out, leaving two entries, and inserting at 2 puts it last.
    m_lbxTarget->insertItem(other, item);
    m_lbxTarget->clearSelection();
    m_lbxTarget->setCurrentRow(other);
    m_lbxTarget->setFocus();
    // Works out the arrows again for the new row, for example turning up off when the entry has
    // reached the top.
    TargetEntered();
}

QString TfrmExport::StandardFolder() const
{
    return ExpandPathMacros(m_stdProject);
}

// Turns a typed name into a full target: spaces trimmed, extension applied, standard folder put in
// front of a bare name. With the folder D:/Projekte, "plan" becomes "D:/Projekte/plan.csv". It is
// called from several signals and from NextClicked, so it has to bear being run repeatedly.
void TfrmExport::TargetNameLeft()
{
    QString name = TargetFile().trimmed();
    if (name.isEmpty())
        return;
    name = WithExtension(name, QStringLiteral(".csv"));
    // A name with a slash or backslash already says where it belongs and keeps its path.
    if (!name.contains(u'/') && !name.contains(u'\\'))
        name = QDir(StandardFolder()).filePath(name);
    // Writing the text only when it differs spares a needless change signal when the name is
    // already complete.
    if (name != TargetFile())
        SetTargetFile(name);
}

// Lets the user pick the target in a file dialog. It starts in the folder of the present name if
// that folder exists, otherwise in the standard folder. Cancelling leaves the present name
// untouched.
void TfrmExport::BrowseTarget()
{
    const QFileInfo current(TargetFile());
    const QString folder = !TargetFile().isEmpty() && current.absoluteDir().exists() ? current.absolutePath()
                                                                                      : StandardFolder();
    const QString chosen = AskTargetFile ? AskTargetFile(this, folder, current.completeBaseName()) : QString();
    if (!chosen.isEmpty())
        SetTargetFile(chosen);
}

// Loads the recent targets into the box, or stores them from it when write is true. Both
// directions must use the same section name, or stored names would not be found again.
void TfrmExport::SyncRecentList(bool write)
{
    SyncRecentFiles(m_userSettings, QStringLiteral("Export %1").arg(QStringLiteral("CSV")), *m_mruResultFile, write);
}

void TfrmExport::ShowHelp()
{
    const int page = m_pcExport->currentIndex();
    ShowHelpContext(page >= 0 && page < 5 ? kExpPageHelp[page] : kExpFormHelp);
}
