/*
 * Carries out the coordination commands of a plan window on its document, then brings the window's
 * chart and table up to date. The symbol and assistant commands load a TfrmKoordAssist from the
 * document and wait for a modal answer. The facility build goes through a builder window that
 * deletes itself and answers by signals, after which the caller's done is called.
 */
#include "shell/ui/sige_actions.h"

#include "document/bars/bar_node.h"
#include "document/bars/bar_node_items.h"
#include "document/commands/change_scope.h"
#include "document/plan/bar_document.h"
#include "document/plan/calendar_layer.h"
#include "document/plan/calendar_row.h"
#include "foundation/prompt.h"
#include "shell/ui/frm_gemeinsam_sicher.h"
#include "shell/ui/frm_koord_assist.h"
#include "shell/ui/frm_koord_symbol.h"
#include "shell/ui/plan_window_commands.h"
#include "shell/ui/plan_window_host.h"
#include "views/ui/bar_calendar.h"
#include "views/ui/table_coupling.h"

#include <QPointer>

namespace sige_actions
{

QString RowsWithoutTimeText(const QString &rows)
{
    return QStringLiteral("In den folgenden Zeilen sind Koordinationssymbole ohne dazugehörigen Zeitbalken "
                          "vorhanden!!!\r\nZeile(n) : <%1>\r\n\r\nDie gemeinsam genutzten Schutzeinrichtungen "
                          "werden für diese Zeilen erst erzeugt wenn Sie\r\nZeitbalken erfasst haben.")
        .arg(rows);
}

void AddKoordination(QWidget *owner, TKX_PlanWindowCommands &plan)
{
    TKX_BarDocument &document = plan.Document();
    TKX_CalendarLayer *active = document.GetActiveLayer();
    if (!active)
        return;
    // The first collected bar supplies the text the dialog opens with, and the accepted text goes
    // to all of them, so bars with differing symbols end up alike.
    std::vector<TKX_BarNode *> bars;
    for (const auto &bar : active->Bars())
        if (bar->Selected)
            bars.push_back(bar.get());
    // With nothing selected in the active layer the table's current row stands in; if that gives
    // no bars either, the command ends before a dialog opens.
    if (bars.empty())
        if (const TKX_CalendarRow *row = plan.Chart().TableCoupling().CurrentRowObject())
            bars.assign(row->Bars().begin(), row->Bars().end());
    if (bars.empty())
        return;
    // Not shown here: it lends its tables and used colours to the symbol dialog. The dialog gets a
    // pointer into it, so it must be declared first and outlive the dialog.
    TfrmKoordAssist assistant(owner);
    assistant.LoadFromPlan(&document);
    TfrmKoordSymbol dialog(assistant.Plan() ? &assistant.Tables() : nullptr, owner);
    dialog.UsedColors = assistant.Tables().UsedColors();
    dialog.SetSymbolText(bars.front()->CoordinationText());
    if (dialog.exec() != QDialog::Accepted)
        return;
    const QString text = dialog.GetSymbolText();
    bool changed = false;
    {
        TKX_OneChange change(document, QStringLiteral("Koordination"));
        // Only differing bars are written: for bars with A, A, B and the answer A one bar is set.
        // If all match already, the change ends with false and nothing is redrawn.
        for (TKX_BarNode *bar : bars)
            if (bar->CoordinationText() != text) {
                bar->SetCoordination(text);
                changed = true;
            }
        change.Changed(changed);
    }
    if (changed) {
        for (TKX_BarNode *bar : bars)
            plan.Chart().TableCoupling().UpdateBarCells(bar);
        plan.Chart().TableCoupling().UpdateGridRows();
        plan.Chart().Invalidate();
    }
}

void CoordinationAssistant(QWidget *owner, TKX_PlanWindowCommands &plan)
{
    TfrmKoordAssist assistant(owner);
    if (auto *host = dynamic_cast<TKX_PlanWindowHost *>(owner))
        assistant.ShowStatus = [host](const QString &text) { host->SetStatusText(text); };
    assistant.LoadFromPlan(&plan.Document());
    if (!assistant.Plan())
        return;
    if (assistant.exec() == QDialog::Accepted)
        plan.Chart().Invalidate();
}

void BuildSharedFacilities(QWidget *owner, TKX_PlanWindowCommands &plan, std::function<void()> done)
{
    // On the heap because it must outlive this call if the build does; closing it deletes it.
    auto *builder = new TfrmGemeinsamSicher(owner);
    builder->setAttribute(Qt::WA_DeleteOnClose);
    builder->setWindowModality(Qt::ApplicationModal);
    builder->SetPlanForm(&plan.Document());
    // Without a plan the builder closes unshown. The handlers below are not connected yet, so done
    // has to be called here.
    if (!builder->Plan()) {
        builder->close();
        if (done)
            done();
        return;
    }
    // Guarded, because the plan window may be gone by the time the build answers; done is called
    // even then.
    QPointer<TKX_PlanWindowCommands> window(&plan);
    QObject::connect(builder, &QDialog::rejected, builder, [done] {
        if (done)
            done();
    });
    QObject::connect(builder, &TfrmGemeinsamSicher::Finished, builder, [builder, window, done](bool completed) {
        // Copied before the close, which schedules the builder's deletion.
        const std::vector<TKX_BarNode *> without = builder->BarsWithoutTime();
        builder->close();
        if (window) {
            TKX_BarCalendar &chart = window->Chart();
            if (!completed)
                chart.ShowPlanReadAgain();
            chart.Invalidate();
            if (!without.empty()) {
                QStringList rows;
                for (const TKX_BarNode *bar : without) {
                    QString number;
                    bar->GetOutlineNumber(number);
                    rows << number;
                }
                CurrentPrompt().Tell(pkInformation, RowsWithoutTimeText(rows.join(QStringLiteral(", "))));
                // Moves the table to the row of the first bar listed, dropping the old row
                // selection first.
                if (TKX_CalendarLayer *active = window->Document().GetActiveLayer()) {
                    active->ClearRowSelection();
                    chart.TableCoupling().SetCurrentRowObject(active->GetRow(without.front()->Row));
                }
            }
        }
        if (done)
            done();
    });
    // Shown and started only after both connections exist, so a signal sent during the build is
    // not lost.
    builder->show();
    builder->BuildSharedFacilities();
}

void SetTreeMode(TKX_PlanWindowCommands &plan, bool on)
{
    TKX_TableCoupling &table = plan.Chart().TableCoupling();
    // Setting the mode already in force would cost a full table refresh for nothing.
    if (table.TreeDisplay == on)
        return;
    table.TreeDisplay = on;
    table.RefreshAll();
    plan.Chart().Invalidate();
}

} // namespace sige_actions
