#pragma once

#include "document/plan/plan_header.h"
#include "foundation/types.h"

#include <QDialog>

#include <memory>
#include <optional>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QToolButton;
class TKX_BarDocument;
class TKX_CalendarHeaderList;
class TKX_ProfilHeaderList;
class TKX_SettingFileHeaderList;
class TKX_UserSettings;
struct TKX_ProgramFolders;

// The dialog that collects the header of a plan: title, period, calendar, column profile,
// settings file, project leader, comment, active flag, a model plan, and for time-space plans
// the route of the site. It works on a header of its own: a new plan is created from it, and
// the plan properties copy it back into the plan only after Ok, so that Abbrechen leaves the
// plan as it was.
class TfrmNewDoc : public QDialog
{
    Q_OBJECT
public:
    // The modal results.
    enum Result { mrOk = 1, mrCancel = 2 };

    // The route of a time-space plan in its unit of measurement.
    struct Route {
        double WayStart = 0;
        double WayEnd = 0;
        double Way = 0;
        int Measurement = 0; // 0 km, 1 m, 2 miles, 3 feet
    };

    // Sets the defaults (the twelve whole months from the current one, the standard calendar,
    // profile and settings file of the per-user settings, all of the system data folder).
    TfrmNewDoc(const TKX_ProgramFolders &folders, const TKX_UserSettings &userSettings, QWidget *parent = nullptr);
    ~TfrmNewDoc() override;

    // The dialog's own header, which every control is loaded from and stored into.
    TKX_PlanHeader &PlanHeader() { return m_header; }
    // With a header: takes its values (and remembers its plan for the period checks); in any
    // case fills the controls from the dialog's header.
    void LoadFromHeader(const TKX_PlanHeader *header);
    // Writes the controls into the dialog's header (also done whenever the dialog closes).
    void StoreToHeader();
    // The profile of an existing plan cannot be changed: false disables the choice.
    void SetProfileSelectable(bool selectable);
    // The dialog opens on the route page when that page is shown (new plans from a template).
    void SetOpenOnRoutePage(bool open) { m_openOnRoutePage = open; }
    // Warns and puts the header's start back when the period ends before it starts.
    bool CheckDateOrder();
    // Takes title, profile, settings file, leader, comment, active flag and the path from a
    // model plan, keeping the calendar and period chosen; false (nothing changes) when the file
    // holds no plan header. A scheduling database (*.mdb) is taken as the model as it stands.
    bool TakeTemplate(const QString &fileName);

    const Route &RouteData() const { return m_route; }
    bool RoutePageVisible() const;

    // ---- controls ----
    QTabWidget *Pages() const { return m_pages; }
    QPlainTextEdit *TitleEdit() const { return m_title; }
    QComboBox *ProfileBox() const { return m_profile; }
    QLabel *ProfileLabel() const { return m_profileLabel; }
    QComboBox *CalendarBox() const { return m_calendar; }
    QLineEdit *StartEdit() const { return m_start; }
    QLineEdit *EndEdit() const { return m_end; }
    QComboBox *SettingFileBox() const { return m_settingFile; }
    QLineEdit *LeaderEdit() const { return m_leader; }
    QCheckBox *ActiveCheck() const { return m_active; }
    QLineEdit *TemplateEdit() const { return m_template; }
    QPlainTextEdit *CommentEdit() const { return m_comment; }
    QComboBox *MeasurementBox() const { return m_measurement; }
    QDoubleSpinBox *WayStartEdit() const { return m_wayStart; }
    QDoubleSpinBox *WayEndEdit() const { return m_wayEnd; }
    QDoubleSpinBox *WayEdit() const { return m_way; }
    QPushButton *OkButton() const { return m_ok; }
    QPushButton *CancelButton() const { return m_cancel; }

    void done(int result) override;
    void reject() override { done(mrCancel); }

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void BuildForm();
    void FillLists();
    void ProfileChanged();
    void StartDateEdited();
    void EndDateEdited();
    void RefillRoute();
    // The route fields name the chosen unit before their numbers.
    void ShowRouteUnit();
    void WayPointLeft(const QDoubleSpinBox *edit, double Route::*point);
    void WayChanged();
    void ChooseTemplateFile();
    void OnOk();
    // The date typed into an edit once it is complete; none while it is not.
    std::optional<TDateTime> CompleteDate(const QLineEdit *edit) const;
    void ShowDate(QLineEdit *edit, TDateTime date);

    const TKX_ProgramFolders &m_folders;
    const TKX_UserSettings &m_userSettings;
    TKX_PlanHeader m_header;
    // The plan whose properties are shown (for the bars' period); none for a new plan.
    TKX_BarDocument *m_document = nullptr;
    std::unique_ptr<TKX_CalendarHeaderList> m_calendars;
    std::unique_ptr<TKX_ProfilHeaderList> m_profiles;
    std::unique_ptr<TKX_SettingFileHeaderList> m_settingFiles;
    Route m_route;
    bool m_fillingRoute = false;
    bool m_openOnRoutePage = false;

    QTabWidget *m_pages = nullptr;
    QWidget *m_routePage = nullptr;
    QPlainTextEdit *m_title = nullptr;
    QLabel *m_profileLabel = nullptr;
    QComboBox *m_profile = nullptr;
    QComboBox *m_calendar = nullptr;
    QLineEdit *m_start = nullptr;
    QLineEdit *m_end = nullptr;
    QToolButton *m_startToday = nullptr;
    QToolButton *m_endToday = nullptr;
    QComboBox *m_settingFile = nullptr;
    QLineEdit *m_leader = nullptr;
    QCheckBox *m_active = nullptr;
    QLineEdit *m_template = nullptr;
    QToolButton *m_templateButton = nullptr;
    QPlainTextEdit *m_comment = nullptr;
    QComboBox *m_measurement = nullptr;
    QDoubleSpinBox *m_wayStart = nullptr;
    QDoubleSpinBox *m_wayEnd = nullptr;
    QDoubleSpinBox *m_way = nullptr;
    QPushButton *m_ok = nullptr;
    QPushButton *m_cancel = nullptr;
};
