// The input and drag state of the chart: the running mouse interaction and the busy feedback.

#include "views/ui/chart_input_state.h"

#include "document/bars/bar_node.h"

#include <QCursor>
#include <QGuiApplication>

void TKX_ChartInputState::BeginBusy()
{
    // Only the step from depth 0 sets the override cursor, so nested scopes leave a single entry
    // to restore.
    if (m_busyDepth++ == 0 && qGuiApp)
        QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
}

void TKX_ChartInputState::EndBusy()
{
    // A call without a matching begin finds depth 0 and restores nothing; the depth cannot go
    // negative.
    if (m_busyDepth > 0 && --m_busyDepth == 0 && qGuiApp)
        QGuiApplication::restoreOverrideCursor();
}

TKX_HeldBar TKX_HeldBar::Of(const TKX_BarNode *bar)
{
    // Null gives the default handle, whose layer -1 counts as not held.
    if (!bar)
        return {};
    return {bar->GetLayerIndex(), bar->Serial()};
}

void TKX_ChartInputState::CancelDrag()
{
    Mode = TKX_ChartEditMode::Idle;
    m_movedBar = {};
    m_linkSource = {};
    DraggedLabel = nullptr;
    DraggedColBook = nullptr;
    AskDeleteColBook = false;
    DragFrame = QRect(-1, 0, 0, 0);
    TargetRow = 0;
    NewStart = 0;
    Proposal = {};
    HintBeforeRefusal.reset();
}
