#pragma once

#include "foundation/types.h"

#include <QString>

#include <array>
#include <memory>

class TKX_BarDocument;
class TKX_TSCalendarHeader;
class TKX_WorkingDay;

// What CheckFileType recognises a file as.
enum TKX_PlanFileKind : quint8 {
    pfkPlan10 = 0,
    pfkUnknown = 1,
    pfkClipboard30 = 2,
    pfkPlan20 = 3,
    pfkPlan30 = 4,
    pfkOlderLine2 = 5, // schedule of the older product line, version 2
    pfkOlderLine3 = 6,
    pfkUndo30 = 7,
};

// The head data of one plan (title, project frame, calendar, profile, setting file, project
// leader, comment, password, version) apart from its bars. It recognises the type of a file
// from its first lines and reads the [Projektkopf] section of a plan file without loading the
// plan. A header attached to a document keeps the document's head values in step: its setters
// pass their values to the document unless Loading is set (the guard against the echo).
class TKX_PlanHeader
{
public:
    TKX_PlanHeader();
    ~TKX_PlanHeader();
    TKX_PlanHeader(const TKX_PlanHeader &) = delete;
    TKX_PlanHeader &operator=(const TKX_PlanHeader &) = delete;

    // While set, the setters do not pass values to the document.
    bool Loading = false;

    TKX_BarDocument *Document() const { return m_document; }
    // Called by the document when it attaches or detaches the header.
    void SetDocument(TKX_BarDocument *document) { m_document = document; }

    // ---- properties -------------------------------------------------------------------------
    QString FileName() const { return m_fileName; }
    // An empty name becomes the first free "NONAME.KVD", "NONAME1.KVD", ... of the data folder.
    void SetFileName(const QString &name);
    QString Title() const { return m_title; }
    void SetTitle(const QString &title);
    TDateTime StartDate() const { return m_startDate; }
    void SetStartDate(TDateTime date);
    TDateTime EndDate() const { return m_endDate; }
    void SetEndDate(TDateTime date);
    QString CalendarFile() const { return m_calendarFile; }
    // Exchanges the document's calendar keeping the bar durations.
    void SetCalendarFile(const QString &fileName);
    QString ProfileFile() const { return m_profileFile; }
    void SetProfileFile(const QString &fileName);
    QString ProfileName() const { return m_profileName; }
    void SetProfileName(const QString &name);
    QString SettingFile() const { return m_settingFile; }
    void SetSettingFile(const QString &fileName);
    QString ProjectLeader() const { return m_projectLeader; }
    void SetProjectLeader(const QString &leader);
    QString Comment() const { return m_comment; }
    void SetComment(const QString &comment);
    bool ProjectActive() const { return m_projectActive; }
    void SetProjectActive(bool active);
    QString SaveShortDateFormat = QStringLiteral("dd.mm.yyyy");
    // The file had no end date (ReadHeader).
    bool WithoutEndDate = false;
    // The model plan a new plan is filled from; empty for none. Not part of the plan file.
    QString TemplateFile;
    // With a scheduling database as model: the project read from it; empty asks the user.
    QString TemplateProject;

    // ---- further state ----------------------------------------------------------------------
    // Folder of the plan's side files (with or without a trailing delimiter).
    QString DataFolder;
    QString ProductText() const { return m_productText; }
    QString VersionText() const { return m_versionText; }
    // Stores the version and passes it to the document unless loading.
    void SetVersionText(const QString &text);
    int ActiveLayerIndex = 0;
    // The password in readable form.
    QString Password() const { return m_password; }
    void SetPassword(const QString &text);
    // The file carried a READONLY=1 line.
    bool ReadOnlyMark = false;
    QString FurtherText;
    // The working time of weekday 1 (Sunday) ... 7 as the plan keeps it.
    TKX_WorkingDay &WorkingDay(int weekday) const;
    // The plan file read last carried working times of its own (they win over the calendar's).
    bool OwnWorkingTimes = false;
    int ChangeCount() const { return m_changeCount; }
    void Changed() { ++m_changeCount; }
    // The time-space diagram's settings kept with the plan, with the project item that holds
    // the route (way range and unit) of a time-space plan.
    TKX_TSCalendarHeader &TimeSpace() const { return *m_timeSpace; }

    // ---- files ------------------------------------------------------------------------------
    // Recognises the type of a file from its first lines (TKX_PlanFileKind).
    int CheckFileType(const QString &fileName);
    // Reads the [Projektkopf] section of the file FileName; -1 when the file is missing or no
    // plan or undo file, else the result of opening it (0 on success).
    int ReadHeader();
    // Copies the head values of another header through the setters.
    void GetPropFrom(const TKX_PlanHeader &other);

    // The text before / after the first "=" of a line; empty when there is none.
    static QString KeyOfLine(const QString &line);
    static QString ValueOfLine(const QString &line);

    // Web address named in the message about a newer file format.
    static constexpr const char *kUpdateAddress = "www.brentwick.de";

private:
    // The plan's dates go to the time-space route item of the header and of the plan.
    void PassDatesToRoute();
    void PushWorkingTimesFromCalendar();

    TKX_BarDocument *m_document = nullptr;
    QString m_fileName;
    QString m_title;
    TDateTime m_startDate = 0;
    TDateTime m_endDate = 0;
    QString m_calendarFile;
    QString m_profileFile;
    QString m_profileName;
    QString m_settingFile;
    QString m_projectLeader;
    QString m_comment;
    bool m_projectActive = false;
    QString m_productText;
    QString m_versionText;
    QString m_password;
    std::array<std::unique_ptr<TKX_WorkingDay>, 7> m_workingDays;
    int m_changeCount = 0;
    std::unique_ptr<TKX_TSCalendarHeader> m_timeSpace;
};
