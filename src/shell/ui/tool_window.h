#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>

class QVariant;
class TfrmPlan;
class TKX_BarDocument;
class TKX_MemTable;

// A tool window of the main window (layers, bookmarks, shapes): one window that outlives the
// document windows and shows the tables of the active one. It is bound to a document window and
// lets go of it when another is activated, when none is left, and when the bound window goes
// (its Unbinding signal, raised while its document and tables are still there), so it never
// holds a pointer to a closed plan.
class TKX_ToolWindow : public QWidget
{
    Q_OBJECT
public:
    explicit TKX_ToolWindow(QWidget *owner = nullptr);
    ~TKX_ToolWindow() override;

    // Binds the window to a document window, or to none (null).
    void AttachPlan(TfrmPlan *window);
    TfrmPlan *AttachedPlan() const { return m_plan; }
    // The bound plan's document; null when unbound.
    TKX_BarDocument *Document() const;
    // True when a plan is bound and it may be changed.
    bool PlanWritable() const;

protected:
    // The window shows the tables of the document window given, or nothing (null).
    virtual void Bind(TfrmPlan *window) = 0;
    // The window lets go of the document window it showed (its table events point here no more).
    // A derived window's destructor unbinds (AttachPlan(nullptr)) while it is still itself.
    virtual void Unbind(TfrmPlan &window) = 0;
    // Runs a change of the bound plan as one undo step of that name; edit() answers whether it
    // changed anything. False without a bound plan.
    bool RunPlanEdit(const QString &stepName, const std::function<bool()> &edit);
    // A runner for an item model's edits (TKX_MemTableModel::SetEditRunner): each is one undo
    // step of that name.
    std::function<void(const std::function<void()> &write)> PlanEditRunner(const QString &stepName);
    // Writes a value into the table's current record and posts it (the table's write-back
    // carries it into the plan) as one undo step of that name; nothing when the value is there.
    bool WriteField(TKX_MemTable &table, const QString &field, const QVariant &value, const QString &stepName);
    // The cell editing of the active document window ends before the tool window acts.
    void EndEditActivePlan();

private:
    QPointer<TfrmPlan> m_plan;
    QMetaObject::Connection m_unbinding;
};
