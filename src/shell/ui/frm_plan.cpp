#include "shell/ui/frm_plan.h"

#include "calendar/calendar_file.h"
#include "calendar/date_ruler_model.h"
#include "calendar/day_list.h"
#include "calendar/day_node.h"
#include "calendar/ui/date_ruler.h"
#include "document/annotations/plan_annotations.h"
#include "document/annotations/shape_list.h"
#include "document/bars/bar_node.h"
#include "document/bars/bar_node_items.h"
#include "document/bars/calendar_field_list.h"
#include "document/plan/bar_document.h"
#include "document/plan/calendar_layer.h"
#include "document/plan/calendar_layer_items.h"
#include "document/plan/calendar_row.h"
#include "document/plan/col_book_list.h"
#include "document/plan/loading_error.h"
#include "document/plan/plan_header.h"
#include "document/plan/row_book_list.h"
#include "document/planfile/plan_lock_file.h"
#include "document/planfile/plan_storage.h"
#include "document/profiles/profil_def.h"
#include "document/profiles/profil_field.h"
#include "document/styles/filter_file_list.h"
#include "document/undo/undo_snapshots.h"
#include "exchange/crew_plan_file.h"
#include "exchange/crew_plan_import.h"
#include "exchange/ie_bar_document.h"
#include "foundation/app_settings.h"
#include "foundation/date_helpers.h"
#include "foundation/file_lookup.h"
#include "foundation/prompt.h"
#include "foundation/settings_header.h"
#include "platform/ui/string_grid.h"
#include "shell/plan_tool_tables.h"
#include "shell/program_state.h"
#include "shell/ui/print_flow.h"
#include "shell/ui/plan_dialogs.h"
#include "shell/ui/time_space_panel.h"
#include "shell/ui/plan_window_host.h"
#include "shell/user_address.h"
#include "views/ui/adv_string_grid.h"
#include "views/row_layout.h"
#include "views/ui/bar_calendar.h"
#include "views/ui/chart_display.h"
#include "views/ui/chart_zoom.h"
#include "views/ui/table_coupling.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDateEdit>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QFontMetrics>
#include <QLayout>
#include <QSplitter>
#include <QToolButton>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

const QString kUnknownFormat = QStringLiteral("Unbekanntes Dateiformat, laden nicht möglich !!!");
const QString kReadOnlyNotice = QStringLiteral(
    "Der Plan ist im \"NUR LESEN\" Modus geöffnet! Sie können keine Änderungen vornehmen, Sie können den Plan nur "
    "anschauen und drucken.");
const QString kDefaultSettingFile = QStringLiteral("brent.set");
const QString kDefaultCalendar = QStringLiteral("D_BW.cal");

// The buttons of the loading-hints dialog the load loop acts on.
constexpr int kHintsOk = 1;
constexpr int kHintsRelease = 3;
constexpr int kHintsReadOnly = 5;

QString NamePart(const QString &fileName)
{
    return StoredFileName(fileName);
}

QDate ToQDate(TDateTime date)
{
    return date == 0 ? QDate() : DateTimeToQDateTime(date).date();
}

// The heights the window measures when it shows a plan: each layer's row heights, every row's and
// every bar's (all stored in the plan file).
std::vector<int> PlanShownHeights(const TKX_BarDocument &document)
{
    std::vector<int> heights;
    for (const auto &layer : document.Layers()) {
        heights.push_back(layer->ActRowHeight());
        heights.push_back(layer->PasRowHeight());
        for (int r = 1; r <= layer->GetRowCount(); ++r)
            heights.push_back(layer->GetRow(r)->Height());
        for (const auto &bar : layer->Bars())
            heights.push_back(bar->RowHeight);
    }
    return heights;
}

QLabel *NewLabel(QWidget *parent, const char *name, const QString &text = QString())
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    return label;
}

} // namespace

TfrmPlan::TfrmPlan(TKX_PlanWindowHost &host, const TKX_PlanHeader *header, const QString &fileName, QWidget *parent)
    : QWidget(parent), m_host(host), m_settings(std::make_unique<TKX_AppSettings>()),
      m_header(std::make_unique<TKX_PlanHeader>()), m_document(std::make_unique<TKX_BarDocument>())
{
    setObjectName(QStringLiteral("frmPlan"));
    setAttribute(Qt::WA_DeleteOnClose);
    TKX_ProgramState &state = m_host.State();
    m_header->SaveShortDateFormat = QStringLiteral("dd.mm.yyyy");
    m_header->SetCalendarFile(kDefaultCalendar);

    // The document's folders come first: binding the chart loads the standard calendar from the
    // data folder, and loading takes the first undo snapshot in the temporary folder.
    m_document->ComputerName = state.ComputerName;
    m_document->StandardCalendar = state.UserSettings.ReadString(
        TKX_UserSettings::kStandard, QStringLiteral("Kalender"), kDefaultCalendar);
    m_document->SetDataFolder(WithTrailingSlash(state.Folders().SysData));
    if (!state.Folders().Temp.isEmpty())
        m_document->ClipboardFolder = WithTrailingSlash(state.Folders().Temp);
    // Undo snapshots hold whole plans: they go into this user's own folder, not a shared one.
    const QString undoFolder = state.UndoSessions.Folder();
    m_document->SetUndoFolder(undoFolder.isEmpty() ? state.Folders().Temp : undoFolder);
    m_document->UndoSnapshots().ShareFileNames(state.UndoFileNames);
    m_document->Currency = state.CountrySetting.Currency;
    m_document->RowBookMarks().NamePrefix = QStringLiteral("Zeilen-Lesezeichen");
    m_document->ColBookMarks().NamePrefix = QStringLiteral("Spalten-Lesezeichen");
    m_document->Annotations().Shapes().NamePrefix = QStringLiteral("Hintergrund");
    m_document->Filters().Path = SysDataFile(QString::fromLatin1(kFilterFileName));
    m_document->SetPlanHeader(m_header.get());
    m_document->SetUpdating(true);
    m_document->SetShowBarTexts(true);
    m_document->OnPassword = [this](const QString &password, bool &valid) {
        if (m_host.Dialogs().Password)
            m_host.Dialogs().Password(this, password, valid);
    };
    CreateControls();
    m_commands = std::make_unique<TKX_PlanWindowCommands>(*m_document, *bcalPlan);
    m_commands->StdProjectFolder = state.Folders().StdProject;
    m_commands->TempFolder = state.Folders().Temp;
    m_commands->OnFilterStateChanged = [this] {
        bsFilter->setText(m_commands->FilterStatusText());
        m_host.RefreshActions();
    };
    m_toolTables = std::make_unique<TKX_PlanToolTables>(*m_document);
    // A bulk command refreshes the tool windows once, at its end.
    m_commands->OnBeginBulk = [this] { m_toolTables->BeginUpdate(); };
    m_commands->OnEndBulk = [this] { m_toolTables->EndUpdate(); };
    HookEvents();
    HookProgress();

    m_loadResult = lrLoaded;
    if (header) {
        m_header->GetPropFrom(*header);
        if (!header->FileName().isEmpty())
            m_header->SetFileName(header->FileName());
        TKX_DateRulerModel &ruler = bcalPlan->Ruler();
        ruler._SetDateStart(0);
        ruler.SetDateStart(header->StartDate());
        ruler.SetDateEnd(header->EndDate());
        m_createdFromHeader = true;
    } else {
        m_header->SetFileName(fileName);
    }
    // A new window shows its plan from the period's start.
    bcalPlan->Zoom().ZoomDays();
    bcalPlan->Zoom().ShowPeriodStart();

    if (header) {
        // Like every plan's side files, the settings file is taken from the system data folder.
        LoadPlanSettingFile(m_header->SettingFile().isEmpty() ? QString() : SysDataFile(m_header->SettingFile()));
        const QString ext = QFileInfo(m_header->FileName()).suffix().toUpper();
        if (!DatabaseSource().isEmpty()) {
            if (!ImportDatabaseFile())
                m_loadResult = lrUnknownFormat;
            m_document->EnableUndo();
        } else if (ext == QLatin1String("XML")) {
            m_document->LoadProfile(SysDataFile(m_header->ProfileFile()));
            if (!ImportCrewPlanFile())
                m_loadResult = lrUnknownFormat;
            m_document->EnableUndo();
        } else {
            m_document->LoadProfile(SysDataFile(m_header->ProfileFile()));
            m_document->EnableUndo();
        }
        m_document->SetUpdating(false);
        // A plan made here is read from no file: its layers, bookmarks and shapes reach the
        // tool windows now, as a read plan's do after its load.
        FillToolTables();
    } else {
        m_loadResult = m_header->ReadHeader();
        const QString ext = QFileInfo(fileName).suffix();
        if (m_loadResult == lrUnknownFormat && ext.compare(QLatin1String("kvd"), Qt::CaseInsensitive) != 0)
            CurrentPrompt().Ask(pkWarning, kUnknownFormat, pbOK, prOK);
        m_document->SetUpdating(true);
        LoadPlanSettingFile(SysDataFile(m_header->SettingFile()));
        m_document->SetUpdating(false);
        if (m_loadResult == lrLoaded)
            RunLoadingLoop();
    }
    m_settingFileHeader = std::make_unique<TKX_SettingFileHeader>(m_settings->FullFileName());
    if (m_loadResult == lrLoaded)
        SetUpUsableWindow();
}

bool TfrmPlan::ImportCrewPlanFile()
{
    // A file that is no crew planning, or a damaged one, is told with where it fails, and no
    // window comes of it: nothing half-built opens.
    const QString file = m_header->FileName();
    TKX_KolonnenPlanung planning;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const int result = planning.LoadFromFile(file);
    QApplication::restoreOverrideCursor();
    if (result != 0 || planning.Count() == 0) {
        const QString why = result != 0 ? planning.Error() : QStringLiteral("Sie nennt keinen Unternehmer.");
        CurrentPrompt().Tell(pkWarning, QStringLiteral("Aus der Kolonnenplanung %1 kann kein Plan erstellt werden.\r\n%2")
                                            .arg(QFileInfo(file).fileName(), why));
        return false;
    }
    const TKX_CrewPlanSpan span = CrewPlanSpan(planning);
    m_header->SetStartDate(span.Start);
    m_header->SetEndDate(span.End);
    const QFileInfo info(file);
    m_header->SetFileName(info.absoluteDir().filePath(info.completeBaseName() + QStringLiteral(".kvd")));
    TKX_DateRulerModel &ruler = bcalPlan->Ruler();
    ruler.SetDateStart(span.Start);
    ruler.SetDateEnd(span.End);
    BuildCrewPlan(*m_document, planning);
    // Values the plan could not take as written are told with where they stand, as a damaged
    // file is; the plan holds the rest.
    if (const QStringList &faults = planning.Faults(); !faults.isEmpty()) {
        constexpr qsizetype kShown = 20;
        QString list = faults.first(std::min(kShown, faults.size())).join(QStringLiteral("\r\n"));
        if (faults.size() > kShown)
            list += QStringLiteral("\r\n… und %1 weitere.").arg(faults.size() - kShown);
        CurrentPrompt().Tell(pkWarning, QStringLiteral("Die Kolonnenplanung %1 enthält Werte, die nicht wie "
                                                       "geschrieben übernommen werden konnten:\r\n%2")
                                            .arg(QFileInfo(file).fileName(), list));
    }
    return true;
}

TfrmPlan::~TfrmPlan()
{
    Q_EMIT Unbinding(this);
    // Only a plan that was read (or refused for another reason than a missing or foreign file)
    // holds this computer's lock.
    if (m_loadResult >= 0)
        m_document->DeleteLockFile();
    m_toolTables.reset();
    m_commands.reset();
    bcalPlan->SetAdvStringGrid(nullptr);
    bcalPlan->SetRowLayout(nullptr);
    bcalPlan->SetBarDocument(nullptr);
    agrPlan->Document = nullptr;
    m_document->SetPlanHeader(nullptr);
    // The document's snapshots go with it, all of them (also those of earlier names of the
    // plan), unless a recovered plan is closed unsaved: its snapshots stay to be recovered again.
    const QString undoFolder = m_document->PrivateUndoFolder();
    const bool keep = m_document->RestoredFromTempFiles && m_document->ChangeCount() != 0;
    m_document.reset();
    if (!keep && !undoFolder.isEmpty())
        QDir(undoFolder).removeRecursively();
}

void TfrmPlan::CreateControls()
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    lblReadOnly = NewLabel(this, "lblReadOnly", kReadOnlyNotice);
    lblReadOnly->setWordWrap(true);
    lblReadOnly->setStyleSheet(QStringLiteral("background: #ffff99; color: #c00000; padding: 4px;"));
    lblReadOnly->hide();
    layout->addWidget(lblReadOnly);

    // Time-space plans show their diagram below table and chart.
    auto *splTimeSpace = new QSplitter(Qt::Vertical, this);
    splTimeSpace->setObjectName(QStringLiteral("splTimeSpace"));
    splTimeSpace->setChildrenCollapsible(false);
    layout->addWidget(splTimeSpace, 1);
    splPlan = new QSplitter(Qt::Horizontal, splTimeSpace);
    splPlan->setObjectName(QStringLiteral("splPlan"));
    splPlan->setChildrenCollapsible(false);
    splTimeSpace->addWidget(splPlan);

    pnlGrid = new QWidget(splPlan);
    pnlGrid->setObjectName(QStringLiteral("pnlGrid"));
    pnlGrid->setProperty("helpContext", 10200);
    pnlGrid->setMinimumWidth(80);
    auto *gridLayout = new QVBoxLayout(pnlGrid);
    gridLayout->setContentsMargins(0, 0, 0, 0);
    gridLayout->setSpacing(0);

    // The header above the table: the plan's title and its project frame.
    pnlBCal = new QWidget(pnlGrid);
    pnlBCal->setObjectName(QStringLiteral("pnlBCal"));
    pnlBCal->setProperty("helpContext", 10100);
    auto *head = new QGridLayout(pnlBCal);
    head->setContentsMargins(4, 4, 4, 4);
    head->setSpacing(2);
    edProjectTitle = new QLineEdit(pnlBCal);
    edProjectTitle->setObjectName(QStringLiteral("edProjectTitle"));
    QFont titleFont = edProjectTitle->font();
    titleFont.setBold(true);
    edProjectTitle->setFont(titleFont);
    head->addWidget(edProjectTitle, 0, 0, 1, 2);
    bdcProjectStart = new QDateEdit(pnlBCal);
    bdcProjectStart->setObjectName(QStringLiteral("bdcProjectStart"));
    bdcProjectEnd = new QDateEdit(pnlBCal);
    bdcProjectEnd->setObjectName(QStringLiteral("bdcProjectEnd"));
    for (QDateEdit *edit : {bdcProjectStart, bdcProjectEnd}) {
        edit->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
        edit->setCalendarPopup(true);
    }
    head->addWidget(NewLabel(pnlBCal, "lblProjectStart", QStringLiteral("Projekt Startdatum")), 1, 0);
    head->addWidget(bdcProjectStart, 1, 1);
    head->addWidget(NewLabel(pnlBCal, "lblProjectEnd", QStringLiteral("Projekt Endedatum")), 2, 0);
    head->addWidget(bdcProjectEnd, 2, 1);
    // Beside the project frame: the banner, or the chart's hint while it has one.
    pnlBCal2 = new QWidget(pnlBCal);
    pnlBCal2->setObjectName(QStringLiteral("pnlBCal2"));
    auto *side = new QHBoxLayout(pnlBCal2);
    side->setContentsMargins(0, 0, 0, 0);
    imgBanner = NewLabel(pnlBCal2, "imgBanner");
    imgBanner->setCursor(Qt::PointingHandCursor);
    imgBanner->setScaledContents(true);
    imgBanner->setFixedSize(180, 32);
    side->addWidget(imgBanner);
    pnlHint = new QWidget(pnlBCal2);
    pnlHint->setObjectName(QStringLiteral("pnlHint"));
    auto *hint = new QHBoxLayout(pnlHint);
    hint->setContentsMargins(4, 0, 4, 0);
    lblHint = NewLabel(pnlHint, "lblHint");
    lblHint->setWordWrap(true);
    // A hint of any length takes the banner's place and no more: the title and the dates beside
    // it, the table and its rows below stay where they are while a bar's hint shows.
    lblHint->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    pnlHint->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    hint->addWidget(lblHint);
    pnlHint->hide();
    side->addWidget(pnlHint, 1);
    pnlBCal2->setFixedWidth(imgBanner->width());
    head->addWidget(pnlBCal2, 1, 2, 2, 1);
    head->setColumnStretch(1, 1);
    gridLayout->addWidget(pnlBCal);

    agrPlan = new TKX_AdvStringGrid(pnlGrid);
    agrPlan->setObjectName(QStringLiteral("agrPlan"));
    agrPlan->FloatFormat = QStringLiteral("%.2n");
    agrPlan->Document = m_document.get();
    gridLayout->addWidget(agrPlan, 1);

    bcalPlan = new TKX_BarCalendar(splPlan);
    bcalPlan->setObjectName(QStringLiteral("bcalPlan"));
    bcalPlan->Display().SetChartColor(0xFFFFFF);
    bcalPlan->Display().SetColorWeekend(0xDDDDDD);
    bcalPlan->Display().SetColorBankHoliday(0x8282FF);
    bcalPlan->Display().SetColorInfoDay(0xFFFFAA);
    bcalPlan->Display().SetColorHoliday(0xA0A0A0);
    bcalPlan->Display().SetShowNonWorkingDays(true);
    bcalPlan->Display().SetShowNonWorkingHours(false);
    bcalPlan->Display().SetShowToday(true);
    bcalPlan->Display().SetShowDateHint(true);
    bcalPlan->Display().SetShowElapsedTime(false);
    bcalPlan->SetStartAtWHours(true);
    bcalPlan->CurrencyString = m_document->Currency;
    m_rowLayout = std::make_unique<TKX_RowLayout>();
    bcalPlan->SetRowLayout(m_rowLayout.get());
    bcalPlan->SetBarDocument(m_document.get());
    // The table is coupled once the plan is read (SetUpUsableWindow): coupled during the read,
    // every bar placed in its row would update the table row by row.
    splPlan->addWidget(pnlGrid);
    splPlan->addWidget(bcalPlan);
    splPlan->setStretchFactor(0, 0);
    splPlan->setStretchFactor(1, 1);
    splPlan->setSizes({420, 860});
    tscPlan = CreateTimeSpaceDiagram(*splTimeSpace, *m_document);

    // The window's own bar: profile, calendar and settings file of the plan.
    bmanPlan = new QWidget(this);
    bmanPlan->setObjectName(QStringLiteral("bmanPlan"));
    auto *bar = new QHBoxLayout(bmanPlan);
    bar->setContentsMargins(4, 2, 4, 2);
    bsProfilLabel = NewLabel(bmanPlan, "bsProfilLabel", QStringLiteral("Profil :"));
    bsProfil = NewLabel(bmanPlan, "bsProfil");
    bsCalendarLabel = NewLabel(bmanPlan, "bsCalendarLabel", QStringLiteral("Kalender :"));
    bsCalendar = NewLabel(bmanPlan, "bsCalendar");
    bsSetFileLabel = NewLabel(bmanPlan, "bsSetFileLabel", QStringLiteral("Einstellungen :"));
    bsSetFile = NewLabel(bmanPlan, "bsSetFile");
    const QString changeHint = QStringLiteral("\nÄnderung über das Menü Datei / Eigenschaften");
    bsCalendar->setToolTip(QStringLiteral("ausgewählter Kalender für diesen Plan") + changeHint);
    bsCalendarLabel->setToolTip(bsCalendar->toolTip());
    bsSetFile->setToolTip(QStringLiteral("ausgewählte Einstellungen Datei für diesen Plan") + changeHint);
    bsSetFileLabel->setToolTip(bsSetFile->toolTip());
    for (QLabel *label : {bsProfilLabel, bsProfil, bsCalendarLabel, bsCalendar, bsSetFileLabel, bsSetFile}) {
        bar->addWidget(label);
        if (label == bsProfil || label == bsCalendar)
            bar->addSpacing(16);
    }
    bar->addStretch(1);
    // The applied filter's name; a click switches it on or off.
    bsFilterLabel = NewLabel(bmanPlan, "bsFilterlabel", QStringLiteral("Filter :"));
    bar->addWidget(bsFilterLabel);
    bsFilter = new QToolButton(bmanPlan);
    bsFilter->setObjectName(QStringLiteral("bsFilter"));
    bsFilter->setAutoRaise(true);
    bsFilter->setToolTip(QStringLiteral("angewendeter Filter (Klick: ein- oder ausschalten)"));
    connect(bsFilter, &QToolButton::clicked, this, [this] { m_commands->ToggleAppliedFilter(); });
    bar->addWidget(bsFilter);
    layout->addWidget(bmanPlan);
}

void TfrmPlan::HookProgress()
{
    // The load shows its progress in the main window's status bar; the bar moves only when the
    // percentage changes, so that a large plan is not slowed down by painting. Undo and Redo are
    // off while the document reads or writes itself; every load, failed or not, ends with the
    // after-load event, which puts them back.
    auto total = std::make_shared<qint64>(0);
    m_document->OnBeforeLoad = [this, total](const QString &status, qint64 size) {
        *total = std::max<qint64>(size, 1);
        m_host.SetStatusText(status);
        m_host.SetProgress(0);
        m_host.SuspendUndoRedo();
    };
    m_document->OnWhileLoad = [this, total](qint64 done) {
        const int percent = int(std::min<qint64>(100, done * 100 / std::max<qint64>(*total, 1)));
        if (percent != m_host.CurrentProgress())
            m_host.SetProgress(percent);
    };
    m_document->OnAfterLoad = [this](qint64) {
        setWindowTitle(m_header->FileName());
        // After a save the plan is the same: its tool tables stay.
        if (!m_host.CurrentStatusText().contains(QLatin1String("speiche")))
            FillToolTables();
        m_host.SetProgress(0);
        m_host.SetStatusText(QString());
        m_host.ResumeUndoRedo();
    };
}

void TfrmPlan::FillToolTables()
{
    m_toolTables->FillLayerTable();
    m_toolTables->FillBookmarkTable();
    m_toolTables->FillShapeTable();
}

void TfrmPlan::RunLoadingLoop()
{
    bool readOnlyAsked = false;
    for (;;) {
        m_loadResult = m_document->LoadFromFile(m_header->FileName());
        // The read decides read-only from the file; a plan the user chose to open read-only
        // stays so (it took no lock).
        if (readOnlyAsked)
            m_document->SetIsReadOnly(true);
        int button = 0;
        const auto &dialog = m_host.Dialogs().LoadingHints;
        if (!dialog || !dialog(this, *m_document, button))
            return;
        switch (button) {
        case kHintsOk:
            m_loadResult = lrLoaded;
            return;
        case kHintsRelease:
            // Without a lock in the way the plan was read, and reading it again would only
            // bring the same hints: it stands as loaded.
            if (m_loadResult != lrLockedElsewhere)
                return;
            // Releasing means taking the lock away from the computer that holds it: the
            // document's own DeleteLockFile removes only this computer's lock.
            TKX_PlanLockFile::Remove(m_header->FileName());
            break;
        case kHintsReadOnly:
            m_document->SetIsReadOnly(true);
            // Only a plan the lock kept out is read again; one that was read is looked at as read.
            if (m_loadResult != lrLockedElsewhere)
                return;
            readOnlyAsked = true;
            break;
        default:
            break;
        }
    }
}

void TfrmPlan::SetUpUsableWindow()
{
    TKX_BarDocument &document = *m_document;
    // The undo baseline was taken from the plan as read. The rows measured here with this
    // computer's fonts may come out other than the file says; the plan shown is then what the
    // first undo must give back, so the baseline is taken again from it.
    const std::vector<int> readHeights = PlanShownHeights(document);
    document.SetUpdating(true);
    m_header->SetSettingFile(m_settings->FullFileName());
    // The reader has loaded the plan's calendar already when it names the same file: loading
    // it again would place every bar anew.
    if (!SameCalendar())
        document.SetCalendarFile(SysDataFile(m_header->CalendarFile()));

    if (document.GetPlanType() == 2) {
        // A subcontractor list: the table alone.
        bcalPlan->hide();
        pnlBCal->hide();
        splPlan->handle(1)->hide();
        bsCalendarLabel->hide();
        bsCalendar->hide();
        agrPlan->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        agrPlan->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        m_tableOnly = true;
        m_commands->TableOnly = true;
    }

    ApplyPlanHeader();
    bsProfil->setText(document.Profile().ProfilName());
    ShowCalendarField();
    if (m_createdFromHeader) {
        if (TKX_CalendarLayer *layer = document.Layers().GetItem(0))
            ApplyLayerSettings(*layer, QStringLiteral("WorkingLayer"));
        if (TKX_CalendarLayer *layer = document.Layers().GetItem(1))
            ApplyLayerSettings(*layer, QStringLiteral("SollIstLayer"));
    }
    FillUserAddressFields(true);
    // The options were applied before the load; the plan read since brought its own rows and
    // layers, which take them now.
    if (!m_createdFromHeader)
        ApplyMainSettings();
    agrPlan->setFont(m_host.State().StandardFont.ToQFont());

    const bool readOnly = document.IsReadOnly();
    bdcProjectStart->setEnabled(!readOnly);
    bdcProjectEnd->setEnabled(!readOnly);
    edProjectTitle->setEnabled(!readOnly);
    lblReadOnly->setVisible(readOnly);
    // The bars' cells are written and measured once, by the row update below: coupling the
    // table and the document's rebuild set the rows' and bars' heights without writing every
    // bar's cells before the columns are known.
    TKX_TableCoupling &table = bcalPlan->TableCoupling();
    table.BarCellsDeferred = true;
    table.TreeDisplay = document.TreeViewShown;
    bcalPlan->SetAdvStringGrid(agrPlan);
    // A table alone scrolls its rows with a scroll bar of its own.
    if (m_tableOnly)
        agrPlan->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    document.SetUpdating(false);
    document.RebuildGrid();
    table.BarCellsDeferred = false;
    // The chart drives its table: columns from the profile, one row per row and visible
    // layer, the bars' cells, widths fitted to the texts.
    table.SetCalendarFont(bcalPlan->CalendarFontText);
    table.UpdateColumns();
    table.UpdateGridRows();
    AlignTableToChart();
    table.RefreshFieldCells();
    table.AutoSizeColumns();
    // With the columns' widths known the table pane can take its width.
    ApplyTableShare();
    bcalPlan->UpdateScrollBars();
    if (!m_createdFromHeader)
        ShowFirstActivity();
    ShowTimeSpaceDiagram(*this);
    if (document.UndoPosition() == 0 && !document.PrivateUndoFolder().isEmpty() &&
        PlanShownHeights(document) != readHeights)
        document.TakeUndoBaseline();
    // A plan whose baseline is its file has no bars written for the snapshots yet: they are made
    // a few parts at a time whenever the window waits for the user, not all at the first change.
    auto *fill = new QTimer(this);
    connect(fill, &QTimer::timeout, this, [this, fill] {
        constexpr std::size_t kPartsAtOnce = 16;
        if (m_document->FillUndoSnapshotCache(kPartsAtOnce)) {
            fill->stop();
            fill->deleteLater();
        }
    });
    fill->start(0);
    m_commands->FillFilterMenu();
    // The bar table is filled when a tool window asks for it: a picture drawn, the activity text
    // read as rich text and a record per bar cost a large plan a good part of its opening.
}

void TfrmPlan::ShowFirstActivity()
{
    // The scroll range must know the plan's frame, which a new plan's model has just moved.
    bcalPlan->UpdateScrollBars();
    if (TKX_CalendarLayer *working = m_document->Layers().GetItem(0))
        bcalPlan->ScrollToBar(working->Bars().GetEarliestBar());
    bcalPlan->SetTopGridRow(1);
}

QString TfrmPlan::FileName() const
{
    return m_header->FileName();
}

QString TfrmPlan::SysDataFile(const QString &fileName) const
{
    // Found in any letter case; a file that is not there keeps its name (the readers report it).
    const QString name = NamePart(fileName);
    const QString found = FindInFolder(m_document->DataFolder(), name);
    return found.isEmpty() ? m_document->DataFolder() + name : found;
}

bool TfrmPlan::SameCalendar() const
{
    return m_header->CalendarFile().isEmpty() ||
           NamePart(m_document->Calendar().FileName()).compare(NamePart(m_header->CalendarFile()), Qt::CaseInsensitive) == 0;
}

void TfrmPlan::ShowCalendarField()
{
    const TKX_CalendarFile &calendar = m_document->Calendar();
    bsCalendar->setText(calendar.Name().isEmpty() ? NamePart(calendar.FileName()) : calendar.Name());
}

void TfrmPlan::ShowSettingFileField()
{
    bsSetFile->setText(m_settingFileHeader->Name.isEmpty() ? NamePart(m_settingFileHeader->FilePath)
                                                           : m_settingFileHeader->Name);
    if (!m_settingFileHeader->Icon().isNull())
        bsSetFile->setToolTip(bsSetFile->toolTip());
}

void TfrmPlan::ApplyPlanHeader()
{
    TKX_BarDocument &document = *m_document;
    TKX_PlanHeader &header = *m_header;
    bcalPlan->BeginUpdate();
    TKX_DateRulerModel &ruler = bcalPlan->Ruler();
    const double dayWidth = ruler.DayWidth();

    setWindowTitle(header.FileName());
    QString title = header.Title();
    title.replace(QStringLiteral("\r\n"), QStringLiteral(", "));
    edProjectTitle->setText(title);
    bdcProjectEnd->setDate(ToQDate(header.EndDate()));
    bdcProjectStart->setDate(ToQDate(header.StartDate()));
    if (document.FileName() != header.FileName())
        document.SetFileName(header.FileName());

    // The ruler follows the header's frame. When the document's days already span it (a plan
    // just read builds them), the ruler only takes the dates: rebuilding would recalculate every
    // bar once more.
    const TKX_DayList *days = document.DayList();
    const bool daysFit = days && days->Count() > 0 && std::floor(days->GetDay(0)->Date) == std::floor(header.StartDate()) &&
                         std::floor(days->GetDay(days->Count() - 1)->Date) == std::floor(header.EndDate());
    if (daysFit) {
        ruler._SetDateStart(days->GetDay(0)->Date);
        ruler._SetDateEnd(days->GetDay(days->Count() - 1)->Date);
        bcalPlan->UpdateScrollBars();
    } else {
        if (std::trunc(header.EndDate()) != std::trunc(ruler.DateEnd()))
            ruler.SetDateEnd(header.EndDate());
        if (std::trunc(header.StartDate()) != std::trunc(ruler.DateStart()))
            ruler.SetDateStart(header.StartDate());
    }
    if (ruler.DayWidth() != dayWidth)
        ruler.SetDayWidth(dayWidth);

    if (!SameCalendar()) {
        document.SetCalendarFile(SysDataFile(header.CalendarFile()));
        ShowCalendarField();
        document.DocumentChanged();
    }

    const QString settingFile = header.SettingFile().isEmpty() ? QString() : SysDataFile(header.SettingFile());
    if (m_settingFileHeader && !settingFile.isEmpty() &&
        settingFile.compare(m_settingFileHeader->FilePath, Qt::CaseInsensitive) != 0) {
        m_settingFileHeader = std::make_unique<TKX_SettingFileHeader>(settingFile);
        document.DocumentChanged();
    }
    if (m_settingFileHeader)
        ShowSettingFileField();
    FillUserAddressFields(true);
    bcalPlan->EndUpdate();
}

bool TfrmPlan::Save(const QString &fileName)
{
    return m_document->SaveToFile(fileName) == TKX_SaveResult::Saved;
}

void TfrmPlan::FormActivate()
{
    // A window whose plan could not be loaded closes itself when it is first shown.
    if (m_loadResult != lrLoaded)
        return;
    // The row the user worked in shows as chosen again, unless its cell already is.
    bcalPlan->TableCoupling().SelectCurrentGridRow();
}

void TfrmPlan::AlignTableToChart()
{
    // The table's header row ends where the chart's rows begin, so that a bar stands beside
    // its row.
    if (m_tableOnly || agrPlan->RowCount() == 0)
        return;
    // When the title and the dates above the table take more room than the ruler (large fonts,
    // a scale factor), the table's header keeps the height its captions need and the chart's
    // rows begin that much lower instead.
    const int extra = bcalPlan->contentsMargins().top();
    const int chartTop = bcalPlan->PaintBox()->mapTo(this, QPoint(0, 0)).y() - extra;
    const int gridTop = agrPlan->viewport()->mapTo(this, QPoint(0, 0)).y();
    const int needed = std::max(16, QFontMetrics(agrPlan->FixedFont()).height() + 4);
    const int lower = std::max(0, gridTop + needed - chartTop);
    if (lower != extra) {
        bcalPlan->setContentsMargins(0, lower, 0, 0);
        if (QLayout *layout = bcalPlan->layout())
            layout->activate();
    }
    agrPlan->SetFixedRowHeight(chartTop + lower - gridTop);
}

void TfrmPlan::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    ApplyTableShare();
    AlignTableToChart();
}

void TfrmPlan::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    ApplyTableShare();
    AlignTableToChart();
    if (!m_activatedOnce) {
        m_activatedOnce = true;
        if (m_loadResult != lrLoaded) {
            // A window whose plan could not be loaded goes when it is first shown.
            QTimer::singleShot(0, this, [this] {
                if (OnLoadFailed)
                    OnLoadFailed(this);
            });
        }
    }
}

void TfrmPlan::closeEvent(QCloseEvent *event)
{
    // The plan's printout is being laid out over its bars: the run stops at its next page and the
    // window closes once the run has ended, never while the layout still walks the plan.
    if (TKX_PrintFlow::IsLayingOut(*m_document)) {
        TKX_PrintFlow::CancelRun();
        QWidget *window = parentWidget() ? parentWidget() : this;
        TKX_PrintFlow::AfterRun(window, [window] { window->close(); });
        event->ignore();
        return;
    }
    if (m_loadResult == lrLoaded && !m_commands->CloseQuery([this] { m_host.SavePlan(this); })) {
        event->ignore();
        return;
    }
    if (!m_closed) {
        m_closed = true;
        if (m_loadResult == lrLoaded)
            m_commands->RemoveAutoSaveFile();
        m_host.PlanWindowClosed(this);
    }
    event->accept();
}
