/*
 * Carries out what a plan's window asks of its document and chart: running chart commands,
 * switching labels, links and a layer on and off, saving automatically on a timer and asking
 * before closing. The constructor hooks this object into callbacks of the document and the chart,
 * and the destructor unhooks it, so both must outlive it. The questions put to the user and the
 * hooks into the window are replaceable functions, looked up at the moment of the call, so they
 * can be set after construction.
 */
#include "shell/ui/plan_window_commands.h"

#include "calendar/ui/date_ruler.h"
#include "document/annotations/label.h"
#include "document/annotations/label_list.h"
#include "document/annotations/plan_annotations.h"
#include "document/plan/bar_document.h"
#include "document/plan/calendar_layer.h"
#include "document/plan/calendar_layer_items.h"
#include "document/planfile/plan_storage.h"
#include "document/scheduling/link_node.h"
#include "document/scheduling/link_node_list.h"
#include "foundation/color_table.h"
#include "foundation/prompt.h"
#include "foundation/ui/dialog_parent.h"
#include "shell/ui/frm_filter_value.h"
#include "shell/ui/frm_termin_move.h"
#include "views/ui/bar_calendar.h"
#include "views/ui/chart_commands.h"
#include "views/ui/chart_input_state.h"
#include "views/ui/chart_mouse.h"
#include "views/ui/chart_roles.h"
#include "views/ui/chart_row_map.h"

#include <QCursor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMenu>

#include <algorithm>

namespace
{
const QString kAutoSaveSuffix = QStringLiteral(".$$$");

// Commands that open dialogs: they run outside a bulk change.
bool OpensDialog(TKX_ChartCommand command)
{
    // A further command that opens a dialog has to be named here, or its dialog would run between
    // BeginUpdate and EndUpdate.
    return command == TKX_ChartCommand::MoveDates || command == TKX_ChartCommand::BarColor;
}

// The first layer of this category, or null when the plan has none. The document keeps ownership.
TKX_CalendarLayer *SollIstLayer(const TKX_BarDocument &document)
{
    for (const auto &layer : document.Layers()) {
        if (layer->Category == latSollIstLayer)
            return layer.get();
    }
    return nullptr;
}
} // namespace

TKX_PlanWindowCommands::TKX_PlanWindowCommands(TKX_BarDocument &document, TKX_BarCalendar &chart, QObject *parent)
    : QObject(parent), m_document(document), m_chart(chart)
{
    m_autoSaveTimer.setSingleShot(false);
    connect(&m_autoSaveTimer, &QTimer::timeout, this, [this] { AutoSave(); });
    m_document.OnModify = [this](TKX_BarDocument *) {
        if (OnUndoStateChanged)
            OnUndoStateChanged();
    };
    // The bar colour command asks the window's colour dialog.
    m_filterMenu = std::make_unique<QMenu>();
    m_filterMenu->setObjectName(QStringLiteral("mruFilters"));
    AskFilterValues = [this](TKX_FilterFile &filter) { return TfrmFilterValue::Execute(filter, &m_chart); };
    // The date-move command asks the window's date dialog.
    AskNewDate = [this](TDateTime given, TDateTime &newDate) { return TfrmTerminMove::Execute(given, newDate, &m_chart); };
    m_chart.OnTerminChange = [this](TDateTime given, TDateTime &newDate, bool &cancel) {
        // Without an AskNewDate function the change counts as cancelled.
        cancel = !(AskNewDate && AskNewDate(given, newDate));
    };
    m_chart.OnColorChange = [this](TColor &color) {
        // Guarded: the plan's window may go while the dialog runs.
        const std::optional<QColor> chosen = ChooseColorGuarded(TColorToQColor(color), &m_chart);
        // A dismissed dialog gives no colour or an invalid one; the caller's colour then stays as
        // it was.
        if (chosen && chosen->isValid())
            color = QColorToTColor(*chosen);
    };
}

TKX_PlanWindowCommands::~TKX_PlanWindowCommands()
{
    // The callbacks hold this object's address, so a modification or command after its end would
    // call into freed memory if they stayed set.
    m_autoSaveTimer.stop();
    m_document.OnModify = nullptr;
    m_chart.OnTerminChange = nullptr;
    m_chart.OnColorChange = nullptr;
}

// ---- commands -------------------------------------------------------------------------------

void TKX_PlanWindowCommands::DispatchPlanCommand(TKX_ChartCommand command,
                                                 const TKX_ChartCommandParameters &parameters)
{
    const bool bulk = !OpensDialog(command);
    if (bulk) {
        if (OnBeginBulk)
            OnBeginBulk();
        m_chart.BeginUpdate();
    }
    // A command may move the rows, so the scroll position is noted before and set again after it.
    // For bulk commands this happens before EndUpdate, as part of the same update. The two
    // brackets close in the reverse order of opening.
    const int topRow = m_chart.Rows().TopGridRow();
    m_chart.Commands().Run(command, parameters);
    m_chart.SetTopGridRow(topRow);
    if (bulk) {
        m_chart.EndUpdate();
        if (OnEndBulk)
            OnEndBulk();
    }
}

bool TKX_PlanWindowCommands::IsPlanReadOnly() const
{
    return m_document.IsReadOnly();
}

void TKX_PlanWindowCommands::EndEditing()
{
    // A command of the main window may change or replace the bars a drag holds.
    m_chart.Mouse().EndDrag();
    if (m_chart.OwnRows().IsEditingCell())
        m_chart.OwnRows().EndCellEditing();
}

// ---- view switches --------------------------------------------------------------------------

void TKX_PlanWindowCommands::SetLabelsVisible(bool visible)
{
    if (visible == m_labelsVisible)
        return;
    m_labelsVisible = visible;
    TKX_LabelList &labels = m_document.Annotations().Labels();
    for (int i = 0; i < labels.Count(); ++i)
        labels.GetItem(i)->SetVisible(visible);
    m_chart.Invalidate();
}

bool TKX_PlanWindowCommands::LinksVisible() const
{
    const TKX_LinkNodeList &links = m_document.Links();
    // The first link speaks for all, since SetLinksVisible sets them alike. A plan without links
    // counts as showing them.
    return links.Count() == 0 || links.GetItem(0)->Visible;
}

void TKX_PlanWindowCommands::SetLinksVisible(bool visible)
{
    for (const auto &link : m_document.Links())
        link->Visible = visible;
    m_chart.OwnRows().RefreshTable();
    m_chart.Invalidate();
    m_chart.DateRuler()->update();
}

bool TKX_PlanWindowCommands::ToggleSollIstLayer(bool visible)
{
    // The result is the layer's visibility after the call, not success, so a caller can set its
    // switch from it. Asking to hide a visible active layer shows the message and returns true; a
    // plan without the layer returns false.
    TKX_CalendarLayer *layer = SollIstLayer(m_document);
    if (!layer)
        return false;
    if (layer == m_document.GetActiveLayer()) {
        CurrentPrompt().Tell(pkInformation, QStringLiteral("Der Aktive Layer kann nicht unsichtbar sein!"));
        return layer->Visible();
    }
    if (layer->Visible() != visible) {
        layer->SetVisible(visible);
        m_document.RebuildGrid();
        m_chart.UpdateScrollBars();
        m_chart.Invalidate();
    }
    return layer->Visible();
}

bool TKX_PlanWindowCommands::SollIstVisible() const
{
    const TKX_CalendarLayer *layer = SollIstLayer(m_document);
    return layer && layer->Visible();
}

// ---- auto-save ------------------------------------------------------------------------------

void TKX_PlanWindowCommands::SetAutoSaveInterval(int minutes)
{
    // Zero or less turns auto-save off. Otherwise the count starts afresh with every call: 10
    // minutes become 600000 ms.
    m_autoSaveMinutes = std::max(0, minutes);
    m_autoSaveTimer.stop();
    if (m_autoSaveMinutes > 0)
        m_autoSaveTimer.start(m_autoSaveMinutes * 60 * 1000);
}

QString TKX_PlanWindowCommands::AutoSaveFileName() const
{
    // D:/Plan/Bau.v2.xyz is saved as D:/Plan/Bau.v2.$$$, as just the last extension is replaced. A
    // name without a folder goes to StdProjectFolder. A plan named Bau.$$$ would meet itself and
    // gets Bau.$$$.$$$ instead.
    const QString planName = m_document.FileName();
    QFileInfo plan(planName);
    QString folder;
    if (!planName.contains(QLatin1Char('/')) && !planName.contains(QLatin1Char('\\')))
        folder = StdProjectFolder;
    else
        folder = plan.absolutePath();
    QString name = plan.completeBaseName();
    if (name.isEmpty())
        name = QStringLiteral("Unbenannt");
    QString fileName = QDir(folder).filePath(name + kAutoSaveSuffix);
    // The plan's folder may be read-only: the file then goes to the temporary folder.
    if (!TKX_BarDocument::CanWriteToFolder(fileName) && !TempFolder.isEmpty())
        fileName = QDir(TempFolder).filePath(name + kAutoSaveSuffix);
    // A plan that itself carries the extension is never written over.
    if (QFileInfo(fileName).absoluteFilePath().compare(plan.absoluteFilePath(), Qt::CaseInsensitive) == 0)
        fileName += kAutoSaveSuffix;
    return fileName;
}

bool TKX_PlanWindowCommands::AutoSave()
{
    // False means skipped or failed. The timer repeats, so the next tick tries again.
    if (IsPrinting && IsPrinting())
        return false;
    // A wait cursor is the sign of a long operation that still lets timer events through; saving
    // in the midst of it could catch the plan half changed. The IsUpdating test below serves the
    // same end.
    if (const QCursor *cursor = QGuiApplication::overrideCursor(); cursor && cursor->shape() == Qt::WaitCursor)
        return false;
    if (m_document.IsUpdating())
        return false;
    TKX_BusyScope busy(m_chart.Input());
    return m_document.SaveToFile(AutoSaveFileName()) == TKX_SaveResult::Saved;
}

void TKX_PlanWindowCommands::RemoveAutoSaveFile() const
{
    // The name is worked out again, not remembered, so this has to run while the plan still has
    // the file name it was auto-saved under. The comparison keeps the plan's own file from being
    // deleted.
    const QString fileName = AutoSaveFileName();
    if (QFileInfo(fileName).absoluteFilePath().compare(QFileInfo(m_document.FileName()).absoluteFilePath(),
                                                       Qt::CaseInsensitive) != 0)
        QFile::remove(fileName);
}

// ---- closing --------------------------------------------------------------------------------

bool TKX_PlanWindowCommands::CloseQuery(const std::function<void()> &save)
{
    // Comes before the IsModified test so that a change made by ending a drag or a cell edit is
    // still asked about.
    EndEditing();
    if (!m_document.IsModified())
        return true;
    const QString text = QStringLiteral("Der Projektplan <%1> wurde geändert !\r\nMöchten Sie speichern ?")
                             .arg(m_document.FileName());
    // An unanswered question counts as Cancel and keeps the window open.
    switch (CurrentPrompt().Ask(pkConfirmation, text, pbYes | pbNo | pbCancel, prCancel)) {
    case prYes:
        if (save)
            save();
        // The save function returns nothing, so the modified flag tells the outcome: if saving
        // failed or was called off, the plan is still modified and the window stays open.
        return !m_document.IsModified();
    case prNo:
        return true;
    default:
        return false;
    }
}
