/*
 * Binds a tool window to at most one plan window at a time and brings its edits into that plan as
 * named changes. AttachPlan calls Unbind for the old plan window before Bind for the new one, and
 * the Unbinding signal leads back into it with null. WriteField and the runners from
 * PlanEditRunner go through RunPlanEdit, which does not call the edit while no plan is bound.
 */
#include "shell/ui/tool_window.h"

#include "document/commands/change_scope.h"
#include "document/plan/bar_document.h"
#include "platform/mem_table.h"
#include "shell/ui/frm_plan.h"
#include "views/ui/bar_calendar.h"
#include "views/ui/table_coupling.h"

TKX_ToolWindow::TKX_ToolWindow(QWidget *owner) : QWidget(owner) {}

TKX_ToolWindow::~TKX_ToolWindow()
{
    // Unbind is pure virtual here and the derived part is already destroyed, so only the signal is
    // cut.
    disconnect(m_unbinding);
}

void TKX_ToolWindow::AttachPlan(TfrmPlan *window)
{
    // Cutting the old connection first leaves just one when the same window is attached again;
    // that case skips Unbind but still runs Bind.
    disconnect(m_unbinding);
    if (m_plan && m_plan != window)
        Unbind(*m_plan);
    m_plan = window;
    if (window)
        m_unbinding = connect(window, &TfrmPlan::Unbinding, this, [this](TfrmPlan *going) {
            if (going == m_plan)
                AttachPlan(nullptr);
        });
    Bind(window);
}

TKX_BarDocument *TKX_ToolWindow::Document() const
{
    return m_plan ? &m_plan->BarDocument() : nullptr;
}

bool TKX_ToolWindow::PlanWritable() const
{
    return m_plan && !m_plan->BarDocument().IsReadOnly();
}

bool TKX_ToolWindow::RunPlanEdit(const QString &stepName, const std::function<bool()> &edit)
{
    TKX_BarDocument *document = Document();
    if (!document)
        return false;
    TKX_OneChange change(*document, stepName);
    const bool changed = edit();
    change.Changed(changed);
    return changed;
}

std::function<void(const std::function<void()> &write)> TKX_ToolWindow::PlanEditRunner(const QString &stepName)
{
    return [this, stepName](const std::function<void()> &write) {
        RunPlanEdit(stepName, [&] {
            write();
            // write() reports no result, so each completed call counts as a change.
            return true;
        });
    };
}

bool TKX_ToolWindow::WriteField(TKX_MemTable &table, const QString &field, const QVariant &value,
                                const QString &stepName)
{
    // Compared before RunPlanEdit, so writing the same value again opens no change.
    if (table.Value(field) == value)
        return false;
    return RunPlanEdit(stepName, [&] {
        table.SetValue(field, value);
        if (table.GetState() == TKX_MemTable::dsEdit)
            table.Post();
        return true;
    });
}

void TKX_ToolWindow::EndEditActivePlan()
{
    if (m_plan)
        m_plan->Chart().TableCoupling().CommitCellEditor();
}
