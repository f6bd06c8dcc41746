#pragma once

#include <QString>

#include <functional>

class QWidget;
class TKX_BarNode;
class TKX_MainActions;
class TKX_PlanWindowCommands;
class TfrmGemeinsamSicher;

// The main window's coordination actions of health-and-safety plans: the coordination symbol of
// the selected bars ("&Koordination (SiGe Planung)"), the coordination assistant, the jointly used
// safety facilities ("gem. genutzte Schutzeinrichtungen") and the tree display of the plan.
namespace sige_actions
{
// Gives the selected bars of the plan (else the bars of the table's current row) the symbol
// chosen in the symbol dialog, as one undo step.
void AddKoordination(QWidget *owner, TKX_PlanWindowCommands &plan);
// Shows the coordination assistant for the plan when it has something to show.
void CoordinationAssistant(QWidget *owner, TKX_PlanWindowCommands &plan);
// Starts the build of the jointly used safety facilities; done runs when it ended (also when
// there was nothing to build). The window is answered by the builder.
void BuildSharedFacilities(QWidget *owner, TKX_PlanWindowCommands &plan, std::function<void()> done);
// The chart shows the plan as a tree or flat.
void SetTreeMode(TKX_PlanWindowCommands &plan, bool on);

// The information about rows with coordination symbols but no time bars.
QString RowsWithoutTimeText(const QString &rows);
} // namespace sige_actions
