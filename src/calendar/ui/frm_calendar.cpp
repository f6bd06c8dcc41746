/*
 * Shows the calendars of a folder in a tree grouped by country and edits the special days,
 * weekend, working hours and standard mark of the chosen one. LoadCalendarList() fills the tree
 * after construction; a calendar node stores a list index, from which Refresh() sets m_current and
 * fills the widgets. The edit handlers change m_current in memory and then show its state again,
 * while m_busy holds back handlers that such a refill would set off. Saving waits for Apply(),
 * which the Ok button also runs.
 */
#include "calendar/ui/frm_calendar.h"

#include "calendar/calendar_file.h"
#include "calendar/holidays_list.h"
#include "calendar/ui/frm_new_cal.h"
#include "calendar/working_day.h"
#include "foundation/color_table.h"
#include "foundation/date_helpers.h"
#include "foundation/locale_settings.h"
#include "foundation/prompt.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCalendarWidget>
#include <QCheckBox>
#include "foundation/ui/typed_date_edit.h"
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QSpinBox>
#include <QSplitter>
#include <QTabWidget>
#include <QTextCharFormat>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace
{
constexpr int kIndexRole = Qt::UserRole;       // list index of a calendar, -1 for a country
constexpr int kCountryRole = Qt::UserRole + 1; // country code of the node

// The four marking buttons: their code, caption and object name.
struct MarkKind {
    const char *code;
    const char *caption;
    const char *name;
};
// The position in this table is also the button id and the index into m_markButtons.
// ShowFocusedDay() falls back to index 3, so "A" must stay last.
constexpr std::array<MarkKind, 4> kMarkKinds = {{{"F", "Feiertag", "bbActiveHoliday"},
                                                  {"a", "Infotag", "bbPassiveHoliday"},
                                                  {"U", "Urlaub", "bbHoliday"},
                                                  {"A", "Arbeitstag", "bbWorkDay"}}};

// Both name tables run from Monday to Sunday, the same order as the positions that WeekdayAt()
// translates.
constexpr std::array<const char *, 7> kHourEditNames = {"edMontag",     "edDienstag", "edMittwoch", "edDonnerstag",
                                                        "edFreitag",    "edSamstag",  "edSonntag"};
constexpr std::array<const char *, 7> kHourLabelNames = {"lblAZMon", "lblAZDie", "lblAZMit", "lblAZDon",
                                                         "lblAZFre", "lblAZSam", "lblAZSon"};

// Two fixed decimals with the locale's separator: 7.5 becomes "7,50 h" where that is a comma.
QString HoursText(double hours)
{
    return QString::number(hours, 'f', 2).replace(QLatin1Char('.'), LocaleSettings().DecimalSeparator) +
           QStringLiteral(" h");
}

// A 16 x 16 tool picture: a framed square in the colour.
QIcon SwatchIcon(const QColor &color)
{
    QPixmap pixmap(16, 16);
    // A new pixmap has undefined content, so the rim around the square must be cleared explicitly.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setPen(Qt::black);
    painter.setBrush(color);
    // With the one pixel pen a 13 x 13 rectangle covers 14 x 14 pixels, from 1 to 14, which leaves
    // one transparent pixel on each side.
    painter.drawRect(1, 1, 13, 13);
    return QIcon(pixmap);
}

// Apply() puts the calendar folder in place of %1.
const QString kNotWritable = QStringLiteral(
    "Sie verfügen nicht über ausreichende Benutzerrechte im SysData Verzeichnis:\r\n<%1>\r\n\r\nSie benötigen "
    "mindestens [Ändern Rechte] auf Verzeichnisebene.\r\nEs ist hier deshalb nicht möglich Ihre Änderungen zu "
    "speichern !");
} // namespace

// Only prepares the form: the calendars are not read here, so LoadCalendarList() has to run before
// there is anything to edit. m_busy stays set throughout, so that setting the start dates does not
// run the paging code of the date fields.
TfrmCalendar::TfrmCalendar(const TKX_CalendarEditorSetup &setup, QWidget *parent)
    : QDialog(parent), m_setup(setup)
{
    m_busy = true;
    m_list.SetFolder(m_setup.SysDataFolder);
    m_list.SetSelected(m_setup.StandardCalendar);
    // The colours must be loaded before BuildForm(), because the marking buttons take their icons
    // from SpecialDayColor(). The folder is given a trailing slash when it has none.
    m_colors.SetFolder(m_setup.SysDataFolder.endsWith(QLatin1Char('/')) ? m_setup.SysDataFolder
                                                                        : m_setup.SysDataFolder + QLatin1Char('/'));
    m_colors.SetFileName(QStringLiteral("brent.set"));
    m_colors.LoadFromFile();
    BuildForm();
    const QDate today = DateTimeToQDate(Today());
    m_month->setCurrentPage(today.year(), today.month());
    m_dateStart->setDate(today);
    m_dateEnd->setDate(today);
    m_year->setValue(today.year());
    m_pages->setCurrentIndex(0);
    m_busy = false;
}

TfrmCalendar::~TfrmCalendar()
{
    // Closing moves the focus out of a weekday edit, whose handler must not reach the calendars
    // that go with this object: the handlers stop before the members do.
    m_busy = true;
    m_current = nullptr;
    for (QLineEdit *edit : m_hourEdits)
        edit->disconnect(this);
    // Hiding here makes the focus change happen while the members still exist; left to the base
    // class destructor, it would come after they are gone.
    hide();
}

// Turns a row position (0-6, Monday first) into a weekday number (1-7, Sunday first): 0 gives 2, 5
// gives 7 and 6 gives 1. WeekendTicked() holds the reverse mapping, so the two must change
// together.
int TfrmCalendar::WeekdayAt(int position)
{
    // The locale's week begins on Monday: Monday (2) … Saturday (7), then Sunday (1).
    return position == 6 ? 1 : position + 2;
}

// Creates the widgets first and connects most signals at the end, so that filling the lists and
// setting ranges here does not call handlers that rely on widgets not yet created.
void TfrmCalendar::BuildForm()
{
    setObjectName(QStringLiteral("frmCalendar"));
    setWindowTitle(QStringLiteral("Kalender"));
    setProperty("helpContext", 20500);
    auto *outer = new QVBoxLayout(this);
    auto *toolbar = new QToolBar(this);
    m_acNew = toolbar->addAction(QStringLiteral("&Neu"));
    m_acNew->setObjectName(QStringLiteral("acNew"));
    m_acCopy = toolbar->addAction(QStringLiteral("&Kopieren"));
    m_acCopy->setObjectName(QStringLiteral("acCopy"));
    m_acDelete = toolbar->addAction(QStringLiteral("&Löschen"));
    m_acDelete->setObjectName(QStringLiteral("acDelete"));
    outer->addWidget(toolbar);

    auto *splitter = new QSplitter(this);
    m_tree = new QTreeWidget(splitter);
    m_tree->setObjectName(QStringLiteral("dbtlCalendar"));
    m_tree->setHeaderHidden(true);
    m_tree->setMinimumWidth(200);

    auto *right = new QWidget(splitter);
    auto *rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    auto *titleRow = new QHBoxLayout;
    m_title = new QLabel(right);
    m_title->setObjectName(QStringLiteral("tpCalendar"));
    QFont titleFont = m_title->font();
    titleFont.setBold(true);
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.3);
    m_title->setFont(titleFont);
    titleRow->addWidget(m_title, 1);
    m_year = new QSpinBox(right);
    m_year->setObjectName(QStringLiteral("sedYear"));
    m_year->setRange(1900, 2200);
    titleRow->addWidget(m_year);
    rightLayout->addLayout(titleRow);

    m_pages = new QTabWidget(right);
    m_pages->setObjectName(QStringLiteral("pcCalendar"));
    rightLayout->addWidget(m_pages, 1);

    // Page "Kalender".
    auto *calendarPage = new QWidget;
    calendarPage->setObjectName(QStringLiteral("tsCalendar"));
    calendarPage->setProperty("helpContext", 20500);
    auto *calendarLayout = new QVBoxLayout(calendarPage);
    auto *marks = new QHBoxLayout;
    m_markGroup = new QButtonGroup(this);
    m_markGroup->setExclusive(true);
    for (size_t i = 0; i < kMarkKinds.size(); ++i) {
        auto *button = new QToolButton(calendarPage);
        button->setObjectName(QString::fromLatin1(kMarkKinds[i].name));
        button->setText(QString::fromUtf8(kMarkKinds[i].caption));
        button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        button->setIcon(SwatchIcon(TColorToQColor(SpecialDayColor(QString::fromLatin1(kMarkKinds[i].code)))));
        button->setCheckable(true);
        m_markGroup->addButton(button, int(i));
        m_markButtons[i] = button;
        marks->addWidget(button);
        // The lambda needs its own copy of the code, since it runs long after the loop has ended.
        const QString code = QString::fromLatin1(kMarkKinds[i].code);
        connect(button, &QToolButton::clicked, this, [this, code] { Mark(code); });
    }
    marks->addStretch();
    calendarLayout->addLayout(marks);

    auto *range = new QHBoxLayout;
    range->addWidget(new QLabel(QStringLiteral("Auswahl vom"), calendarPage));
    m_dateStart = new TKX_TypedDateEdit(calendarPage);
    m_dateStart->setObjectName(QStringLiteral("dedDateStart"));
    m_dateStart->setCalendarPopup(true);
    m_dateStart->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    range->addWidget(m_dateStart);
    range->addWidget(new QLabel(QStringLiteral("bis"), calendarPage));
    m_dateEnd = new TKX_TypedDateEdit(calendarPage);
    m_dateEnd->setObjectName(QStringLiteral("dedDateEnd"));
    m_dateEnd->setCalendarPopup(true);
    m_dateEnd->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    range->addWidget(m_dateEnd);
    m_note = new QLineEdit(calendarPage);
    m_note->setObjectName(QStringLiteral("beHolidayInfo"));
    m_note->setPlaceholderText(QStringLiteral("Bemerkung"));
    range->addWidget(m_note, 1);
    calendarLayout->addLayout(range);

    auto *weekendRow = new QHBoxLayout;
    m_standard = new QCheckBox(QStringLiteral("Standardkalender"), calendarPage);
    m_standard->setObjectName(QStringLiteral("cedStandardCal"));
    weekendRow->addWidget(m_standard);
    weekendRow->addSpacing(20);
    weekendRow->addWidget(new QLabel(QStringLiteral("Wochenendtage"), calendarPage));
    m_weekend = new QLineEdit(calendarPage);
    m_weekend->setObjectName(QStringLiteral("bedWeekend"));
    m_weekend->setReadOnly(true);
    weekendRow->addWidget(m_weekend, 1);
    m_weekendButton = new QToolButton(calendarPage);
    m_weekendButton->setObjectName(QStringLiteral("bedWeekendButton"));
    m_weekendButton->setText(QStringLiteral("..."));
    weekendRow->addWidget(m_weekendButton);
    calendarLayout->addLayout(weekendRow);

    m_weekendList = new QListWidget(calendarPage);
    m_weekendList->setObjectName(QStringLiteral("pclWeekend"));
    m_weekendList->setFixedHeight(120);
    for (int position = 0; position < 7; ++position) {
        // LongDayNames starts with Sunday at index 0, hence weekday - 1: position 0 is weekday 2
        // and takes the name at index 1.
        auto *item = new QListWidgetItem(LocaleSettings().LongDayNames[size_t(WeekdayAt(position) - 1)], m_weekendList);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
    m_weekendList->hide();
    calendarLayout->addWidget(m_weekendList);

    m_month = new QCalendarWidget(calendarPage);
    m_month->setObjectName(QStringLiteral("calCalendar"));
    m_month->setLocale(QLocale(QLocale::German, QLocale::Germany));
    m_month->setFirstDayOfWeek(Qt::Monday);
    m_month->setGridVisible(true);
    m_month->setVerticalHeaderFormat(QCalendarWidget::ISOWeekNumbers);
    calendarLayout->addWidget(m_month, 1);
    m_pages->addTab(calendarPage, QStringLiteral("Kalender"));

    // Page "Arbeitszeit".
    auto *hoursPage = new QWidget;
    hoursPage->setObjectName(QStringLiteral("tsWorkingHours"));
    hoursPage->setProperty("helpContext", 20510);
    auto *hoursLayout = new QGridLayout(hoursPage);
    hoursLayout->addWidget(new QLabel(QStringLiteral("tägliche Arbeitszeiten"), hoursPage), 0, 1);
    hoursLayout->addWidget(new QLabel(QStringLiteral("Arbeitsstunden"), hoursPage), 0, 2);
    for (int position = 0; position < 7; ++position) {
        const int weekday = WeekdayAt(position);
        hoursLayout->addWidget(new QLabel(LocaleSettings().LongDayNames[size_t(weekday - 1)], hoursPage),
                               position + 1, 0);
        auto *edit = new QLineEdit(hoursPage);
        edit->setObjectName(QString::fromLatin1(kHourEditNames[size_t(position)]));
        hoursLayout->addWidget(edit, position + 1, 1);
        auto *label = new QLabel(hoursPage);
        label->setObjectName(QString::fromLatin1(kHourLabelNames[size_t(position)]));
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        hoursLayout->addWidget(label, position + 1, 2);
        m_hourEdits[size_t(position)] = edit;
        m_hourLabels[size_t(position)] = label;
        // editingFinished comes on Enter or when the focus leaves, so a half-typed time does not
        // reach the calendar. The position is captured by value to tell the seven fields apart.
        connect(edit, &QLineEdit::editingFinished, this, [this, position] { HoursLeft(position); });
    }
    // Row 0 holds the headings and rows 1 to 7 the weekdays, so the weekly sum goes to row 8; the
    // empty row 9 takes up the spare height.
    hoursLayout->addWidget(new QLabel(QStringLiteral("wöchentliche Arbeitszeit"), hoursPage), 8, 0, 1, 2);
    m_weekHours = new QLabel(hoursPage);
    m_weekHours->setObjectName(QStringLiteral("lblAZWoch"));
    m_weekHours->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    hoursLayout->addWidget(m_weekHours, 8, 2);
    hoursLayout->setRowStretch(9, 1);
    hoursLayout->setColumnStretch(1, 1);
    m_pages->addTab(hoursPage, QStringLiteral("Arbeitszeit"));

    splitter->addWidget(m_tree);
    splitter->addWidget(right);
    splitter->setStretchFactor(1, 1);
    outer->addWidget(splitter, 1);

    auto *buttons = new QHBoxLayout;
    m_today = new QPushButton(QStringLiteral("&Heute"), this);
    m_today->setObjectName(QStringLiteral("btnToday"));
    buttons->addWidget(m_today);
    buttons->addStretch();
    m_ok = new QPushButton(QStringLiteral("&Ok"), this);
    m_ok->setObjectName(QStringLiteral("btnOk"));
    m_cancel = new QPushButton(QStringLiteral("Abbrechen"), this);
    m_cancel->setObjectName(QStringLiteral("btnCancel"));
    m_apply = new QPushButton(QStringLiteral("Übernehmen"), this);
    m_apply->setObjectName(QStringLiteral("btnApply"));
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_apply);
    outer->addLayout(buttons);
    // Push buttons in a dialog are auto-default, so Enter in an edit would press one of them.
    // Switched off, Enter just ends the input in the field.
    for (QPushButton *button : {m_ok, m_cancel, m_apply, m_today})
        button->setAutoDefault(false);
    resize(820, 600);

    connect(m_tree, &QTreeWidget::currentItemChanged, this, [this] { Refresh(); });
    // Paging in the month view carries the year over to the spin box. Its signals are blocked so
    // that it does not call setCurrentPage() again from within the page change. The colours are
    // set anew because they cover only the weeks around the month shown.
    connect(m_month, &QCalendarWidget::currentPageChanged, this, [this](int year, int) {
        m_year->blockSignals(true);
        m_year->setValue(year);
        m_year->blockSignals(false);
        ShowDayColors();
    });
    connect(m_year, &QSpinBox::valueChanged, this,
            [this](int year) { m_month->setCurrentPage(year, m_month->monthShown()); });
    // A click chooses one day; with Shift it ends the range that the earlier click began.
    connect(m_month, &QCalendarWidget::clicked, this, [this](const QDate &date) {
        // The start field is the anchor. After a click on the 10th, Shift and the 14th give 10 to
        // 14, and Shift and the 12th then give 10 to 12. Shift and the 5th give 5 to 10, and from
        // then on the 5th is the anchor.
        if (QApplication::keyboardModifiers() & Qt::ShiftModifier)
            SelectRange(std::min(m_dateStart->date(), date), std::max(m_dateStart->date(), date));
        else
            SelectRange(date, date);
    });
    connect(m_month, &QCalendarWidget::selectionChanged, this,
            [this] { ShowFocusedDay(m_month->selectedDate()); });
    connect(m_dateStart, &TKX_TypedDateEdit::dateChanged, this, [this](const QDate &date) {
        // While m_busy is set, SelectRange() or the constructor is filling the field and deals
        // with the month view itself.
        if (!m_busy)
            m_month->setCurrentPage(date.year(), date.month());
    });
    connect(m_dateEnd, &TKX_TypedDateEdit::dateChanged, this, [this](const QDate &date) {
        // A range end far after the month shown brings its month into view.
        const QDate shown(m_month->yearShown(), m_month->monthShown(), 1);
        // With January 2024 shown the limit is 1 July. An end on 15 August lies beyond it, so the
        // page becomes February 2024, six months before August; an end on 1 July leaves the page
        // alone.
        if (!m_busy && date > shown.addMonths(6)) {
            const QDate first = QDate(date.year(), date.month(), 1).addMonths(-6);
            m_month->setCurrentPage(first.year(), first.month());
        }
    });
    // textEdited reports typing only, so the setText() in ShowFocusedDay() is not taken for a new
    // note.
    connect(m_note, &QLineEdit::textEdited, this, [this](const QString &text) { NoteEdited(text); });
    connect(m_weekendButton, &QToolButton::clicked, this, [this] { ToggleWeekendList(); });
    // Refresh() sets the seven ticks one after another, and a changed tick arrives here. Without
    // the test, WeekendTicked() would write a half-filled weekend back to the calendar.
    connect(m_weekendList, &QListWidget::itemChanged, this, [this] {
        if (!m_busy)
            WeekendTicked();
    });
    // clicked, unlike toggled, is not sent by setChecked(), so Refresh() can show the mark without
    // changing the standard calendar.
    connect(m_standard, &QCheckBox::clicked, this, [this](bool checked) { StandardToggled(checked); });
    connect(m_acNew, &QAction::triggered, this, [this] { NewCalendar(false); });
    connect(m_acCopy, &QAction::triggered, this, [this] { NewCalendar(true); });
    connect(m_acDelete, &QAction::triggered, this, [this] { DeleteCalendar(); });
    connect(m_today, &QPushButton::clicked, this, [this] {
        const QDate today = DateTimeToQDate(Today());
        m_month->setCurrentPage(today.year(), today.month());
        SelectRange(today, today);
        m_month->setFocus();
    });
    // Refresh() comes before the focus is set because it decides whether the Monday field is
    // enabled. When Monday is a weekend day, the focus is left where it is.
    connect(m_pages, &QTabWidget::currentChanged, this, [this](int page) {
        m_today->setVisible(page == 0);
        Refresh();
        if (page == 1 && m_hourEdits[0]->isEnabled())
            m_hourEdits[0]->setFocus();
    });
    connect(m_ok, &QPushButton::clicked, this, [this] { Accept(); });
    connect(m_cancel, &QPushButton::clicked, this, &TfrmCalendar::reject);
    connect(m_apply, &QPushButton::clicked, this, [this] { Apply(); });
}

// Picks the colour entry for a code. The comparison is case-sensitive and has to be, as "a" is an
// information day and "A" a working day. "A" and unknown codes give white.
TColor TfrmCalendar::SpecialDayColor(const QString &code) const
{
    const char *key = nullptr;
    if (code == QLatin1String("F"))
        key = "BankHoliday";
    else if (code == QLatin1String("U"))
        key = "Holiday";
    else if (code == QLatin1String("a"))
        key = "InfoDay";
    if (!key)
        return clWhite;
    return TColor(m_colors.FindItem(QStringLiteral("PlnScrColors"), QString::fromLatin1(key)).AsInteger());
}

// Turns weekend digits (1 is Sunday, 7 is Saturday) into a bracketed list of day names. Characters
// outside 1 to 7 and repeated digits are dropped, and no weekend gives "[]".
QString TfrmCalendar::WeekendText(const QString &digits)
{
    if (digits.isEmpty() || digits == QLatin1String("0"))
        return QStringLiteral("[]");
    QList<int> days;
    for (const QChar c : digits)
        if (c >= u'1' && c <= u'7' && !days.contains(c.digitValue()))
            days.append(c.digitValue());
    // Sunday closes the week.
    std::sort(days.begin(), days.end(), [](int a, int b) { return (a == 1 ? 8 : a) < (b == 1 ? 8 : b); });
    QStringList names;
    for (const int day : days)
        names.append(LocaleSettings().LongDayNames[size_t(day - 1)]);
    return QLatin1Char('[') + names.join(QStringLiteral(", ")) + QLatin1Char(']');
}

// Finds a country's top-level node by its code, ignoring case; the first match wins. Null tells
// CreateCalendar() that the country has no node yet.
QTreeWidgetItem *TfrmCalendar::CountryNode(const QString &code) const
{
    for (int i = 0; i < m_tree->topLevelItemCount(); ++i) {
        QTreeWidgetItem *item = m_tree->topLevelItem(i);
        if (item->data(0, kCountryRole).toString().compare(code, Qt::CaseInsensitive) == 0)
            return item;
    }
    return nullptr;
}

// The index must belong to a calendar in m_list, since the result is used without a null check.
// The node keeps the index and not a pointer, so list indexes have to stay the same as long as the
// node exists. Name and country code are read once, here, and must be set beforehand.
QTreeWidgetItem *TfrmCalendar::AddCalendarNode(QTreeWidgetItem *country, int index)
{
    TKX_CalendarFile *calendar = m_list.GetCalendar(index);
    auto *item = new QTreeWidgetItem(country, {calendar->Name()});
    item->setData(0, kIndexRole, index);
    item->setData(0, kCountryRole, calendar->CountryCode());
    QFont font = item->font(0);
    font.setBold(calendar->IsStandard());
    item->setFont(0, font);
    return item;
}

// Reads the folder anew and rebuilds the tree. The result counts country and calendar nodes
// together: two countries with three calendars in all give 5.
int TfrmCalendar::LoadCalendarList()
{
    // From here until the tree is rebuilt, the nodes and m_current no longer match the list.
    // m_busy makes Refresh() return at once if clearing or filling the tree changes the current
    // node.
    m_busy = true;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_list.Clear();
    m_list.ScanFolder();
    m_tree->clear();
    int records = 0;
    QTreeWidgetItem *country = nullptr;
    QTreeWidgetItem *standard = nullptr;
    QTreeWidgetItem *context = nullptr;
    QString lastCountry;
    // -1 equals no loop index, so without a context calendar the focus goes to the standard
    // calendar.
    const int contextIndex = m_setup.ContextCalendar.isEmpty() ? -1 : m_list.IndexOfFile(m_setup.ContextCalendar);
    for (int i = 0; i < m_list.Count(); ++i) {
        TKX_CalendarFile *calendar = m_list.GetCalendar(i);
        // A new country node starts whenever the name differs from the previous calendar's. This
        // gives one node per country only as long as the list keeps the calendars of a country
        // next to each other.
        if (!country || calendar->Country() != lastCountry) {
            lastCountry = calendar->Country();
            country = new QTreeWidgetItem(m_tree, {calendar->Country()});
            country->setData(0, kIndexRole, -1);
            country->setData(0, kCountryRole, calendar->CountryCode());
            if (!calendar->Flag().isNull())
                country->setIcon(0, QIcon(QPixmap::fromImage(calendar->Flag())));
            ++records;
        }
        QTreeWidgetItem *item = AddCalendarNode(country, i);
        ++records;
        if (calendar->IsStandard())
            standard = item;
        if (i == contextIndex)
            context = item;
    }
    m_tree->expandAll();
    QApplication::restoreOverrideCursor();
    m_busy = false;
    // The context calendar takes precedence over the standard one. m_busy must be off by now, as
    // the node change is meant to reach Refresh().
    if (QTreeWidgetItem *focus = context ? context : standard)
        m_tree->setCurrentItem(focus);
    // Called directly as well, for the case that no node was chosen and no signal came; m_current
    // and the widgets must follow the new list even then.
    Refresh();
    return records;
}

// Makes the calendar with this list index the current node, which updates the form through the
// tree's signal. False when no node carries the index, as after DeleteCalendar() has removed it.
bool TfrmCalendar::FocusCalendar(int index)
{
    for (int i = 0; i < m_tree->topLevelItemCount(); ++i) {
        QTreeWidgetItem *country = m_tree->topLevelItem(i);
        for (int c = 0; c < country->childCount(); ++c)
            if (country->child(c)->data(0, kIndexRole).toInt() == index) {
                m_tree->setCurrentItem(country->child(c));
                return true;
            }
    }
    return false;
}

// Brings the whole form in line with the current tree node. m_current is set here, so code that
// changes the current node relies on this method, directly or through the tree's signal.
void TfrmCalendar::Refresh()
{
    if (m_busy)
        return;
    QTreeWidgetItem *item = m_tree->currentItem();
    // Country nodes carry -1, and a missing node is treated alike. Whenever GetCalendar() yields
    // null, the form is shown disabled.
    const int index = item ? item->data(0, kIndexRole).toInt() : -1;
    m_current = m_list.GetCalendar(index);
    m_title->setText(item ? item->text(0) : QString());
    const bool has = m_current != nullptr;
    for (QWidget *widget : std::initializer_list<QWidget *>{m_month, m_weekend, m_weekendButton, m_standard, m_year,
                                                             m_pages, m_dateStart, m_dateEnd, m_note})
        widget->setEnabled(has);
    for (QToolButton *button : m_markButtons)
        button->setEnabled(has);
    const bool writable = m_setup.Writable;
    // A new calendar needs only write permission; deleting and copying also need a chosen
    // calendar.
    m_acNew->setEnabled(writable);
    m_acDelete->setEnabled(has && writable);
    m_acCopy->setEnabled(has && writable);
    if (!has) {
        ShowDayColors();
        return;
    }
    // The changes below would otherwise come back as edits: a tick through itemChanged, and an
    // hours field that is disabled while it has the focus through editingFinished. WeekendTicked()
    // and HoursLeft() must not run on half-filled widgets.
    m_busy = true;
    // A weekend value of 0 means no weekend days and becomes an empty string, shown as "[]".
    const QString digits = m_current->Weekend() > 0 ? QString::number(m_current->Weekend()) : QString();
    m_weekend->setText(WeekendText(digits));
    for (int position = 0; position < 7; ++position)
        m_weekendList->item(position)->setCheckState(WeekendHasDay(m_current->Weekend(), WeekdayAt(position))
                                                         ? Qt::Checked
                                                         : Qt::Unchecked);
    m_standard->setChecked(m_current->IsStandard());
    double week = 0;
    for (int position = 0; position < 7; ++position) {
        const int weekday = WeekdayAt(position);
        TKX_WorkingDay *day = m_current->WorkingDay(weekday);
        m_hourEdits[size_t(position)]->setText(day ? WorkingTimesText(*day) : QString());
        // Working times can be typed only for days outside the weekend, so a change of the weekend
        // has to pass through here.
        m_hourEdits[size_t(position)]->setEnabled(!WeekendHasDay(m_current->Weekend(), weekday));
        // A weekday without a TKX_WorkingDay shows an empty field and adds 0 hours to the weekly
        // sum.
        const double hours = day ? day->WorkHours() : 0.0;
        week += hours;
        m_hourLabels[size_t(position)]->setText(HoursText(hours));
    }
    m_weekHours->setText(HoursText(week));
    m_busy = false;
    ShowDayColors();
}

// Formats the month view from m_current. Without a calendar it still resets the weekday and day
// formats, so that no colours of the previous calendar remain.
void TfrmCalendar::ShowDayColors()
{
    // The weekend in grey letters, the special days of the weeks shown in their colours.
    QTextCharFormat workday;
    QTextCharFormat weekend;
    weekend.setForeground(QColor(128, 128, 128));
    for (int weekday = 1; weekday <= 7; ++weekday) {
        // Qt counts Monday as 1 and Sunday as 7, the calendar Sunday as 1 and Saturday as 7:
        // weekday 1 becomes 7 and weekday 2 becomes 1.
        const auto qtDay = Qt::DayOfWeek(weekday == 1 ? 7 : weekday - 1);
        const bool off = m_current && WeekendHasDay(m_current->Weekend(), weekday);
        m_month->setWeekdayTextFormat(qtDay, off ? weekend : workday);
    }
    // A null date clears the formats of all days. Without this, a day whose mark was removed would
    // keep its colour, since days with code "A" are skipped below.
    m_month->setDateTextFormat(QDate(), QTextCharFormat());
    if (!m_current)
        return;
    const QDate first(m_month->yearShown(), m_month->monthShown(), 1);
    // The grid also shows days of the neighbouring months, so the range is wider than the month:
    // for March 2024 it runs from 23 February to 15 April.
    for (QDate day = first.addDays(-7); day <= first.addMonths(1).addDays(14); day = day.addDays(1)) {
        const QString code = m_current->Holidays().CodeOfDate(QDateToDateTime(day));
        if (code == QLatin1String("A"))
            continue;
        QTextCharFormat format;
        format.setBackground(TColorToQColor(SpecialDayColor(code)));
        const QString note = m_current->Holidays().TextOfDate(QDateToDateTime(day));
        if (!note.isEmpty())
            format.setToolTip(note);
        m_month->setDateTextFormat(day, format);
    }
}

// Sets both date fields and moves the focus to the first day. Callers pass the dates in order;
// nothing is swapped here.
void TfrmCalendar::SelectRange(const QDate &from, const QDate &to)
{
    // The old value is put back instead of false, so a caller that had already set m_busy keeps
    // its protection.
    const bool busy = m_busy;
    m_busy = true;
    m_dateStart->setDate(from);
    m_dateEnd->setDate(to);
    m_busy = busy;
    m_month->setSelectedDate(from);
    // setSelectedDate() sends no signal when the date was already selected, so the day is shown
    // explicitly; its kind or note may have changed.
    ShowFocusedDay(from);
}

// Shows the kind and note of one day. It also drops the pending note, so that text typed for one
// day is not used when another one is marked.
void TfrmCalendar::ShowFocusedDay(const QDate &date)
{
    if (!m_current)
        return;
    const QString code = m_current->Holidays().CodeOfDate(QDateToDateTime(date));
    // Index 3 is the working day button. It remains chosen for "A" and for a code missing from the
    // table.
    int button = 3;
    for (size_t i = 0; i < kMarkKinds.size(); ++i)
        if (code == QLatin1String(kMarkKinds[i].code))
            button = int(i);
    m_markButtons[size_t(button)]->setChecked(true);
    // Tells NoteEdited() that the text comes from the calendar and is no input.
    m_showingDay = true;
    m_note->setText(m_current->Holidays().TextOfDate(QDateToDateTime(date)));
    m_showingDay = false;
    m_pendingNote.clear();
}

TDateTime TfrmCalendar::RangeStart() const
{
    return QDateToDateTime(m_dateStart->date());
}

// The two date fields are independent of each other, so a typed end may lie before RangeStart().
// It is passed on unchanged.
TDateTime TfrmCalendar::RangeEnd() const
{
    return QDateToDateTime(m_dateEnd->date());
}

// Gives the days of the range the code of the button pressed, then shows the first day again. That
// last step matters because the click has already checked the button, while the day may have kept
// its old kind, such as a bank holiday in a longer range.
void TfrmCalendar::Mark(const QString &code)
{
    if (!m_current)
        return;
    const TDateTime from = RangeStart();
    const TDateTime to = RangeEnd();
    // The message does not stop the action: the call below still removes the other marks in the
    // range and keeps the bank holidays. A single day raises no message, as its bank holiday is
    // really removed.
    if (code == QLatin1String("A") && to > from && m_current->Holidays().CodeOfDate(from) == QLatin1String("F"))
        CurrentPrompt().Tell(pkInformation,
                             QStringLiteral("Feiertage können nur einzeln (Tag für Tag) gelöscht werden !"));
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The note is the text typed since a day was last shown, not whatever the field displays. "A"
    // removes entries and therefore takes no note.
    m_current->Holidays().SetDayKindRange(code, code == QLatin1String("A") ? QString() : m_pendingNote, from, to);
    QApplication::restoreOverrideCursor();
    m_pendingNote.clear();
    ShowDayColors();
    ShowFocusedDay(m_dateStart->date());
}

// Runs on every keystroke. If the first day is marked, the text goes to the calendar at once; if
// it is a working day, there is no entry to hold it, and it waits in m_pendingNote until Mark()
// uses it.
void TfrmCalendar::NoteEdited(const QString &text)
{
    if (!m_current || m_showingDay)
        return;
    m_pendingNote = text;
    // The range keeps the kind of its first day and takes the note.
    const QString code = m_current->Holidays().CodeOfDate(RangeStart());
    // The first day's kind goes to the whole range: when the 24th is "U", typing a note for 24 to
    // 26 marks the 25th and 26th as "U" too, except for days with an "A" entry.
    if (code != QLatin1String("A"))
        m_current->Holidays().SetDayKindRange(code, text, RangeStart(), RangeEnd());
    // The notes are also the tooltips of the days, so they are renewed together with the colours.
    ShowDayColors();
}

void TfrmCalendar::ToggleWeekendList()
{
    m_weekendList->setVisible(!m_weekendList->isVisible());
    if (m_weekendList->isVisible())
        m_weekendList->setFocus();
    else
        m_weekend->setFocus();
}

// Collects the ticked days into the calendar's weekend number. Saturday and Sunday give "17",
// stored as 17; no tick gives 0. The order of the digits does not matter to WeekendText().
void TfrmCalendar::WeekendTicked()
{
    if (!m_current)
        return;
    // The digits in weekday order, Sunday (1) first.
    QString digits;
    for (int weekday = 1; weekday <= 7; ++weekday) {
        // Reverse of WeekdayAt(): Monday (2) is at position 0, Saturday (7) at 5 and Sunday (1) at
        // 6.
        const int position = weekday == 1 ? 6 : weekday - 2;
        if (m_weekendList->item(position)->checkState() == Qt::Checked)
            digits += QString::number(weekday);
    }
    m_weekend->setText(WeekendText(digits));
    m_current->SetWeekend(digits.isEmpty() ? 0 : digits.toInt());
    // The weekend also decides which hours fields are enabled and which weekday columns are grey.
    Refresh();
}

// Hands the typed times to the weekday. Refresh() then reads the text back from the calendar, so
// the field shows what was stored and not necessarily what was typed, and the sums follow.
void TfrmCalendar::HoursLeft(int position)
{
    if (!m_current || m_busy)
        return;
    if (TKX_WorkingDay *day = m_current->WorkingDay(WeekdayAt(position)))
        day->SetWorkingTimes(m_hourEdits[size_t(position)]->text());
    Refresh();
}

void TfrmCalendar::StandardToggled(bool checked)
{
    if (!m_current)
        return;
    // The click has already removed the tick, so it is put back; setChecked() does not send
    // clicked, and this handler is not called again.
    if (!checked) {
        // There is always a standard calendar.
        m_standard->setChecked(true);
        return;
    }
    m_list.SetSelected(m_current->FileName());
    UpdateStandardFont();
}

// The bold type is set when a node is created. When the standard calendar changes, both the old
// and the new one need an update, so the tree is gone through as a whole.
void TfrmCalendar::UpdateStandardFont()
{
    for (int i = 0; i < m_tree->topLevelItemCount(); ++i) {
        QTreeWidgetItem *country = m_tree->topLevelItem(i);
        for (int c = 0; c < country->childCount(); ++c) {
            QTreeWidgetItem *item = country->child(c);
            const TKX_CalendarFile *calendar = m_list.GetCalendar(item->data(0, kIndexRole).toInt());
            QFont font = item->font(0);
            font.setBold(calendar && calendar->IsStandard());
            item->setFont(0, font);
        }
    }
}

void TfrmCalendar::NewCalendar(bool copy)
{
    if (copy && !m_current)
        return;
    const QString caption = copy ? QStringLiteral("Kalender <%1> kopieren").arg(m_current->Name())
                                 : QStringLiteral("Neuen Kalender erzeugen");
    QTreeWidgetItem *item = m_tree->currentItem();
    // Country and calendar nodes both carry the country code, so the dialog gets a preset
    // whichever kind of node is current.
    const QString preset = item ? item->data(0, kCountryRole).toString() : QString();
    TfrmNewCal dialog(caption, m_list.Countries(), preset, copy, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    CreateCalendar(dialog.CountryCode(), dialog.CalendarName(), copy);
}

// Adds a calendar to the list and the tree without asking the user. For a copy, name, country and
// folder are set after Assign(), so they replace whatever it took over from the source.
void TfrmCalendar::CreateCalendar(const QString &countryCode, const QString &name, bool copy)
{
    auto calendar = std::make_unique<TKX_CalendarFile>();
    if (copy && m_current)
        calendar->Assign(*m_current);
    else
        calendar->SetWeekend(71);
    // The list takes over ownership and std::move leaves the unique_ptr empty, so the plain
    // pointer has to be fetched first.
    TKX_CalendarFile *created = calendar.get();
    const int index = m_list.Add(std::move(calendar));
    // Only the folder is known at this point; the calendar gets its real file name when it is
    // saved.
    created->SetFileName(m_list.Folder());
    // A node already in the tree comes first, and its text becomes the country name. A node is
    // created from the country list only if there is none.
    QTreeWidgetItem *country = CountryNode(countryCode);
    const TKX_Country *known = m_list.Countries().FindByCode(countryCode);
    if (!country && known) {
        country = new QTreeWidgetItem(m_tree, {known->Name});
        country->setData(0, kIndexRole, -1);
        country->setData(0, kCountryRole, known->Code);
        if (!known->Flag.isNull())
            country->setIcon(0, QIcon(QPixmap::fromImage(known->Flag)));
    }
    created->SetName(name);
    if (country) {
        created->SetCountry(country->text(0));
        created->SetCountryCode(country->data(0, kCountryRole).toString());
    } else {
        created->SetCountryCode(countryCode);
    }
    created->Changed();
    if (!country) {
        // A code neither the tree nor the country list knows still gets a node of its own.
        country = new QTreeWidgetItem(m_tree, {countryCode});
        country->setData(0, kIndexRole, -1);
        country->setData(0, kCountryRole, countryCode);
    }
    // Comes after the name and country are set, since the node copies both. Making it current then
    // lets Refresh() switch m_current to the new calendar.
    QTreeWidgetItem *node = AddCalendarNode(country, index);
    country->setExpanded(true);
    m_tree->setCurrentItem(node);
}

// Marks the calendar for deletion in the list and takes its node out of the tree. The other nodes
// are not renumbered, so their stored indexes must still fit the list afterwards.
void TfrmCalendar::DeleteCalendar()
{
    QTreeWidgetItem *item = m_tree->currentItem();
    if (!m_current || !item)
        return;
    if (CurrentPrompt().Ask(pkConfirmation,
                            QStringLiteral("Wollen Sie den Kalender <%1> wirklich löschen?").arg(m_current->Name()),
                            pbYes | pbNo, prNo) != prYes)
        return;
    m_list.ToggleDelete(item->data(0, kIndexRole).toInt());
    // The parent has to be fetched before the node is deleted. A country left without calendars
    // loses its node too.
    QTreeWidgetItem *country = item->parent();
    delete item;
    if (country && country->childCount() == 0)
        delete country;
    Refresh();
}

// Saves all calendars and then stores the standard calendar. True only when both steps succeeded;
// a read-only setup gives a warning and false before anything is saved.
bool TfrmCalendar::Apply()
{
    if (!m_setup.Writable) {
        CurrentPrompt().Ask(pkWarning, kNotWritable.arg(QDir::toNativeSeparators(m_list.Folder())), pbOK, prOK);
        return false;
    }
    // Remembered before SaveAll(), because a saved calendar no longer counts as modified.
    // Calendars that are deleted or removed are left out.
    std::vector<int> modified;
    for (int i = 0; i < m_list.Count(); ++i)
        if (m_list.GetCalendar(i)->IsModified() && !m_list.IsMarkedForDeletion(i) && !m_list.IsRemoved(i))
            modified.push_back(i);
    QStringList errors;
    const bool saved = m_list.SaveAll(&errors);
    // A calendar that was modified before and is not any more has been saved. It is recorded even
    // if another one failed, and only once, however often Apply() runs.
    for (const int i : modified) {
        const TKX_CalendarFile *calendar = m_list.GetCalendar(i);
        if (!calendar->IsModified() && !m_savedFiles.contains(calendar->FileName(), Qt::CaseInsensitive))
            m_savedFiles.append(calendar->FileName());
    }
    bool ok = saved;
    if (!saved)
        CurrentPrompt().Ask(pkError,
                            QStringLiteral("Die Kalender konnten nicht gespeichert werden:\r\n") +
                                errors.join(QStringLiteral("\r\n")),
                            pbOK, prOK);
    // The standard calendar is kept by its file name, which a new calendar has after its save.
    QString standard;
    for (int i = 0; i < m_list.Count(); ++i)
        if (m_list.GetCalendar(i)->IsStandard() && !m_list.IsMarkedForDeletion(i) && !m_list.IsRemoved(i))
            standard = QFileInfo(m_list.GetCalendar(i)->FileName()).fileName();
    // StoreStandard is an optional callback that receives the bare file name without its folder.
    // It also runs after a failed save, and its own failure makes the result false.
    if (!standard.isEmpty() && m_setup.StoreStandard) {
        QString error;
        if (!m_setup.StoreStandard(standard, &error)) {
            ok = false;
            CurrentPrompt().Ask(pkError, error, pbOK, prOK);
        }
    }
    return ok;
}

void TfrmCalendar::Accept()
{
    // Not writable: the warning, and the dialog closes all the same. A save that failed keeps
    // the dialog open, so that the edits are not lost.
    if (Apply() || !m_setup.Writable)
        accept();
}

// Handles the cancel button as well as Escape and closing the window, which QDialog also routes
// here. With unsaved changes, anything but a confirmed discard keeps the dialog open.
void TfrmCalendar::reject()
{
    const int modified = m_list.ModifiedCount();
    // The question offers OK and No, so agreement comes back as prOK and not as prYes.
    if (modified > 0 &&
        CurrentPrompt().Ask(pkConfirmation,
                            QStringLiteral("Sie haben %1 Kalender geändert.\r\nWollen Sie diese Änderungen verwerfen?")
                                .arg(modified),
                            pbOK | pbNo, prNo) != prOK)
        return;
    QDialog::reject();
}
