/*
 * Collects what the profile editor needs from the main window and an optional plan, runs the
 * editor as a modal dialog, and then brings the open plans in line with the profile files it
 * wrote. Both entry points go through the same setup builder and end in the same reload step,
 * which works from the editor's list of saved files and not from the button that closed it. The
 * setup's callbacks refer back to the main window, so the window has to outlive the editor.
 */
#include "shell/ui/frm_profile_edit.h"

#include "document/bars/bar_node.h"
#include "document/bars/bar_node_items.h"
#include "document/bars/calendar_field.h"
#include "document/bars/calendar_field_list.h"
#include "document/plan/bar_document.h"
#include "document/plan/calendar_layer.h"
#include "document/plan/calendar_layer_items.h"
#include "document/profiles/formular_def.h"
#include "document/profiles/formular_list.h"
#include "document/profiles/profil_def.h"
#include "printing/ui/frm_profile.h"
#include "shell/program_state.h"
#include "shell/ui/frm_haupt.h"
#include "shell/ui/frm_plan.h"
#include "views/ui/bar_calendar.h"

#include <QLabel>
#include <QProgressBar>

#include <algorithm>

namespace
{

// Copies plain values into the setup and leaves live queries to callbacks. The callbacks capture
// the main window or its state by reference and are valid only while that window exists. The plan
// may be null.
TKX_ProfileEditorSetup ProfileEditorSetup(TfrmHaupt &main, TfrmPlan *plan)
{
    TKX_ProgramState &state = main.State();
    TKX_ProfileEditorSetup setup;
    setup.SysDataFolder = state.Folders().SysData;
    setup.SysDataReadOnly = state.SysDataReadOnly;
    setup.StandardFile = state.UserSettings.ReadString(TKX_UserSettings::kStandard, QStringLiteral("Profil"));
    setup.StoreStandard = [&state](const QString &fileName) {
        state.UserSettings.WriteString(TKX_UserSettings::kStandard, QStringLiteral("Profil"), fileName);
        return state.UserSettings.Save();
    };
    // Editing in the plan is ended before the editor opens, so no half-typed entry is left open
    // behind the modal dialog. Without a plan, PlanProfileFile keeps its default.
    if (plan) {
        plan->PlanCommands().EndEditing();
        setup.PlanProfileFile = plan->BarDocument().Profile().FileName();
    }
    setup.PlanBound = true;
    for (size_t i = 0; i < setup.OwnAddress.size(); ++i)
        setup.OwnAddress[i] = main.UserAddress.Parts[i];
    // The values the open plans of a profile file hold in a column.
    setup.ValuesInColumn = [&main](const QString &profileFile, const QString &intName) {
        // Counts bars, not distinct texts: a plan with 3 filled bars on one layer and 2 on another
        // yields 5, even if all five hold the same text.
        int values = 0;
        for (TfrmPlan *window : main.PlanWindows()) {
            const TKX_BarDocument &document = window->BarDocument();
            // An empty file name matches no plan; otherwise plans without a profile file would be
            // counted as sharing one. Names are compared without regard to case.
            if (profileFile.isEmpty() || document.Profile().FileName().compare(profileFile, Qt::CaseInsensitive) != 0)
                continue;
            for (const auto &layer : document.Layers())
                for (const auto &bar : layer->Bars())
                    if (const TKX_CalendarField *value = bar->FieldValues().FindByName(intName);
                        value && !value->GetText().isEmpty())
                        ++values;
        }
        return values;
    };
    // The editor reports its reading in the main window's status bar, drawn at once since the
    // reading does not return to the event loop.
    setup.Progress = [&main](const QString &text, int position, int maximum) {
        main.StatusText()->setText(text);
        main.StatusText()->repaint();
        QProgressBar *bar = main.StatusProgress();
        // The maximum is kept at 1 or more because a QProgressBar whose minimum and maximum are
        // both 0 shows a busy animation instead of a position.
        bar->setMaximum(std::max(maximum, 1));
        bar->setValue(position);
        bar->repaint();
    };
    return setup;
}

// Every open plan on one of the written profile files reads it again; the printed form stays
// the one chosen.
bool ReloadWrittenProfiles(TfrmHaupt &main, const QStringList &written)
{
    bool reloaded = false;
    for (TfrmPlan *window : main.PlanWindows()) {
        TKX_BarDocument &document = window->BarDocument();
        const QString file = document.Profile().FileName();
        // Plans without a profile file, plans on a file that was not written and read-only plans
        // are skipped. If all are skipped, the result is false.
        if (file.isEmpty() || !written.contains(file, Qt::CaseInsensitive) || document.IsReadOnly())
            continue;
        // The name is copied before the refill and the form list is fetched anew after it, so
        // nothing here relies on a form pointer surviving that call.
        const TKX_FormularDef *active = document.Profile().Formulars().GetActiveFormular();
        const QString activeName = active ? active->FormName() : QString();
        window->FillUserAddressFields(false);
        TKX_FormularList &forms = document.Profile().Formulars();
        // An empty name means that no form was active before, and the selection is then left as
        // the refill set it.
        if (!activeName.isEmpty())
            forms.SetActiveFormular(forms.FindByName(activeName));
        window->Chart().update();
        reloaded = true;
    }
    return reloaded;
}

} // namespace

bool ExecuteProfileEditor(TfrmHaupt &main)
{
    TfrmProfile editor(ProfileEditorSetup(main, main.CurrentPlanForm()), &main);
    editor.LoadProfiles();
    const bool ok = editor.exec() == QDialog::Accepted;
    // A profile written by Übernehmen counts also when the editor then closed with Abbrechen.
    ReloadWrittenProfiles(main, editor.SavedFiles());
    return ok;
}

bool EditPrintedFormular(TKX_BarDocument &document, QWidget *mainWindow, QWidget *parent)
{
    auto *main = qobject_cast<TfrmHaupt *>(mainWindow);
    if (!main)
        return false;
    TfrmPlan *plan = nullptr;
    // The document is matched by address, so a second window on the same profile file is not
    // mistaken for the one being printed.
    for (TfrmPlan *window : main->PlanWindows())
        if (&window->BarDocument() == &document)
            plan = window;
    if (!plan)
        return false;
    TKX_ProfileEditorSetup setup = ProfileEditorSetup(*main, plan);
    setup.FormsOnly = true;
    const TKX_FormularList &forms = document.Profile().Formulars();
    // Falls back to the first form when none is active; with no form at all the preselection stays
    // empty.
    const TKX_FormularDef *printed = forms.GetActiveFormular() ? forms.GetActiveFormular() : forms.GetFormular(0);
    setup.PreselectForm = printed ? printed->FormName() : QString();
    TfrmProfile editor(std::move(setup), parent);
    editor.LoadProfiles();
    editor.exec();
    return ReloadWrittenProfiles(*main, editor.SavedFiles());
}
