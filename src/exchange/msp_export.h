#pragma once

#include "foundation/brush_style.h"
#include "foundation/types.h"
#include "platform/jet_database.h"

#include <QStringList>

#include <array>
#include <functional>
#include <unordered_map>

class TKX_BarDocument;
class TKX_BarNode;
enum class TKX_LinkType : quint8;

// What the owner answers when a plan is exported into a database that exists already.
enum TKX_OverType : int { otReplaceFile = 0, otOverwriteProject = 1, otNewProject = 2 };

// The custom field ids of Microsoft Project that the profile columns take, by data type: the
// first id of a type's range (0 when the type has none) and the id after one (0 when the range
// ends there).
int MspFirstFieldId(int dataType);
int MspNextFieldId(int dataType, int id);

// The sixteen colours kx_color indexes, and the index of the nearest one (least squared RGB
// distance; the first wins ties) among the first lastIndex + 1 entries.
const std::array<TColor, 16> &MspPalette();
int NearestColorIndex(const std::array<TColor, 16> &palette, int lastIndex, TColor color);
// kx_brush of a bar's brush, and LINK_TYPE of a link type.
int MspBrushCode(TKX_BrushStyle style);
int MspLinkTypeCode(TKX_LinkType type);

// One line per project record: PROJ_ID;PROJ_NAME;PROJ_LAST_SAVED as short date;PROJ_PROP_AUTHOR.
QStringList MspProjectList(const TKX_JetDatabase &db);

// Writes a plan as one project into a database held in memory (its tables must be complete,
// see MspCompleteSchema). Nothing of the plan is changed but the profile columns' field ids.
class TKX_MspExport
{
public:
    TKX_MspExport(TKX_BarDocument &document, TKX_JetDatabase &db);

    // Progress while the rows are written: the row and the number of bars of the active layer.
    std::function<void(int position, int last)> onProgress;

    // Writes the project as the answer asks (otReplaceFile: a fresh project in an emptied
    // database is the caller's; here it appends like otNewProject from base 0) and returns the
    // project id used.
    int Write(TKX_OverType type, int overProjectId, const QString &projectName);

private:
    int WriteProject(TKX_OverType type, int overProjectId, const QString &projectName);
    void WriteCalendar(int projectId);
    void WriteCustomFields(int projectId);
    void WriteTasks(int projectId);
    // The links between exported tasks, each end named by its task's TASK_UID.
    void WriteLinks(int projectId);

    TKX_BarDocument &m_document;
    TKX_JetDatabase &m_db;
    // The TASK_UID each exported bar got.
    std::unordered_map<const TKX_BarNode *, int> m_taskUids;
};
