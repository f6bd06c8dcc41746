#include "shell/ui/frm_calendar_edit.h"

#include "calendar/calendar_file.h"
#include "calendar/ui/frm_calendar.h"
#include "document/plan/bar_document.h"
#include "shell/program_state.h"
#include "shell/ui/frm_haupt.h"
#include "shell/ui/frm_plan.h"
#include "views/ui/bar_calendar.h"

#include <QFileInfo>

bool ExecuteCalendarEditor(TfrmHaupt &main)
{
    TKX_ProgramState &state = main.State();
    TKX_CalendarEditorSetup setup;
    setup.SysDataFolder = state.Folders().SysData;
    setup.StandardCalendar = state.UserSettings.ReadString(TKX_UserSettings::kStandard, QStringLiteral("Kalender"));
    setup.Writable = !state.SysDataReadOnly;
    TfrmPlan *active = main.CurrentPlanForm();
    if (active) {
        active->PlanCommands().EndEditing();
        setup.ContextCalendar = active->BarDocument().Calendar().FileName();
    }
    setup.StoreStandard = [&state](const QString &fileName, QString *error) {
        state.UserSettings.WriteString(TKX_UserSettings::kStandard, QStringLiteral("Kalender"), fileName);
        return state.UserSettings.Save(error);
    };

    TfrmCalendar editor(setup, &main);
    editor.LoadCalendarList();
    const bool ok = editor.exec() == QDialog::Accepted;

    // A calendar written by Übernehmen counts also when the editor then closed with Abbrechen:
    // the file has changed either way, and a plan must not keep working on the old one.
    const QStringList saved = editor.SavedFiles();
    if (saved.isEmpty())
        return ok;
    for (TfrmPlan *window : main.PlanWindows()) {
        TKX_BarDocument &document = window->BarDocument();
        const QString file = document.Calendar().FileName();
        if (file.isEmpty() || !saved.contains(file, Qt::CaseInsensitive) || document.IsReadOnly())
            continue;
        // The snapshot before the reload makes the moved bars one step to undo.
        document.DocumentChanged();
        document.ReloadCalendar();
        window->Chart().update();
    }
    return ok;
}
