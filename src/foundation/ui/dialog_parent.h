#pragma once

#include <QDialog>
#include <QPointer>

#include <functional>
#include <optional>
#include <utility>

class QColor;
class QFont;
class QObject;
class QWidget;

// Modal dialogs run their own event loop, and whatever is delivered in it (a timer, a deferred
// deletion, a request from a second start) may delete windows. A dialog is therefore never the
// child of a window that can go while it runs: it is the child of DialogParent(), the main
// window, which outlives every dialog, or it is made on the heap and guarded (TKX_GuardedDialog).
// Windows that are closed while a modal dialog runs, and the desktop's requests, wait until no
// modal dialog runs (RunWhenNoModalDialog, DeleteWhenNoModalDialog).

// The program's main window while it exists; null before (a dialog then has no parent).
QWidget *DialogParent();

// Makes a window the dialog parent for the scope's length (the program start, a test).
class TKX_DialogParentScope
{
public:
    explicit TKX_DialogParentScope(QWidget *window);
    ~TKX_DialogParentScope();
    TKX_DialogParentScope(const TKX_DialogParentScope &) = delete;
    TKX_DialogParentScope &operator=(const TKX_DialogParentScope &) = delete;

private:
    QPointer<QWidget> m_previous;
};

// Runs the job at once when no modal dialog runs, else once none runs any more, in the order
// the jobs arrived. A job whose context object has gone is dropped.
void RunWhenNoModalDialog(QObject *context, std::function<void()> job);

// Hides a window at once and deletes it when no modal dialog runs, now or once none runs any
// more: a dialog whose event loop runs inside one of the window's functions, or whose parent the
// window is, is never freed from under that loop. Not for a window's own functions (a window that
// goes itself uses RunWhenNoModalDialog with deleteLater).
void DeleteWhenNoModalDialog(QWidget *window);

// A modal dialog that belongs to a window that may go while the dialog runs (a document window,
// a preview, a tool window): made on the heap as that window's child, so that it goes with the
// window instead of being freed from under its own event loop. After Exec() has answered
// nothing, the dialog and its window are gone and the caller returns at once.
template <class Dialog> class TKX_GuardedDialog
{
public:
    template <class... Args>
    explicit TKX_GuardedDialog(Args &&...args) : m_dialog(new Dialog(std::forward<Args>(args)...))
    {
    }
    ~TKX_GuardedDialog() { delete m_dialog.data(); }
    TKX_GuardedDialog(const TKX_GuardedDialog &) = delete;
    TKX_GuardedDialog &operator=(const TKX_GuardedDialog &) = delete;

    Dialog *operator->() const { return m_dialog.data(); }
    Dialog &operator*() const { return *m_dialog; }
    // The dialog went with its window while it ran.
    bool Gone() const { return m_dialog.isNull(); }

    // The dialog's result; nothing when the dialog went (with its window) while it ran.
    std::optional<int> Exec()
    {
        const int result = m_dialog->exec();
        if (!m_dialog)
            return std::nullopt;
        return result;
    }

private:
    QPointer<Dialog> m_dialog;
};

// The colour and the font dialog as QColorDialog::getColor and QFontDialog::getFont show them,
// guarded as above: nothing when cancelled or when the owner went while they ran.
std::optional<QColor> ChooseColorGuarded(const QColor &initial, QWidget *owner);
std::optional<QFont> ChooseFontGuarded(const QFont &initial, QWidget *owner);
