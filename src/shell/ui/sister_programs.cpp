/*
 * Starts the two companion programs and takes the messages one of them sends to the main window.
 * The folder of one is read from the registry at each start, that of the other comes from the
 * program state; both go through SisterRun, which tells of a missing file. Incoming messages first
 * fill a set of answers kept with the active plan's window, and an entry message then uses and
 * clears that set. InstallSisterPrograms ties the starts and the plan transfer to the menu
 * actions.
 */
#include "shell/ui/sister_programs.h"

#include "foundation/prompt.h"
#include "platform/registry.h"
#include "shell/program_state.h"
#include "shell/sige_exchange.h"
#include "document/plan/bar_document.h"
#include "document/plan/plan_header.h"
#include "shell/ui/frm_haupt.h"
#include "shell/ui/frm_plan.h"
#include "shell/ui/frm_sige_transfer.h"
#include "shell/ui/main_actions.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QProcess>

namespace
{

QString SisterWithSlash(const QString &folder)
{
    // An empty folder stays empty instead of becoming "/", so callers can still tell that none is
    // known.
    return folder.isEmpty() || folder.endsWith(QLatin1Char('/')) || folder.endsWith(QLatin1Char('\\'))
               ? folder
               : folder + QLatin1Char('/');
}

// Runs the program file of a folder; a missing file is told with folder and file.
bool SisterRun(const QString &folder, const QString &file, const QStringList &arguments)
{
    const QString path = SisterWithSlash(folder) + file;
    // The empty folder is refused by itself: the path would then be the bare file name and be
    // looked up in the current directory.
    if (folder.isEmpty() || !QFileInfo(path).isFile()) {
        CurrentPrompt().Tell(pkWarning, QStringLiteral("Das Programm <%1> wurde nicht gefunden!").arg(path));
        return false;
    }
    // The program and its arguments as a list: nothing in them is read by a shell.
    return QProcess::startDetached(path, arguments, QFileInfo(path).absolutePath());
}

// The answers a document window got to its question about the row, kept with the window.
class SisterAnswersOfWindow : public QObject
{
public:
    using QObject::QObject;
    TKX_SiGeAnswers Answers;
};

// Creates the holder on first use as a child of the plan window, so the returned reference is
// valid only while that window lives. The holder class has no Q_OBJECT macro, hence dynamic_cast
// and not qobject_cast.
TKX_SiGeAnswers &SisterAnswersOf(TfrmPlan &plan)
{
    for (QObject *child : plan.children())
        if (auto *held = dynamic_cast<SisterAnswersOfWindow *>(child))
            return held->Answers;
    auto *held = new SisterAnswersOfWindow(&plan);
    held->setObjectName(QStringLiteral("sisterAnswers"));
    return held->Answers;
}

} // namespace

bool SiGeMenuAllowed(const QString &countryCode)
{
    // Compares whole entries, case included. The empty code is ruled out first because it would
    // match an empty entry in the list.
    return !countryCode.isEmpty() && QString::fromLatin1(kSiGeCountries).split(QLatin1Char(';')).contains(countryCode);
}

// Besides returning the stored window handle, 0 when there is none, this overwrites the state's
// SalvanaFolder; a missing registry value leaves it empty.
qint64 QuerySiGeWindow(TKX_ProgramState &state)
{
    TKX_Registry registry;
    const QString key = TKX_ProgramState::RegistryKey(TKX_ProgramState::kSalvanaTitle);
    state.SalvanaFolder = SisterWithSlash(registry.ReadString(key, QStringLiteral("EXEPath")).value_or(QString()));
    return registry.ReadInteger(key, QStringLiteral("Handle")).value_or(0);
}

bool StartSiGeProgram(TKX_ProgramState &state)
{
    // Called for the folder it refreshes; the handle is not needed here.
    QuerySiGeWindow(state);
    return SisterRun(state.SalvanaFolder, QStringLiteral("salvana2.exe"), {});
}

bool StartCheckProgram(TKX_ProgramState &state)
{
    if (state.VerimoFolder.isEmpty()) {
        CurrentPrompt().Tell(pkWarning, QStringLiteral("Der Pfad <%1> wurde nicht gefunden!").arg(state.VerimoFolder));
        return false;
    }
    return SisterRun(state.VerimoFolder, QStringLiteral("verimo1.exe"), {QStringLiteral("X")});
}

void TransferActivePlanToSiGe(TfrmHaupt &window)
{
    TfrmPlan *plan = window.CurrentPlanForm();
    // An open cell edit is ended before the positions are collected and the modified state is
    // tested.
    if (plan)
        plan->PlanCommands().EndEditing();
    TfrmSiGeTransfer dialog(window.State().Folders().SysData, &window);
    if (dialog.CollectSiGePositions(plan) < 0)
        return;
    // Still modified after saving means the save did not go through, so the transfer stops before
    // its dialog.
    if (plan->BarDocument().IsModified()) {
        window.SavePlan(plan);
        if (plan->BarDocument().IsModified())
            return;
    }
    if (dialog.exec() == QDialog::Accepted)
        window.OpenPlan(dialog.TransferHeader().FileName(), nullptr);
}

bool HandleSisterMessage(TfrmHaupt &window, int message)
{
    // Messages outside the entries and the store range are left to the caller by returning false.
    // One that belongs here counts as handled even when no plan is open to receive it.
    const bool entry = message == smSiGeEntry || message == smUnterEntry;
    if (!entry && (message < smStoreProposed || message > smStoreCancel))
        return false;
    TfrmPlan *plan = window.CurrentPlanForm();
    if (!plan)
        return true;
    TKX_SiGeAnswers &answers = SisterAnswersOf(*plan);
    // An accepted message ends here; the answers wait with this plan's window until an entry uses
    // them.
    if (answers.Take(message))
        return true;
    auto status = [&window](const QString &text) { window.StatusText()->setText(text); };
    if (message == smSiGeEntry)
        TakeSiGeEntry(plan->BarDocument(), answers, status);
    else
        TakeUnterEntry(plan->BarDocument(), answers, status);
    // Cleared after use, so the next entry does not inherit these answers.
    answers.Clear();
    window.Actions().UpdateMainActions();
    return true;
}

void InstallSisterPrograms(TfrmHaupt &window, TKX_MainActions &actions, const QString &countryCode)
{
    // The window is the context object, so these connections end with it.
    QObject::connect(actions.Action(QStringLiteral("acSiGeStart")), &QAction::triggered, &window,
                     [&window] { StartSiGeProgram(window.State()); });
    QObject::connect(actions.Action(QStringLiteral("acExtraProCheck")), &QAction::triggered, &window,
                     [&window] { StartCheckProgram(window.State()); });
    QObject::connect(actions.Action(QStringLiteral("acSiGeFromZVZ")), &QAction::triggered, &window,
                     [&window] { TransferActivePlanToSiGe(window); });
    // The country code decides only whether the menu shows; the actions above are connected either
    // way.
    if (QMenu *menu = window.findChild<QMenu *>(QStringLiteral("mnuSiGe")))
        menu->menuAction()->setVisible(SiGeMenuAllowed(countryCode));
}
