#pragma once

#include <QStringList>

#include <functional>

class QWidget;
class TKX_BarDocument;
class TKX_PlanHeader;
class TKX_Label;
class TfrmPlan;

// The dialogs that opening, creating and loading a plan put to the user. Each is a form of its
// own; the program plugs them in, tests plug in scripted answers. A missing dialog takes its
// silent answer.
struct TKX_PlanDialogs {
    // The loading-hints dialog after a load: answers whether loading goes on, with the button
    // in modalResult (1 Ok: the plan is used as loaded; 3 Freigeben: the lock is released and
    // the plan loaded again; 5 Nur Lesen: loaded again read-only; others: loaded again).
    // Silent answer: false (the load's own result stands).
    std::function<bool(QWidget *owner, TKX_BarDocument &document, int &modalResult)> LoadingHints;
    // The new-plan dialog: fills header with the new plan's properties; true on OK. prefill
    // (may be null) gives the values it starts with, templateFlag marks a start from a template.
    std::function<bool(QWidget *owner, const TKX_PlanHeader *prefill, bool templateFlag, TKX_PlanHeader &header)>
        NewPlan;
    // The plan-properties dialog on the plan's header: true on OK, with the edited values in
    // header; on Cancel the header is left as it was.
    std::function<bool(QWidget *owner, const QString &caption, TKX_PlanHeader &header)> PlanProperties;
    // The password prompt of a protected plan: valid false opens it read-only.
    std::function<void(QWidget *owner, const QString &password, bool &valid)> Password;
    // The open dialog: the chosen files (several may be chosen), empty on Cancel.
    std::function<QStringList(QWidget *owner, const QString &title, const QString &folder, const QString &filter)>
        OpenFileNames;
    // The save dialog with its three filters (1 Korvina 3, 2 Korvina 2, 3 Microsoft Project):
    // the chosen file with the chosen filter in filterIndex, empty on Cancel. An existing file is
    // taken only after the overwrite question.
    std::function<QString(QWidget *owner, const QString &title, const QString &folder, const QString &name,
                          int &filterIndex)>
        SaveFileName;
    // The info box editor on the plan's boxes: label is the box just placed (isNew) or the one
    // the user opened; true on OK. Silent answer: false (a new box is not made).
    std::function<bool(QWidget *owner, TfrmPlan &window, TKX_Label *label, bool isNew)> InfoBox;
};
