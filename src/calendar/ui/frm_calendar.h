#pragma once

#include "calendar/calendar_list.h"
#include "foundation/app_settings.h"
#include "foundation/types.h"

#include <QDialog>
#include <QStringList>

#include <array>
#include <functional>

class QAction;
class QButtonGroup;
class QCalendarWidget;
class QCheckBox;
class TKX_TypedDateEdit;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class TKX_CalendarFile;

// What the calendar editor starts from.
struct TKX_CalendarEditorSetup {
    // The system data folder, where the calendars, country.cnt and brent.set lie.
    QString SysDataFolder;
    // The standard calendar of the user's settings ([Standard] Kalender, a file name).
    QString StandardCalendar;
    // The full calendar file name of the active plan; empty without a plan.
    QString ContextCalendar;
    // Whether the system data folder may be written.
    bool Writable = true;
    // Stores the standard calendar's file name in the user's settings and writes them; false
    // when that failed (the editor then says so).
    std::function<bool(const QString &fileName, QString *error)> StoreStandard;
};

// The calendar editor: every calendar of the system data folder in a tree by country, the
// special days of the current one in a month view, its weekend and its working hours per
// weekday, the standard calendar, and new, copied and deleted calendars. Edits stay in memory
// until "Übernehmen" or Ok write them.
class TfrmCalendar : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmCalendar(const TKX_CalendarEditorSetup &setup, QWidget *parent = nullptr);
    ~TfrmCalendar() override;

    // Fills the tree from the folder; the number of tree entries (countries and calendars).
    int LoadCalendarList();
    // "[Samstag, Sonntag]" for the weekend digits "71": the long day names of the digits in
    // weekday order with Sunday last; "[]" for none.
    static QString WeekendText(const QString &digits);
    // The colour of a special-day code on screen: bank holiday "F", holiday "U", information
    // day "a" from the settings profile, white for any other code.
    TColor SpecialDayColor(const QString &code) const;
    // A new calendar (a copy of the current one when copy is set) in the country with that code,
    // under that name; it becomes the current one.
    void CreateCalendar(const QString &countryCode, const QString &name, bool copy);

    // "Übernehmen": writes the changed calendars and the standard calendar. False when nothing
    // could be written (folder not writable) or a file failed; the user was told.
    bool Apply();

    TKX_CalendarList &Calendars() { return m_list; }
    // The calendar of the focused tree entry; null for a country or none.
    TKX_CalendarFile *CurrentCalendar() const { return m_current; }
    // Full file names of the calendars written while the editor was open.
    const QStringList &SavedFiles() const { return m_savedFiles; }

    // Focuses the tree entry of the calendar at that list index; false when there is none.
    bool FocusCalendar(int index);
    // Sets the range "Auswahl vom" ... "bis" as a mouse selection in the month view does.
    void SelectRange(const QDate &from, const QDate &to);

    // The controls, named as the form names them.
    QTreeWidget *Tree() const { return m_tree; }
    QCalendarWidget *MonthView() const { return m_month; }
    TKX_TypedDateEdit *DateStart() const { return m_dateStart; }
    TKX_TypedDateEdit *DateEnd() const { return m_dateEnd; }
    QLineEdit *HolidayInfo() const { return m_note; }
    QToolButton *MarkButton(int index) const { return m_markButtons[size_t(index)]; }
    QCheckBox *StandardBox() const { return m_standard; }
    QLineEdit *WeekendEdit() const { return m_weekend; }
    QToolButton *WeekendButton() const { return m_weekendButton; }
    QListWidget *WeekendList() const { return m_weekendList; }
    QLineEdit *HoursEdit(int position) const { return m_hourEdits[size_t(position)]; }
    QLabel *HoursLabel(int position) const { return m_hourLabels[size_t(position)]; }
    QLabel *WeekHoursLabel() const { return m_weekHours; }
    QTabWidget *Pages() const { return m_pages; }
    QSpinBox *YearSpin() const { return m_year; }
    QAction *NewAction() const { return m_acNew; }
    QAction *CopyAction() const { return m_acCopy; }
    QAction *DeleteAction() const { return m_acDelete; }
    QPushButton *OkButton() const { return m_ok; }
    QPushButton *CancelButton() const { return m_cancel; }
    QPushButton *ApplyButton() const { return m_apply; }
    QPushButton *TodayButton() const { return m_today; }

    // The weekday (1 = Sunday … 7 = Saturday) of a position of the weekday edits and the
    // weekend list, which begin with the locale's first day of the week (Monday).
    static int WeekdayAt(int position);

    void reject() override;

private:
    void BuildForm();
    void Refresh();
    void ShowDayColors();
    void ShowFocusedDay(const QDate &date);
    void Mark(const QString &code);
    void NoteEdited(const QString &text);
    void WeekendTicked();
    void ToggleWeekendList();
    void HoursLeft(int position);
    void StandardToggled(bool checked);
    void NewCalendar(bool copy);
    void DeleteCalendar();
    void UpdateStandardFont();
    void Accept();
    TDateTime RangeStart() const;
    TDateTime RangeEnd() const;
    QTreeWidgetItem *CountryNode(const QString &code) const;
    QTreeWidgetItem *AddCalendarNode(QTreeWidgetItem *country, int index);

    TKX_CalendarEditorSetup m_setup;
    TKX_CalendarList m_list;
    TKX_AppSettings m_colors;
    TKX_CalendarFile *m_current = nullptr;
    QString m_pendingNote;
    QStringList m_savedFiles;
    bool m_busy = false;
    bool m_showingDay = false;

    QTreeWidget *m_tree = nullptr;
    QLabel *m_title = nullptr;
    QSpinBox *m_year = nullptr;
    QTabWidget *m_pages = nullptr;
    std::array<QToolButton *, 4> m_markButtons{};
    QButtonGroup *m_markGroup = nullptr;
    TKX_TypedDateEdit *m_dateStart = nullptr;
    TKX_TypedDateEdit *m_dateEnd = nullptr;
    QLineEdit *m_note = nullptr;
    QCheckBox *m_standard = nullptr;
    QLineEdit *m_weekend = nullptr;
    QToolButton *m_weekendButton = nullptr;
    QListWidget *m_weekendList = nullptr;
    QCalendarWidget *m_month = nullptr;
    std::array<QLineEdit *, 7> m_hourEdits{};
    std::array<QLabel *, 7> m_hourLabels{};
    QLabel *m_weekHours = nullptr;
    QAction *m_acNew = nullptr;
    QAction *m_acDelete = nullptr;
    QAction *m_acCopy = nullptr;
    QPushButton *m_ok = nullptr;
    QPushButton *m_cancel = nullptr;
    QPushButton *m_apply = nullptr;
    QPushButton *m_today = nullptr;
};
