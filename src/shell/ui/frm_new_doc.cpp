/*
 * Collects the data of a new plan: title, profile, calendar, period, settings, model file and, for
 * time-space profiles, a route. m_header is the working copy behind the fields: LoadFromHeader
 * shows it, StoreToHeader reads the fields back, and done() stores on every way of closing. The
 * chosen profile decides which fields are enabled and whether the route page appears. Date edits
 * are checked against each other and against the bars of a document, with m_header holding the
 * last accepted dates to fall back on. The route fields work on m_route, and m_fillingRoute keeps
 * their signals quiet while they are refilled.
 */
#include "shell/ui/frm_new_doc.h"
#include "foundation/ui/typed_date_edit.h"

#include "document/timespace/time_space_list.h"

#include "calendar/calendar_header.h"
#include "document/plan/bar_document.h"
#include "document/profiles/profil_header.h"
#include "document/timespace/time_space_item.h"
#include "document/timespace/time_space_settings.h"
#include "foundation/clock.h"
#include "foundation/conversion_helpers.h"
#include "foundation/date_format.h"
#include "foundation/date_helpers.h"
#include "foundation/locale_settings.h"
#include "foundation/path_macros.h"
#include "foundation/prompt.h"
#include "foundation/settings_header.h"
#include "foundation/ui/profile_image_combo.h"
#include "shell/program_settings.h"
#include "shell/ui/dialog_parts.h"
#include "shell/user_settings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QEvent>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include <cmath>

namespace {

const QString kNewDocStartAfterEnd = QStringLiteral(
    "Das Projekt Startdatum kann nicht nach dem Projekt Endedatum liegen! Das Projekt Startdatum wird zurückgesetzt!");
const QString kNewDocEndBeforeStart = QStringLiteral(
    "Das Projekt Endedatum kann nicht vor dem Projekt Startdatum liegen! Das Projekt Endedatum wird zurückgesetzt!");

void Warn(const QString &text)
{
    CurrentPrompt().Tell(pkWarning, text);
}

// Selects the entry whose value is the path, letter case ignored; false when there is none.
bool SelectValue(QComboBox *box, const QString &path)
{
    // The entries keep their file path as item data, so the search is by path and not by the name
    // shown. Without a match the box keeps its current entry, which callers that ignore the result
    // rely on.
    const int index = box->findData(path, Qt::UserRole, Qt::MatchFixedString);
    if (index < 0)
        return false;
    box->setCurrentIndex(index);
    return true;
}

// With no entry selected the item data is invalid and the result is an empty string, which
// StoreToHeader then writes as the file name.
QString Value(const QComboBox *box)
{
    return box->currentData().toString();
}

QString WithSlash(const QString &folder)
{
    // An empty folder stays empty, because a lone "/" would point to the root. "C:/Daten" becomes
    // "C:/Daten/".
    return folder.isEmpty() || folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

// A date edit with a button that puts in today.
QWidget *DateEditWithToday(QWidget *parent, QLineEdit *&edit, QToolButton *&today, const char *name)
{
    // The box owns both widgets. The edit and its button are handed back through the reference
    // parameters, so that BuildForm can connect them.
    auto *box = new QWidget(parent);
    auto *layout = new QHBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    // A typed date is read whole when the field is left; a date the calendar lacks
    // ("31.02.2026") is refused there with a message and the field keeps its date.
    edit = new TKX_TypedDateEdit(box);
    edit->setObjectName(QLatin1String(name));
    today = new QToolButton(box);
    today->setText(QStringLiteral("Heute"));
    layout->addWidget(edit, 1);
    layout->addWidget(today);
    return box;
}

} // namespace

TfrmNewDoc::TfrmNewDoc(const TKX_ProgramFolders &folders, const TKX_UserSettings &userSettings, QWidget *parent)
    : QDialog(parent), m_folders(folders), m_userSettings(userSettings),
      m_calendars(std::make_unique<TKX_CalendarHeaderList>()), m_profiles(std::make_unique<TKX_ProfilHeaderList>())
{
    // The order matters from here on: the fields must exist before they are filled, and the route
    // tab is hidden before FillLists, whose profile selection may show it again through
    // ProfileChanged.
    BuildForm();
    m_pages->setTabVisible(m_pages->indexOf(m_routePage), false);

    // The default period: the twelve whole months from the current one.
    m_header.SetProjectActive(true);
    if (m_header.StartDate() == 0)
        m_header.SetStartDate(StartOfMonthDate(ClockNow()));
    // One day is taken off so that the end falls into the twelfth month. On 17.03.2026 the start
    // is 01.03.2026, twelve months on is 01.03.2027, a day less is 28.02.2027, and the end of that
    // month is 28.02.2027. Without the step the period would run to 31.03.2027, thirteen months.
    if (m_header.EndDate() == 0)
        m_header.SetEndDate(EndOfMonthDate(IncMonthClamped(12, m_header.StartDate()) - 1));
    ShowDate(m_start, m_header.StartDate());
    ShowDate(m_end, m_header.EndDate());
    m_leader->setText(m_header.ProjectLeader());
    m_comment->setPlainText(m_header.Comment());
    m_active->setChecked(m_header.ProjectActive());

    FillLists();
    m_template->clear();
    m_pages->setCurrentIndex(0);
    // The constructor leaves the profile open to choice; a caller with a fixed profile can lock it
    // afterwards with false.
    SetProfileSelectable(true);
}

TfrmNewDoc::~TfrmNewDoc() = default;

void TfrmNewDoc::BuildForm()
{
    setObjectName(QStringLiteral("frmNewDoc"));
    setWindowTitle(QStringLiteral("Neue Projektdatei"));
    auto *layout = new QVBoxLayout(this);
    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("pcNewDoc"));
    layout->addWidget(m_pages);

    // General data.
    auto *general = new QWidget(m_pages);
    auto *form = new QFormLayout(general);
    m_title = new QPlainTextEdit(general);
    m_title->setObjectName(QStringLiteral("memProjectTitle"));
    // Tab moves on to the next field instead of putting a tab character into the title.
    m_title->setTabChangesFocus(true);
    m_title->setFixedHeight(m_title->fontMetrics().lineSpacing() * 3 + 12);
    auto *titleLabel = new QLabel(QStringLiteral("Projekt&titel"), general);
    titleLabel->setBuddy(m_title);
    form->addRow(titleLabel, m_title);
    m_profile = new QComboBox(general);
    m_profile->setObjectName(QStringLiteral("iedProfil"));
    m_profileLabel = new QLabel(QStringLiteral("Profil auswählen"), general);
    m_profileLabel->setBuddy(m_profile);
    form->addRow(m_profileLabel, m_profile);
    m_calendar = new QComboBox(general);
    m_calendar->setObjectName(QStringLiteral("iedCalendar"));
    auto *calendarLabel = new QLabel(QStringLiteral("&Kalender"), general);
    calendarLabel->setBuddy(m_calendar);
    form->addRow(calendarLabel, m_calendar);
    auto *period = new QWidget(general);
    auto *periodLayout = new QHBoxLayout(period);
    periodLayout->setContentsMargins(0, 0, 0, 0);
    periodLayout->addWidget(DateEditWithToday(period, m_start, m_startToday, "dedProjStart"));
    periodLayout->addWidget(new QLabel(QStringLiteral("bis"), period));
    periodLayout->addWidget(DateEditWithToday(period, m_end, m_endToday, "dedProjEnd"));
    form->addRow(new QLabel(QStringLiteral("Projektzeitraum von"), general), period);
    m_settingFile = new QComboBox(general);
    m_settingFile->setObjectName(QStringLiteral("iedSettingFile"));
    form->addRow(new QLabel(QStringLiteral("Einstellungen"), general), m_settingFile);
    m_leader = new QLineEdit(general);
    m_leader->setObjectName(QStringLiteral("edProjectLeader"));
    form->addRow(new QLabel(QStringLiteral("Projektleiter"), general), m_leader);
    m_active = new QCheckBox(QStringLiteral("Projekt &aktiv"), general);
    m_active->setObjectName(QStringLiteral("cedProjActive"));
    form->addRow(QString(), m_active);
    m_pages->addTab(general, QStringLiteral("allgemeine Projektdaten"));

    // Additions.
    auto *additions = new QWidget(m_pages);
    auto *additionsForm = new QFormLayout(additions);
    auto *templateBox = new QWidget(additions);
    auto *templateLayout = new QHBoxLayout(templateBox);
    templateLayout->setContentsMargins(0, 0, 0, 0);
    m_template = new QLineEdit(templateBox);
    m_template->setObjectName(QStringLiteral("bedVorlage"));
    m_template->setReadOnly(true);
    m_templateButton = new QToolButton(templateBox);
    m_templateButton->setObjectName(QStringLiteral("bedVorlageButton"));
    m_templateButton->setText(QStringLiteral("..."));
    templateLayout->addWidget(m_template, 1);
    templateLayout->addWidget(m_templateButton);
    additionsForm->addRow(new QLabel(QStringLiteral("Vorlage Plandatei"), additions), templateBox);
    m_comment = new QPlainTextEdit(additions);
    m_comment->setObjectName(QStringLiteral("memZusatz"));
    auto *commentLabel = new QLabel(QStringLiteral("&Bemerkungen"), additions);
    commentLabel->setBuddy(m_comment);
    additionsForm->addRow(commentLabel, m_comment);
    m_pages->addTab(additions, QStringLiteral("Zusätze"));

    // Route of a time-space plan.
    m_routePage = new QWidget(m_pages);
    m_routePage->setObjectName(QStringLiteral("tsTimeSpace"));
    auto *routeForm = new QFormLayout(m_routePage);
    m_measurement = new QComboBox(m_routePage);
    m_measurement->setObjectName(QStringLiteral("pedMeasurement"));
    routeForm->addRow(new QLabel(QStringLiteral("Maßeinheit"), m_routePage), m_measurement);
    // The three route fields differ only in their object name. The range admits negative values,
    // so a route may start before its zero point.
    const auto spin = [this](const char *name) {
        auto *edit = new QDoubleSpinBox(m_routePage);
        edit->setObjectName(QLatin1String(name));
        edit->setDecimals(3);
        edit->setRange(-9999999.999, 9999999.999);
        edit->setSingleStep(0.1);
        // The route reads as the printed time-space page writes it: "km 12,500".
        edit->setLocale(QLocale(QLocale::German, QLocale::Germany));
        return edit;
    };
    m_wayStart = spin("sedWayStart");
    m_wayEnd = spin("sedWayEnd");
    m_way = spin("sedWay");
    routeForm->addRow(new QLabel(QStringLiteral("Strecke Startpunkt"), m_routePage), m_wayStart);
    routeForm->addRow(new QLabel(QStringLiteral("Strecke Endpunkt"), m_routePage), m_wayEnd);
    routeForm->addRow(new QLabel(QStringLiteral("Strecke Distanz"), m_routePage), m_way);
    m_pages->addTab(m_routePage, QStringLiteral("Zeit-Wege Informationen"));

    AddOkCancelButtons(layout, this, m_ok, m_cancel);

    // The connections are made before the constructor calls FillLists, so the first profile
    // selection already reaches ProfileChanged.
    connect(m_ok, &QPushButton::clicked, this, &TfrmNewDoc::OnOk);
    connect(m_cancel, &QPushButton::clicked, this, [this] { done(mrCancel); });
    connect(m_profile, &QComboBox::currentIndexChanged, this, &TfrmNewDoc::ProfileChanged);
    connect(m_start, &QLineEdit::textEdited, this, &TfrmNewDoc::StartDateEdited);
    connect(m_end, &QLineEdit::textEdited, this, &TfrmNewDoc::EndDateEdited);
    // CompleteDate accepts only a field that has the focus, so the focus is set first. textEdited
    // reports typing and not a date set by the program, so the check is called by hand.
    connect(m_startToday, &QToolButton::clicked, this, [this] {
        m_start->setFocus();
        ShowDate(m_start, std::floor(ClockNow()));
        StartDateEdited();
    });
    connect(m_endToday, &QToolButton::clicked, this, [this] {
        m_end->setFocus();
        ShowDate(m_end, std::floor(ClockNow()));
        EndDateEdited();
    });
    connect(m_templateButton, &QToolButton::clicked, this, &TfrmNewDoc::ChooseTemplateFile);
    // The end points are taken over when editing finishes, whereas the length acts on every change
    // of its value. The member pointer tells WayPointLeft which end of m_route belongs to the
    // field.
    connect(m_wayStart, &QDoubleSpinBox::editingFinished, this, [this] { WayPointLeft(m_wayStart, &Route::WayStart); });
    connect(m_wayEnd, &QDoubleSpinBox::editingFinished, this, [this] { WayPointLeft(m_wayEnd, &Route::WayEnd); });
    connect(m_way, &QDoubleSpinBox::valueChanged, this, &TfrmNewDoc::WayChanged);
    // The unit text is renewed even during a refill; only writing the index back to m_route is
    // held off.
    connect(m_measurement, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (!m_fillingRoute && index >= 0)
            m_route.Measurement = index;
        ShowRouteUnit();
    });
    // The period is checked whenever the user moves on to another field.
    for (QWidget *w : std::initializer_list<QWidget *>{m_title, m_profile, m_calendar, m_settingFile, m_leader, m_active})
        w->installEventFilter(this);
    resize(520, 360);
}

void TfrmNewDoc::FillLists()
{
    const QString sysData = WithSlash(m_folders.SysData);
    const QString standard = TKX_UserSettings::kStandard;

    m_calendars->SetFolder(sysData);
    m_calendars->ScanFolder();
    for (int i = 0; i < m_calendars->Count(); ++i) {
        const TKX_CalendarHeader *header = m_calendars->GetHeader(i);
        m_calendar->addItem(QIcon(QPixmap::fromImage(header->Flag())), header->Name(), header->FileName());
    }
    // The calendar is looked for in the header, then in the user's standard, then under the fixed
    // name. If the file is not in the list, the box stays on its first entry, which Qt selects
    // when the first item is added.
    if (m_calendar->count() > 0) {
        QString file = m_header.CalendarFile();
        if (file.isEmpty())
            file = m_userSettings.ReadString(standard, QStringLiteral("Kalender"));
        if (file.isEmpty())
            file = QStringLiteral("D_BW.CAL");
        SelectValue(m_calendar, ExpandPathMacros(sysData, file));
    }

    const QString standardProfile = m_userSettings.ReadString(standard, QStringLiteral("Profil"));
    m_profiles->SetFolder(sysData);
    m_profiles->SetActiveFile(standardProfile);
    m_profiles->ScanFolder();
    {
        // Adding the first item selects it and would send a change signal, making ProfileChanged
        // read a profile header before the right entry is known.
        const QSignalBlocker quiet(m_profile);
        for (int i = 0; i < m_profiles->Count(); ++i) {
            const TKX_ProfilHeader *header = m_profiles->GetHeader(i);
            m_profile->addItem(QIcon(QPixmap::fromImage(header->Icon())), header->ProfilName(), header->FileName());
        }
    }
    if (m_profile->count() > 0) {
        QString file = m_header.ProfileFile();
        if (file.isEmpty())
            file = standardProfile;
        if (file.isEmpty())
            file = QStringLiteral("ZIVIZAV.KVF");
        // The quiet fill has already put the box on entry 0. Going to -1 first makes the next
        // selection a real change, so ProfileChanged also runs when the wanted profile is the
        // first one.
        m_profile->setCurrentIndex(-1);
        if (!SelectValue(m_profile, ExpandPathMacros(sysData, file)))
            m_profile->setCurrentIndex(0);
    }

    m_settingFiles = std::make_unique<TKX_SettingFileHeaderList>(sysData);
    FillProfileImageCombo(m_settingFile, *m_settingFiles);
    if (!m_header.SettingFile().isEmpty())
        SelectValue(m_settingFile, m_header.SettingFile());
    else
        SelectValue(m_settingFile,
                    ExpandPathMacros(sysData, m_userSettings.ReadString(standard, QStringLiteral("SettingFile"),
                                                                       QStringLiteral("BRENT.SET"))));

    QStringList units;
    // The position in this list is the number kept as Measurement: 0 km, 1 m, 2 Ml, 3 ft. A new
    // order would change the unit of stored routes, and a further entry needs the upper limit in
    // LoadFromHeader raised.
    SplitSemicolonList(QStringLiteral("\"(km) Kilometer\";\"(m) Meter\";\"(Ml) Meilen\";\"(ft) Fuß\""), units);
    {
        const QSignalBlocker quiet(m_measurement);
        m_measurement->addItems(units);
        m_measurement->setCurrentIndex(0);
    }
    RefillRoute();
}

// ---- header --------------------------------------------------------------------------------------

void TfrmNewDoc::LoadFromHeader(const TKX_PlanHeader *header)
{
    // A null header means that m_header is shown again as it stands, with m_document unchanged.
    // TakeTemplate uses this after it has altered m_header directly.
    if (header) {
        m_header.GetPropFrom(*header);
        m_document = header->Document();
    }
    const QString sysData = WithSlash(m_folders.SysData);
    m_title->setPlainText(m_header.Title());
    ShowDate(m_start, m_header.StartDate());
    ShowDate(m_end, m_header.EndDate());
    // An empty file name leaves the box on its present entry, so the defaults chosen by FillLists
    // stay in force. The same goes for the profile and the settings below.
    if (!m_header.CalendarFile().isEmpty())
        SelectValue(m_calendar, ExpandPathMacros(sysData, m_header.CalendarFile()));
    if (!m_header.ProfileFile().isEmpty())
        SelectValue(m_profile, ExpandPathMacros(sysData, m_header.ProfileFile()));
    if (!m_header.SettingFile().isEmpty())
        SelectValue(m_settingFile, ExpandPathMacros(sysData, m_header.SettingFile()));
    m_leader->setText(m_header.ProjectLeader());
    m_comment->setPlainText(m_header.Comment());
    m_active->setChecked(m_header.ProjectActive());
    m_template->setText(m_header.TemplateFile);
    const TKX_TimeSpaceItem &route = m_header.TimeSpace().HeaderItem();
    m_route.WayStart = route.WayStart();
    m_route.WayEnd = route.WayEnd();
    m_route.Way = route.Way();
    // The value becomes a combo box index, so it is held to the four units: a stored 7 is shown as
    // 3, feet.
    m_route.Measurement = std::clamp(route.Measurement(), 0, 3);
    RefillRoute();
}

void TfrmNewDoc::StoreToHeader()
{
    m_header.SetTitle(m_title->toPlainText());
    // A date that cannot be read leaves the header's date alone, so the last accepted one is kept.
    // The end is treated the same way.
    if (const auto start = TryStrToDate(m_start->text()))
        m_header.SetStartDate(*start);
    if (const auto end = TryStrToDate(m_end->text()))
        m_header.SetEndDate(*end);
    m_header.SetCalendarFile(Value(m_calendar));
    m_header.SetProfileFile(Value(m_profile));
    m_header.SetSettingFile(Value(m_settingFile));
    m_header.SetProjectLeader(m_leader->text());
    m_header.SetComment(m_comment->toPlainText());
    m_header.SetProjectActive(m_active->isChecked());
    m_header.TemplateFile = m_template->text();
    // The route goes with the header into the plan; the ends carry its direction.
    TKX_TimeSpaceItem &route = m_header.TimeSpace().HeaderItem();
    route.FixingMode = wfNone;
    route.SetWayStart(m_route.WayStart);
    route.SetWayEnd(m_route.WayEnd);
    // The length is stored with its sign, unlike m_route.Way after an edit of an end point: from
    // 12.5 to 10 gives -2.5 here and 2.5 in the field.
    route.SetWayLength(m_route.WayEnd - m_route.WayStart);
    route.SetMeasurement(m_route.Measurement);
}

void TfrmNewDoc::SetProfileSelectable(bool selectable)
{
    m_profileLabel->setText(selectable ? QStringLiteral("Profil auswählen") : QStringLiteral("Profil"));
    QFont font = m_profileLabel->font();
    font.setBold(selectable);
    m_profileLabel->setFont(font);
    QPalette palette = m_profileLabel->palette();
    // The local variable palette hides the dialog's function of the same name, hence this->. The
    // dialog's colour brings the label back to normal after the blue.
    palette.setColor(QPalette::WindowText, selectable ? QColor(Qt::blue) : this->palette().color(QPalette::WindowText));
    m_profileLabel->setPalette(palette);
    m_profile->setEnabled(selectable);
}

// ---- profile -------------------------------------------------------------------------------------

void TfrmNewDoc::ProfileChanged()
{
    // The type is read from the profile file on each change, since the box holds only names and
    // paths.
    TKX_ProfilHeader header;
    header.SetFileName(Value(m_profile));
    header.ReadHeader();
    const QString type = header.ProfilType();
    // A pure table plan has neither calendar, period nor settings.
    const bool dated = type != QLatin1String("PT_UNTER");
    // The fields are only disabled. Their values remain, come back with the next dated profile and
    // are still written by StoreToHeader.
    for (QWidget *w : std::initializer_list<QWidget *>{m_calendar, m_start, m_end, m_startToday, m_endToday, m_settingFile})
        w->setEnabled(dated);
    // The tab's visibility also switches the route check in OnOk on and off, through
    // RoutePageVisible.
    m_pages->setTabVisible(m_pages->indexOf(m_routePage), type == QLatin1String("PT_TIMESPACE"));
}

// ---- period --------------------------------------------------------------------------------------

void TfrmNewDoc::ShowDate(QLineEdit *edit, TDateTime date)
{
    // The time of day is cut off, and a date of 0 or less stands for "no date".
    if (auto *typed = qobject_cast<TKX_TypedDateEdit *>(edit))
        typed->SetValue(date > 0 ? std::floor(date) : 0);
    else
        edit->setText(date > 0 ? DateToStr(date) : QString());
}

std::optional<TDateTime> TfrmNewDoc::CompleteDate(const QLineEdit *edit) const
{
    // The handlers run on each keystroke, so the text counts only at the full length of the date
    // format. With dd.mm.yyyy, "01.03.20" on the way to "01.03.2026" is passed over, and so is
    // "1.3.2026" with its 8 characters.
    if (!edit->hasFocus() || edit->text().size() != LocaleSettings().ShortDateFormat.size())
        return std::nullopt;
    return TryStrToDate(edit->text());
}

void TfrmNewDoc::StartDateEdited()
{
    std::optional<TDateTime> start = CompleteDate(m_start);
    if (!start)
        return;
    if (m_document) {
        if (const auto bars = m_document->GetBarDateRange()) {
            const TDateTime earliest = std::floor(bars->Start);
            // The start may not lie after the first bar. With the first bar on 10.05. a typed
            // 20.05. is set to 10.05., and that date goes on to the comparison with the end.
            if (*start > earliest) {
                Warn(QStringLiteral("Das Projekt Startdatum kann nicht auf den gewünschten Tag verschoben werden, weil "
                                    "das Projekt Vorgänge enthält, die vor dem gewünschten Datum liegen!"));
                ShowDate(m_start, earliest);
                start = earliest;
            }
        }
    }
    // An end that cannot be read at the moment is replaced by the last accepted one, so that the
    // comparison always has a value.
    const TDateTime end = TryStrToDate(m_end->text()).value_or(m_header.EndDate());
    // Equal dates pass, so a period of one day is possible. Only an accepted start reaches
    // m_header, which is why the other branch can restore the former date from there.
    if (*start <= end) {
        m_header.SetStartDate(*start);
    } else {
        Warn(kNewDocStartAfterEnd);
        ShowDate(m_start, m_header.StartDate());
    }
}

void TfrmNewDoc::EndDateEdited()
{
    std::optional<TDateTime> end = CompleteDate(m_end);
    if (!end)
        return;
    if (m_document) {
        if (const auto bars = m_document->GetBarDateRange()) {
            const TDateTime latest = std::floor(bars->End);
            // Mirror image of the start: with the last bar ending on 20.05. a typed 10.05. is set
            // to 20.05. before it is compared with the start.
            if (*end < latest) {
                Warn(QStringLiteral("Das Projekt Endedatum kann nicht auf den gewünschten Tag verschoben werden, weil "
                                    "das Projekt Vorgänge enthält, die nach dem gewünschten Datum liegen!"));
                ShowDate(m_end, latest);
                end = latest;
            }
        }
    }
    const TDateTime start = TryStrToDate(m_start->text()).value_or(m_header.StartDate());
    if (*end < start) {
        Warn(kNewDocEndBeforeStart);
        ShowDate(m_end, m_header.EndDate());
    } else {
        m_header.SetEndDate(*end);
    }
}

bool TfrmNewDoc::CheckDateOrder()
{
    const auto start = TryStrToDate(m_start->text());
    const auto end = TryStrToDate(m_end->text());
    // A date that cannot be read is no breach of the order, so the check passes and StoreToHeader
    // keeps the header's date for it.
    if (!start || !end || *end >= *start)
        return true;
    Warn(kNewDocStartAfterEnd);
    // The field goes back to the last accepted start, but the result is still false, so OnOk stays
    // open and the user sees the change before confirming again.
    ShowDate(m_start, m_header.StartDate());
    return false;
}

bool TfrmNewDoc::eventFilter(QObject *watched, QEvent *event)
{
    // The filter sits on the title, profile, calendar, settings, leader and active fields, not on
    // the two date fields. The user can therefore go from start to end and change both before the
    // order is checked.
    if (event->type() == QEvent::FocusIn)
        CheckDateOrder();
    // The event is passed on whatever the check found, so the field entered still receives its
    // focus.
    return QDialog::eventFilter(watched, event);
}

// ---- route ---------------------------------------------------------------------------------------

bool TfrmNewDoc::RoutePageVisible() const
{
    // This asks whether the tab is offered at all, not whether it is the page in front.
    return m_pages->isTabVisible(m_pages->indexOf(m_routePage));
}

void TfrmNewDoc::RefillRoute()
{
    // Without the flag, setting the length would call WayChanged, which puts the end after the
    // start: a route from 12.5 to 10 with length 2.5 would turn into one from 12.5 to 15.
    m_fillingRoute = true;
    m_wayStart->setValue(m_route.WayStart);
    m_wayEnd->setValue(m_route.WayEnd);
    m_way->setValue(m_route.Way);
    m_measurement->setCurrentIndex(m_route.Measurement);
    m_fillingRoute = false;
    // The change signal of the unit box comes only if its index differs, so the prefixes are set
    // here in any case.
    ShowRouteUnit();
}

void TfrmNewDoc::ShowRouteUnit()
{
    const QString unit = TKX_TimeSpaceItem::MeasurementText(m_measurement->currentIndex());
    for (QDoubleSpinBox *edit : {m_wayStart, m_wayEnd, m_way})
        edit->setPrefix(unit.isEmpty() ? QString() : unit + QLatin1Char(' '));
}

// Start and end fix the length; a new length moves the end.
void TfrmNewDoc::WayPointLeft(const QDoubleSpinBox *edit, double Route::*point)
{
    // editingFinished also comes when a field is left or Enter is pressed without a change. The
    // length is then left as it is.
    if (m_fillingRoute || edit->value() == m_route.*point)
        return;
    m_route.*point = edit->value();
    // The length is shown without a sign: start 12.5 and end 10 give 2.5.
    m_route.Way = std::abs(m_route.WayEnd - m_route.WayStart);
    RefillRoute();
}

void TfrmNewDoc::WayChanged()
{
    if (m_fillingRoute)
        return;
    m_route.Way = m_way->value();
    // The start stays put: with start 12.5 a new length of 3 moves the end to 15.5.
    m_route.WayEnd = m_route.WayStart + m_route.Way;
    RefillRoute();
}

// ---- model plan ----------------------------------------------------------------------------------

void TfrmNewDoc::ChooseTemplateFile()
{
    QFileDialog dialog(this, QStringLiteral("Datei öffnen"), m_folders.StdProject);
    // The sidebar entries set below work only in Qt's own file dialog, not in the native one of
    // the platform.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setNameFilters({QStringLiteral("Korvina Datei (*.kvd)"), QStringLiteral("Microsoft Project Datenbank (*.mdb)")});
    dialog.setFileMode(QFileDialog::ExistingFile);
    // The program's path favourites stand beside the folders.
    if (!m_folders.Recent.isEmpty())
        dialog.setSidebarUrls(dialog.sidebarUrls() << QUrl::fromLocalFile(m_folders.Recent));
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
        TakeTemplate(dialog.selectedFiles().front());
}

bool TfrmNewDoc::TakeTemplate(const QString &fileName)
{
    // A scheduling database has no plan header: it is the model as it stands, and the new plan
    // is read from one of its projects when its window opens (as from a template that names it).
    if (QFileInfo(fileName).suffix().compare(QLatin1String("mdb"), Qt::CaseInsensitive) == 0) {
        // Only the template name changes in this case; title, period, route and the other fields
        // keep what the user entered.
        if (!QFileInfo(fileName).isFile())
            return false;
        m_header.TemplateFile = QFileInfo(fileName).absoluteFilePath();
        m_template->setText(m_header.TemplateFile);
        return true;
    }
    TKX_PlanHeader model;
    model.SetFileName(fileName);
    // Up to here only the local model has been touched, so a file that cannot be read leaves the
    // dialog unchanged.
    if (model.ReadHeader() == -1)
        return false;
    model.TemplateFile = fileName;
    // A time-space model plan gives its route too (it keeps it with its items, not its header).
    ReadPlanFileRoute(fileName, model.TimeSpace().HeaderItem());
    // Calendar and period are the user's and outlast the model's. They are read before
    // LoadFromHeader overwrites the fields and m_header, then put back, and the second call shows
    // them. Read any later, they would already be the model's values.
    const QString calendar = Value(m_calendar);
    const TDateTime start = TryStrToDate(m_start->text()).value_or(m_header.StartDate());
    const TDateTime end = TryStrToDate(m_end->text()).value_or(m_header.EndDate());
    LoadFromHeader(&model);
    m_header.SetCalendarFile(calendar);
    m_header.SetStartDate(start);
    m_header.SetEndDate(end);
    LoadFromHeader(nullptr);
    return true;
}

// ---- showing and closing -------------------------------------------------------------------------

void TfrmNewDoc::showEvent(QShowEvent *event)
{
    // The page is chosen first, because the title takes the focus only if the general page is
    // still in front.
    QDialog::showEvent(event);
    if (RoutePageVisible() && m_openOnRoutePage)
        m_pages->setCurrentWidget(m_routePage);
    if (m_pages->currentIndex() == 0)
        m_title->setFocus();
}

void TfrmNewDoc::OnOk()
{
    if (!CheckDateOrder())
        return;
    // A length of 0 counts as "no route entered". The check applies only while the page is
    // offered, otherwise the user would be sent to a hidden tab.
    if (RoutePageVisible() && m_route.Way == 0) {
        m_pages->setCurrentWidget(m_routePage);
        Warn(QStringLiteral("Sie haben ein Zeit-Wege Profil ausgewählt, jedoch keine Wege Informationen eingetragen! "
                            "Bitte tragen Sie die Wege Informationen hier ein."));
        return;
    }
    // An end point still being typed has not reported editingFinished yet, for instance when OK is
    // pressed by shortcut. It is taken over here so that done() stores it.
    WayPointLeft(m_wayEnd, &Route::WayEnd);
    done(mrOk);
}

void TfrmNewDoc::done(int result)
{
    // QDialog::reject also ends in done(), so the fields are stored on "Cancel" and Esc too, and a
    // caller has to look at the result before using the header. Storing comes first, so the header
    // is complete when the dialog reports that it has finished.
    StoreToHeader();
    QDialog::done(result);
}
