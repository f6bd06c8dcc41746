#include "foundation/ui/dialog_parent.h"

#include <QApplication>
#include <QColorDialog>
#include <QFontDialog>
#include <QTimer>
#include <QWidget>

#include <deque>

namespace
{

QPointer<QWidget> &ParentSlot()
{
    static QPointer<QWidget> parent;
    return parent;
}

// The jobs waiting for the last modal dialog to close. It lives as a child of the application,
// so that it goes with it.
class NoModalQueue : public QObject
{
public:
    explicit NoModalQueue(QObject *parent) : QObject(parent)
    {
        // A modal dialog closes from its own event loop; the queue looks again shortly after.
        m_poll.setInterval(50);
        connect(&m_poll, &QTimer::timeout, this, [this] { RunDue(); });
    }

    static NoModalQueue &Instance()
    {
        static QPointer<NoModalQueue> queue;
        if (!queue)
            queue = new NoModalQueue(QCoreApplication::instance());
        return *queue;
    }

    void Add(QObject *context, std::function<void()> job)
    {
        if (m_jobs.empty() && !m_running && !ModalRuns()) {
            job();
            return;
        }
        m_jobs.push_back({QPointer<QObject>(context), std::move(job)});
        if (!m_poll.isActive())
            m_poll.start();
    }

private:
    struct Job {
        QPointer<QObject> Context;
        std::function<void()> Run;
    };

    static bool ModalRuns() { return QApplication::activeModalWidget() != nullptr; }

    void RunDue()
    {
        // A job may open a dialog of its own: the jobs after it wait for that one too, and the
        // timer firing inside its event loop starts nothing.
        if (m_running)
            return;
        m_running = true;
        while (!m_jobs.empty() && !ModalRuns()) {
            Job job = std::move(m_jobs.front());
            m_jobs.pop_front();
            if (job.Context)
                job.Run();
        }
        m_running = false;
        if (m_jobs.empty())
            m_poll.stop();
    }

    QTimer m_poll;
    std::deque<Job> m_jobs;
    bool m_running = false;
};

} // namespace

QWidget *DialogParent()
{
    return ParentSlot().data();
}

TKX_DialogParentScope::TKX_DialogParentScope(QWidget *window) : m_previous(ParentSlot())
{
    ParentSlot() = window;
}

TKX_DialogParentScope::~TKX_DialogParentScope()
{
    ParentSlot() = m_previous;
}

void RunWhenNoModalDialog(QObject *context, std::function<void()> job)
{
    NoModalQueue::Instance().Add(context, std::move(job));
}

void DeleteWhenNoModalDialog(QWidget *window)
{
    if (!window)
        return;
    window->hide();
    RunWhenNoModalDialog(window, [window] { delete window; });
}

std::optional<QColor> ChooseColorGuarded(const QColor &initial, QWidget *owner)
{
    TKX_GuardedDialog<QColorDialog> dialog(initial, owner);
    if (dialog.Exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog->selectedColor();
}

std::optional<QFont> ChooseFontGuarded(const QFont &initial, QWidget *owner)
{
    TKX_GuardedDialog<QFontDialog> dialog(initial, owner);
    if (dialog.Exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog->selectedFont();
}
