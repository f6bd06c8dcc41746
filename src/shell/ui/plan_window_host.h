#pragma once

#include <Qt>

class QPoint;
class QString;
class QTextCharFormat;
class TfrmPlan;
class TKX_BarNode;
class TKX_CalendarField;
class TKX_ProgramState;
class TKX_UserAddress;
struct TKX_PlanDialogs;

// What a document window asks of the window that hosts it: the program's state, the dialogs of
// the plan roads, the status bar, the undo and action states, the edit shortcuts, the font bar,
// saving and closing. The main window answers it; tests bind a document window to a fake.
class TKX_PlanWindowHost
{
public:
    virtual ~TKX_PlanWindowHost() = default;

    virtual TKX_ProgramState &State() = 0;
    // The dialogs that opening and loading a plan put to the user.
    virtual const TKX_PlanDialogs &Dialogs() const = 0;
    // The user's own address, written into the plan's print forms.
    virtual const TKX_UserAddress &OwnAddress() const = 0;

    // ---- status and progress ----
    virtual void SetStatusText(const QString &text) = 0;
    virtual QString CurrentStatusText() const = 0;
    // 0 to 100; 0 shows none. Painted at once.
    virtual void SetProgress(int percent) = 0;
    virtual int CurrentProgress() const = 0;

    // ---- actions ----
    // Undo and Redo off while the window loads or runs an edit mode of its own, and back; calls
    // nest.
    virtual void SuspendUndoRedo() = 0;
    virtual void ResumeUndoRedo() = 0;
    // The window's state changed: the actions follow.
    virtual void RefreshActions() = 0;
    // A view state of the window changed elsewhere: the checked view actions follow.
    virtual void RefreshViewStates() = 0;
    // The popup of the table and chart rows at a screen point, with what the selection allows.
    virtual void ShowRowPopup(const QPoint &at, bool canGroupInto, bool canUngroupMulti, bool canUngroupGroup) = 0;
    // The popup of the time-space diagram at a screen point, for the item of the bar (null: an
    // item without a bar). A host without it shows none.
    virtual void ShowTimeSpacePopup(const QPoint &at, TKX_BarNode *bar) { (void)at, (void)bar; }

    // ---- editing ----
    // Takes the shortcuts off Cut, Copy, Paste and Delete while a cell or field is edited, and
    // puts them back.
    virtual void ClearEditShortCuts() = 0;
    virtual void RestoreEditShortCuts() = 0;
    // The font bar mirrors the font of a value (null: the standard font) or the rich editor's
    // selection.
    virtual void MirrorFieldFont(const TKX_CalendarField *value) = 0;
    virtual void MirrorRichSelection(const QTextCharFormat &format, Qt::Alignment alignment) = 0;

    // ---- saving and closing ----
    // The save road of the host (it may ask for a name).
    virtual void SavePlan(TfrmPlan *window) = 0;
    // The window goes.
    virtual void PlanWindowClosed(TfrmPlan *window) = 0;
};
