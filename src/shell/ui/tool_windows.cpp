/*
 * Gives the main window a factory for each of its four tool windows and moves the existing ones
 * along when another document window is activated. ToolWindowPlan decides in both cases which plan
 * window they get, so a new tool window and an open one follow the same rule. Layers, bookmarks
 * and shapes share the TKX_ToolWindow binding, while the style window takes its plan through
 * SetPlanForm.
 */
#include "shell/ui/tool_windows.h"

#include "shell/ui/frm_bookmarks.h"
#include "shell/ui/frm_haupt.h"
#include "shell/ui/frm_layers.h"
#include "shell/ui/frm_plan.h"
#include "shell/ui/frm_shapes.h"
#include "shell/ui/frm_style_manager.h"
#include "shell/program_state.h"

#include <QMdiArea>
#include <QMdiSubWindow>

TfrmPlan *ToolWindowPlan(const TfrmHaupt &window)
{
    TfrmPlan *plan = window.CurrentPlanForm();
    if (!plan || plan->TableOnly() || plan->LoadResult() != 0)
        return nullptr;
    return plan;
}

void InstallToolWindows(TfrmHaupt &window)
{
    const auto factory = [&window](auto make) {
        // The returned function runs after InstallToolWindows has ended, so make is copied into
        // it; window is held by reference and must outlive the factory.
        return [&window, make](QWidget *owner) -> QWidget * {
            TKX_ToolWindow *tool = make(owner);
            tool->AttachPlan(ToolWindowPlan(window));
            return tool;
        };
    };
    window.SetToolWindowFactory(TKX_ToolWindowKind::Layers,
                                factory([](QWidget *owner) -> TKX_ToolWindow * { return new TfrmLayer(owner); }));
    window.SetToolWindowFactory(TKX_ToolWindowKind::Bookmarks,
                                factory([](QWidget *owner) -> TKX_ToolWindow * { return new TfrmBookmark(owner); }));
    window.SetToolWindowFactory(TKX_ToolWindowKind::Shapes,
                                factory([](QWidget *owner) -> TKX_ToolWindow * { return new TfrmShape(owner); }));
    window.SetToolWindowFactory(TKX_ToolWindowKind::Styles, [&window](QWidget *owner) -> QWidget * {
        auto *tool = new TfrmStyle(window.State().Folders().SysData, owner);
        tool->EditShortCuts = [&window](bool on) {
            if (on)
                window.RestoreEditShortCuts();
            else
                window.ClearEditShortCuts();
        };
        tool->SetPlanForm(ToolWindowPlan(window));
        return tool;
    });
    // The signal also comes when no subwindow is active any more; the plan is then null and the
    // tool windows let go of theirs.
    QObject::connect(window.MdiArea(), &QMdiArea::subWindowActivated, &window, [&window] {
        TfrmPlan *plan = ToolWindowPlan(window);
        if (auto *styles = qobject_cast<TfrmStyle *>(window.ToolWindow(TKX_ToolWindowKind::Styles)))
            styles->SetPlanForm(plan);
        // AttachPlan would run Bind again even for the same plan, so a window already showing it
        // is left alone.
        for (const TKX_ToolWindowKind kind :
             {TKX_ToolWindowKind::Layers, TKX_ToolWindowKind::Bookmarks, TKX_ToolWindowKind::Shapes})
            if (auto *tool = qobject_cast<TKX_ToolWindow *>(window.ToolWindow(kind)); tool && tool->AttachedPlan() != plan)
                tool->AttachPlan(plan);
    });
}
