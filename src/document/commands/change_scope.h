#pragma once

#include "document/plan/bar_document.h"

// Suspends the document's change notification for one edit and announces the change once at
// its end when the edit reported one, so that the edit is one undo step. Scopes nest: an inner
// scope (a plan command called inside a chart command) leaves the announcement to the outer one.
// The step carries the name the scope was given; an outer scope without a name takes the name of
// the first inner one that changed something.
class TKX_OneChange
{
public:
    explicit TKX_OneChange(TKX_BarDocument &document, QString stepName = QString())
        : m_document(document), m_wasSuspended(document.IsChangeSuspended()), m_stepName(std::move(stepName))
    {
        m_document.SetChangeSuspended(true);
    }
    ~TKX_OneChange()
    {
        m_document.SetChangeSuspended(m_wasSuspended);
        if (m_wasSuspended) {
            if (m_changed && !m_stepName.isEmpty())
                m_document.NameNextStep(m_stepName);
            return;
        }
        if (m_changed)
            m_document.DocumentChanged(m_stepName);
        m_document.ForgetNextStepName();
    }
    TKX_OneChange(const TKX_OneChange &) = delete;
    TKX_OneChange &operator=(const TKX_OneChange &) = delete;
    void Changed(bool changed = true) { m_changed = m_changed || changed; }
    bool HasChanged() const { return m_changed; }
    void SetStepName(const QString &stepName) { m_stepName = stepName; }

private:
    TKX_BarDocument &m_document;
    bool m_wasSuspended;
    QString m_stepName;
    bool m_changed = false;
};

// Sets the document's update flag for the scope and puts back what it was.
class TKX_UpdatingScope
{
public:
    explicit TKX_UpdatingScope(TKX_BarDocument &document) : m_document(document), m_was(document.IsUpdating())
    {
        m_document.SetUpdating(true);
    }
    ~TKX_UpdatingScope() { m_document.SetUpdating(m_was); }
    TKX_UpdatingScope(const TKX_UpdatingScope &) = delete;
    TKX_UpdatingScope &operator=(const TKX_UpdatingScope &) = delete;

private:
    TKX_BarDocument &m_document;
    bool m_was;
};
