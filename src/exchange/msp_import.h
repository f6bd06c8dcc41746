#pragma once

#include "foundation/types.h"
#include "platform/jet_database.h"

#include <QString>
#include <QStringList>

#include <functional>

class TKX_BarDocument;
class TKX_DayList;
enum class TKX_LinkType : quint8;

// The plan document's link types for LINK_TYPE (start-start for any unknown number).
TKX_LinkType MspLinkTypeOf(qint64 code);
// LINK_LAG (tenths of minutes of eight-hour days) as whole days, each division cut toward zero.
int MspLagDays(qint64 lag);
// The name a file takes from a project name: every character that a file name cannot hold
// (path separators among them) removed.
QString MspCleanFileName(const QString &name);

// The two bars of an imported link as the waiting-time reconciliation sees them.
struct TKX_MspLinkEnds {
    TDateTime PredStart = 0;
    TDateTime PredEnd = 0;
    TDateTime SuccStart = 0;
    TDateTime SuccEnd = 0;
    bool PredMilestone = false;
    bool SuccMilestone = false;
};
// The waiting time an imported link keeps: bounded by the working days the two bars leave
// between them for the link's kind.
int MspReconcileWait(const TKX_DayList &days, TKX_LinkType type, const TKX_MspLinkEnds &ends, int wait);

// The format text of a database that holds no scheduling project: its PROJECT_INFORMATION's
// format id, named, or "Unbekanntes Microsoft Project Format".
QString MspFormatText(const TKX_JetDatabase &db);
// The warning for such a database.
QString MspUnsupportedText(const QString &formatText);

// Reads one project of a database held in memory into the empty plan of a document.
class TKX_MspImport
{
public:
    enum Result { Imported, Cancelled, NoProjects };

    TKX_MspImport(TKX_BarDocument &document, const TKX_JetDatabase &db);

    // The project choice: the lines of the projects and the id preset to the first project's; the
    // handler sets the id, or -1 to cancel.
    std::function<void(int &id, const QStringList &projects)> onMDBProjects;
    std::function<void(int position, int count)> onProgress;

    // NoProjects when the database has no MSP_PROJECTS table (the caller tells the format).
    Result Run();

    // The profile file the plan uses and the calendar file the import saved (bare names).
    QString ProfileFile() const { return m_profileFile; }
    QString CalendarFile() const { return m_calendarFile; }

private:
    void BuildProfileStart(const QString &projectName);
    void BuildPeriod(int projectRow);
    void BuildCalendar(int projectId, const QString &projectName);
    void BuildColumns(int projectId);
    void MatchProfile();
    void BuildTasks(int projectId);
    void BuildLinks(int projectId);

    TKX_BarDocument &m_document;
    const TKX_JetDatabase &m_db;
    QString m_profileFile;
    QString m_calendarFile;
    // The project's profile file was there before the import (and was loaded).
    bool m_profileWasThere = false;
};
