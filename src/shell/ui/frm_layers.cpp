/*
 * Shows the layer table of the attached plan as a tree with a detail panel and turns clicks,
 * actions and edits into changes of the plan. Bind gives the table to the model, and each refill
 * arrives in TableFilled, which rebuilds the tree and picks the current row. A row change runs
 * CurrentRowChanged, which sets m_current, the table's cursor and the enabled actions. The detail
 * panel reads and writes through that cursor, so row, cursor and m_current have to agree. Creating
 * and deleting layers changes the document inside RunPlanEdit and then refills the table.
 */
#include "shell/ui/frm_layers.h"

#include "document/plan/bar_document.h"
#include "document/plan/calendar_layer.h"
#include "document/plan/calendar_layer_items.h"
#include "foundation/clock.h"
#include "foundation/color_table.h"
#include "foundation/date_format.h"
#include "foundation/prompt.h"
#include "platform/mem_table.h"
#include "shell/plan_tool_tables.h"
#include "shell/ui/frm_plan.h"
#include "shell/ui/memory_table_model.h"
#include "shell/ui/tool_color_box.h"
#include "views/ui/bar_calendar.h"

#include <QAction>
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QFormLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

namespace
{
using Kind = TKX_MemTableModel::ColumnKind;

// The colour fields in the order of the detail panel's pickers, with their labels.
struct LayerColorField {
    // Name of the table field; ShowDetail reads by it and ApplyField writes by it.
    const char *Field;
    // UTF-8 text, so it goes through fromUtf8 and not QLatin1String, which would garble the
    // umlaut.
    const char *Label;
};
// The index ties this list to m_colors and to the object names in CreateControls: entry 2 is
// ColMeilenstein, m_colors[2] and iedColMeilenstein. A new entry needs its place in all three, and
// the array sizes raised.
constexpr std::array<LayerColorField, 6> kLayerColorFields = {{
    {"Color", "Layerfarbe"},
    {"ColStandardbalken", "Standardbalken"},
    {"ColMeilenstein", "Meilenstein"},
    {"ColSammelbalken", "Sammelbalken"},
    {"ColMultibalken", "Multivorgang"},
    {"ColVerknuepfung", "Verknüpfung"},
}};

// The icons of the five layer kinds: a small layer sheet marked with the kind's letter.
std::vector<QIcon> LayerKindIcons()
{
    std::vector<QIcon> icons;
    // Letters and colours run in parallel: kind 2 becomes a green H.
    const char letters[] = {'A', 'S', 'H', 'U', 'V'};
    const QColor colors[] = {QColor(0, 96, 192), QColor(192, 96, 0), QColor(0, 128, 0), QColor(96, 96, 96),
                             QColor(128, 0, 128)};
    for (int kind = 0; kind < 5; ++kind) {
        QPixmap picture(16, 16);
        // A new pixmap has undefined content, so it is cleared before painting; otherwise the
        // margin round the sheet would show garbage.
        picture.fill(Qt::transparent);
        QPainter painter(&picture);
        painter.setPen(colors[kind]);
        painter.setBrush(Qt::white);
        // With the one pixel wide pen this covers pixels 1 to 14 both ways, the same 14x14 square
        // in which the letter is centred.
        painter.drawRect(1, 1, 13, 13);
        QFont font = painter.font();
        font.setPixelSize(10);
        font.setBold(true);
        painter.setFont(font);
        painter.drawText(QRect(1, 1, 14, 14), Qt::AlignCenter, QString(QLatin1Char(letters[kind])));
        icons.push_back(QIcon(picture));
    }
    return icons;
}
} // namespace

// The controls have to exist before a plan is attached or detached, because Bind and TableFilled
// use the model, the tree and the pickers without a null check.
TfrmLayer::TfrmLayer(QWidget *owner) : TKX_ToolWindow(owner)
{
    setWindowTitle(QStringLiteral("Layer"));
    CreateControls();
    // The main window gives the width; a floating window starts this high.
    resize(width(), 400);
    AttachPlan(nullptr);
}

// Detaches here, while the object is still a TfrmLayer: once the base destructor runs, virtual
// calls no longer reach this class's Bind and Unbind.
TfrmLayer::~TfrmLayer()
{
    AttachPlan(nullptr);
    // The model lets go of the table before the window's children go.
    m_model->SetTable(nullptr);
}

// The actions come first because the tool button, its menu and the context menu share them;
// enabling one in CurrentRowChanged therefore takes effect in all these places.
void TfrmLayer::CreateControls()
{
    acNewRootLayer = new QAction(QStringLiteral("Neuer Hauptlayer"), this);
    acNewRootLayer->setObjectName(QStringLiteral("acNewRootLayer"));
    acNewSubLayer = new QAction(QStringLiteral("Neuer Unterlayer"), this);
    acNewSubLayer->setObjectName(QStringLiteral("acNewSubLayer"));
    acNewHistoryLayer = new QAction(QStringLiteral("&Historylayer erzeugen"), this);
    acNewHistoryLayer->setObjectName(QStringLiteral("acNewHistoryLayer"));
    acDelLayer = new QAction(QStringLiteral("Layer löschen"), this);
    acDelLayer->setObjectName(QStringLiteral("acDelLayer"));
    connect(acNewRootLayer, &QAction::triggered, this, [this] { NewLayer(latMainLayer); });
    connect(acNewSubLayer, &QAction::triggered, this, [this] { NewLayer(latSubLayer); });
    connect(acNewHistoryLayer, &QAction::triggered, this, &TfrmLayer::NewHistoryLayer);
    connect(acDelLayer, &QAction::triggered, this, &TfrmLayer::DeleteLayer);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto *bar = new QToolBar(QStringLiteral("Layer"), this);
    bar->setObjectName(QStringLiteral("tbLayer"));
    auto *newLayer = new QToolButton(bar);
    newLayer->setObjectName(QStringLiteral("bbNewLayer"));
    // A click runs acNewRootLayer, the arrow opens the menu. The button also takes over this
    // action's enabled state, which fits because the other two are enabled only when this one is.
    newLayer->setDefaultAction(acNewRootLayer);
    newLayer->setPopupMode(QToolButton::MenuButtonPopup);
    auto *newMenu = new QMenu(newLayer);
    newMenu->addActions({acNewRootLayer, acNewSubLayer, acNewHistoryLayer});
    newLayer->setMenu(newMenu);
    bar->addWidget(newLayer);
    bar->addAction(acDelLayer);
    // The tool bar creates the button in addAction, so it can be named only after that.
    bar->widgetForAction(acDelLayer)->setObjectName(QStringLiteral("bbDelLayer"));
    layout->addWidget(bar);

    m_popup = new QMenu(this);
    m_popup->setObjectName(QStringLiteral("bpopLayer"));
    m_popup->addActions({acNewRootLayer, acNewSubLayer, acNewHistoryLayer});
    m_popup->addSeparator();
    m_popup->addAction(acDelLayer);

    m_model = new TKX_MemTableModel(this);
    // A row hangs under the row whose LayerNum equals its ParentID; NewLayer passes -1 as the
    // parent of a main layer.
    m_model->SetTree(QStringLiteral("LayerNum"), QStringLiteral("ParentID"));
    m_model->SetColumns({{QStringLiteral("Caption"), QStringLiteral("Layer"), Kind::Text, true},
                         // The check columns are switched by the window's toggles, not by the model.
                         {QStringLiteral("Active"), QStringLiteral("A"), Kind::Check, false},
                         {QStringLiteral("Visible"), QStringLiteral("S"), Kind::Check, false}});
    m_model->SetIcons(QStringLiteral("ImageIndex"), LayerKindIcons());
    // Each row in the colour of its layer (a selected row in the selection's).
    m_model->SetRowBackground([this](int recNo) -> QColor {
        TKX_BarDocument *document = Document();
        const TKX_MemTable *table = m_model->Table();
        if (!document || !table)
            return {};
        // The table is filled separately from the document, so its numbers can be out of step for
        // a moment: after a deletion that leaves four layers, an old row with LayerNum 4 gets no
        // colour until the refill.
        const int layer = table->ValueAt(recNo, table->FieldIndex(QStringLiteral("LayerNum"))).toInt();
        if (layer < 0 || layer >= document->Layers().Count())
            return {};
        return TColorToQColor(document->Layers().GetItem(layer)->Color());
    });
    // Writes coming from the tree's editor pass through here: the write runs under its undo text,
    // then the chart is redrawn because it is not told of the table change otherwise.
    m_model->SetEditRunner([this, rename = PlanEditRunner(QStringLiteral("Layer umbenennen"))](
                               const std::function<void()> &write) {
        rename(write);
        if (TfrmPlan *plan = AttachedPlan())
            plan->Chart().Invalidate();
    });
    m_tree = new QTreeView(this);
    m_tree->setObjectName(QStringLiteral("dbtlLayer"));
    // The model has to be set before the header calls, which need existing columns, and before the
    // connection below, because setModel gives the tree a new selection model.
    m_tree->setModel(m_model);
    // Double click is left out as an edit trigger because it activates the layer.
    m_tree->setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed);
    // Without this the last column would grow with the window; the caption column takes the spare
    // width instead.
    m_tree->header()->setStretchLastSection(false);
    m_tree->header()->setSectionResizeMode(colName, QHeaderView::Stretch);
    m_tree->header()->setSectionResizeMode(colActive, QHeaderView::Fixed);
    m_tree->header()->setSectionResizeMode(colVisible, QHeaderView::Fixed);
    m_tree->header()->resizeSection(colActive, 20);
    m_tree->header()->resizeSection(colVisible, 20);
    layout->addWidget(m_tree, 1);
    connect(m_tree->selectionModel(), &QItemSelectionModel::currentChanged, this, &TfrmLayer::CurrentRowChanged);
    connect(m_tree, &QTreeView::clicked, this, [this](const QModelIndex &index) {
        EndEditActivePlan();
        const int recNo = m_model->RecordOf(index);
        if (recNo < 0 || !m_model->Table() || index.column() == colName)
            return;
        const int layer = m_model->Table()->ValueAt(recNo, m_model->Table()->FieldIndex(QStringLiteral("LayerNum"))).toInt();
        // The model does not switch the check columns itself, so this is still the state before
        // the click and its opposite is what the user wants.
        const bool checked = index.data(Qt::CheckStateRole).toInt() == Qt::Checked;
        if (index.column() == colVisible)
            ToggleVisible(layer, !checked);
        else
            ToggleActive(layer, !checked);
    });
    connect(m_tree, &QTreeView::doubleClicked, this, [this](const QModelIndex &index) {
        EndEditActivePlan();
        // Passes true regardless of the present state, so a double click can activate a layer but
        // not deactivate it.
        if (index.column() == colName && m_current)
            ToggleActive(CurrentLayerIndex(), true);
    });

    m_detail = new QWidget(this);
    m_detail->setObjectName(QStringLiteral("pnlDetail"));
    auto *form = new QFormLayout(m_detail);
    m_title = new QLabel(m_detail);
    m_title->setObjectName(QStringLiteral("tpLayerName"));
    form->addRow(m_title);
    m_editable = new QCheckBox(QStringLiteral("Layer editierbar"), m_detail);
    m_editable->setObjectName(QStringLiteral("dbcedEditable"));
    m_transparent = new QCheckBox(QStringLiteral("Layerfarbe transparent"), m_detail);
    m_transparent->setObjectName(QStringLiteral("dxDBCheckEdit1"));
    form->addRow(m_editable);
    form->addRow(m_transparent);
    // toggled also fires when ShowDetail sets the box from code; ApplyField ignores those calls
    // through m_showing.
    connect(m_editable, &QCheckBox::toggled, this, [this](bool on) { ApplyField(QStringLiteral("Enabled"), on); });
    connect(m_transparent, &QCheckBox::toggled, this,
            [this](bool on) { ApplyField(QStringLiteral("TransparentColor"), on); });
    const char *const names[] = {"iedLayerColor",     "iedColStandardbalken", "iedColMeilenstein",
                                 "iedColSammelbalken", "iedColMultibalken",    "iedColVerknuepfung"};
    for (size_t i = 0; i < kLayerColorFields.size(); ++i) {
        auto *box = new TKX_ToolColorBox(m_detail);
        box->setObjectName(QLatin1String(names[i]));
        // Evaluated when the picker asks, so it gives the colour of the layer current at that
        // moment, or -1 without one.
        box->SeedColor = [this] { return m_current ? m_current->Color() : TColor(-1); };
        // The lambda keeps its own copy of the name, as this variable ends with the loop pass.
        const QString field = QLatin1String(kLayerColorFields[i].Field);
        connect(box, &TKX_ToolColorBox::ValueChosen, this, [this, field](TColor color) { ApplyField(field, int(color)); });
        form->addRow(QString::fromUtf8(kLayerColorFields[i].Label), box);
        m_colors[i] = box;
    }
    m_lastEdit = new QLabel(m_detail);
    m_lastEdit->setObjectName(QStringLiteral("lblLastEditDate"));
    m_lastEdit->setAlignment(Qt::AlignRight);
    m_lastEdit->setStyleSheet(QStringLiteral("color: blue"));
    form->addRow(QStringLiteral("Letzte Bearbeitung"), m_lastEdit);
    layout->addWidget(m_detail);
}

// The callback captures this, so it has to go before the window turns to another plan or is
// destroyed; otherwise a later refill would call into it.
void TfrmLayer::Unbind(TfrmPlan &window)
{
    window.ToolTables().OnLayerTableFilled = nullptr;
}

// A null window means no plan: the model gets no table and TableFilled leaves the actions
// disabled. The pickers get their standard colours before TableFilled adds those of the plan's
// layers.
void TfrmLayer::Bind(TfrmPlan *window)
{
    // Points to a layer of the previous document, so it is dropped before anything below can look
    // at it.
    m_current = nullptr;
    TKX_MemTable *table = nullptr;
    if (window) {
        TKX_PlanToolTables &tables = window->ToolTables();
        table = &tables.LayerTable();
        tables.OnLayerTableFilled = [this] { TableFilled(); };
    }
    m_model->SetTable(table);
    for (TKX_ToolColorBox *box : m_colors)
        box->FillStandard();
    TableFilled();
    m_detail->setVisible(PlanWritable());
}

void TfrmLayer::TableFilled()
{
    TKX_MemTable *table = m_model->Table();
    // Read before Reload, which can move the current row and so change m_current. The search goes
    // by pointer, so the result is the layer's present index even if layers before it came or
    // went.
    const int keep = CurrentLayerIndex();
    m_model->Reload();
    if (table) {
        // Every colour of the plan's layers is offered in its picker.
        for (int r = 0; r < table->RecordCount(); ++r)
            for (size_t i = 0; i < kLayerColorFields.size(); ++i)
                m_colors[i]->AddColor(
                    TColor(table->ValueAt(r, table->FieldIndex(QLatin1String(kLayerColorFields[i].Field))).toInt()));
    }
    m_tree->expandAll();
    if (keep >= 0)
        SelectLayer(keep);
    else if (m_model->rowCount() > 0)
        m_tree->setCurrentIndex(m_model->index(0, colName));
    // currentChanged fires only when the index really changes. The direct call also refreshes
    // title, actions and panel when the same row stays current or the table is empty.
    CurrentRowChanged();
}

// Compares pointers without following m_current, so a layer that is no longer in the list gives
// -1.
int TfrmLayer::CurrentLayerIndex() const
{
    TKX_BarDocument *document = Document();
    if (!document || !m_current)
        return -1;
    for (int i = 0; i < document->Layers().Count(); ++i)
        if (document->Layers().GetItem(i) == m_current)
            return i;
    return -1;
}

// Setting the tree's current index leads to CurrentRowChanged through the signal, which updates
// m_current. A layer without a record leaves the current row as it is.
void TfrmLayer::SelectLayer(int layerIndex)
{
    const int recNo = m_model->FindRecord(QStringLiteral("LayerNum"), layerIndex);
    if (recNo >= 0) {
        const QModelIndex index = m_model->IndexOfRecord(recNo, colName);
        m_tree->setCurrentIndex(index);
        m_tree->scrollTo(index);
    }
}

// Starts by disabling the actions and clearing m_current, so each early return leaves no action
// enabled for a layer that could not be found.
void TfrmLayer::CurrentRowChanged()
{
    acNewRootLayer->setEnabled(false);
    acNewSubLayer->setEnabled(false);
    acNewHistoryLayer->setEnabled(false);
    acDelLayer->setEnabled(false);
    m_current = nullptr;
    TKX_BarDocument *document = Document();
    TKX_MemTable *table = m_model->Table();
    const int recNo = m_model->RecordOf(m_tree->currentIndex());
    if (!document || !table || recNo < 0) {
        m_title->clear();
        m_lastEdit->clear();
        return;
    }
    m_title->setText(QStringLiteral("%1 Voreinstellungen").arg(table->ValueAt(recNo, table->FieldIndex(QStringLiteral("Caption"))).toString()));
    const int layerIndex = table->ValueAt(recNo, table->FieldIndex(QStringLiteral("LayerNum"))).toInt();
    if (layerIndex < 0 || layerIndex >= document->Layers().Count())
        return;
    m_current = document->Layers().GetItem(layerIndex);
    // The table's cursor follows the tree, so that the detail panel writes the right record.
    table->MoveTo(recNo);
    // A latSollIstLayer row allows only a new main layer, and its editable box is locked. A
    // latWorkingLayer row allows new layers of each kind but no deletion. A read-only document
    // disables all four actions.
    const bool target = m_current->Category == latSollIstLayer;
    const bool working = m_current->Category == latWorkingLayer;
    const bool readOnly = document->IsReadOnly();
    m_editable->setEnabled(!target);
    acNewRootLayer->setEnabled(!readOnly);
    acNewSubLayer->setEnabled(!target && !readOnly);
    acNewHistoryLayer->setEnabled(!target && !readOnly);
    acDelLayer->setEnabled(!working && !target && !readOnly);
    // A date of zero or below counts as never edited and shows an empty label.
    m_lastEdit->setText(m_current->LastEditDate > 0 ? DateTimeToStr(m_current->LastEditDate) : QString());
    ShowDetail();
}

// Reads the record under the table's cursor, so CurrentRowChanged moves the cursor before calling
// it.
void TfrmLayer::ShowDetail()
{
    TKX_MemTable *table = m_model->Table();
    if (!table || !m_current)
        return;
    // Setting the controls emits their signals. Without the flag, moving from a row with Enabled
    // on to one with it off would be written back as an edit with its own undo step.
    m_showing = true;
    m_editable->setChecked(table->AsBoolean(QStringLiteral("Enabled")));
    m_transparent->setChecked(table->AsBoolean(QStringLiteral("TransparentColor")));
    for (size_t i = 0; i < kLayerColorFields.size(); ++i)
        m_colors[i]->SetValue(TColor(table->AsInteger(QLatin1String(kLayerColorFields[i].Field))));
    m_showing = false;
}

void TfrmLayer::ApplyField(const QString &field, const QVariant &value)
{
    TKX_MemTable *table = m_model->Table();
    // WriteField stands last, so it runs only when the call comes from the user and a current
    // layer exists. When it returns false nothing is refreshed.
    if (m_showing || !table || !m_current || !WriteField(*table, field, value, QStringLiteral("Layer ändern")))
        return;
    // Refreshes this one row instead of reloading, so the tree keeps its current row.
    m_model->RecordChanged(table->RecNo());
    if (TfrmPlan *plan = AttachedPlan())
        plan->Chart().Invalidate();
}

// An active layer is refused before the wanted state is looked at, because the active layer has to
// stay visible.
void TfrmLayer::ToggleVisible(int layerIndex, bool visible)
{
    TKX_BarDocument *document = Document();
    TKX_CalendarLayer *layer = document ? document->Layers().GetItem(layerIndex) : nullptr;
    if (!layer)
        return;
    if (layer->Active()) {
        CurrentPrompt().Tell(pkInformation, QStringLiteral("Der Aktive Layer kann nicht unsichtbar sein!"));
        return;
    }
    RunPlanEdit(visible ? QStringLiteral("Layer anzeigen") : QStringLiteral("Layer ausblenden"), [&] {
        layer->SetVisible(visible);
        // Reports whether the layer really took the wanted state.
        return layer->Visible() == visible;
    });
    // Passes on the layer's own state and not the argument, so the window stays in step even if
    // the change did not take.
    AttachedPlan()->SetLayerVisible(layerIndex, layer->Visible());
    m_model->Reload();
    m_tree->expandAll();
    SelectLayer(layerIndex);
}

// Only activating changes the layer. A call with false skips the edit and just rewrites the record
// from the layer, which puts a cleared check mark back.
void TfrmLayer::ToggleActive(int layerIndex, bool active)
{
    TKX_BarDocument *document = Document();
    TKX_CalendarLayer *layer = document ? document->Layers().GetItem(layerIndex) : nullptr;
    if (!layer)
        return;
    if (!layer->Active() && active) {
        RunPlanEdit(QStringLiteral("Aktiven Layer wählen"), [&] {
            // A hidden layer is shown first, as the active layer may not be invisible. Both
            // changes lie in one edit, so one undo takes back both.
            if (!layer->Visible()) {
                layer->SetVisible(true);
                AttachedPlan()->SetLayerVisible(layerIndex, true);
            }
            layer->SetActive(true);
            return layer->Active();
        });
    }
    // The record shows the layer as it is: unchecking the active layer changes nothing.
    TKX_MemTable *table = m_model->Table();
    // Locate moves the table's cursor to this layer's record, the same one SelectLayer makes
    // current below, so the detail panel goes on writing the right record.
    if (table && table->Locate(QStringLiteral("LayerNum"), layerIndex)) {
        table->SetValue(QStringLiteral("Visible"), layer->Visible());
        table->SetValue(QStringLiteral("Active"), layer->Active());
        // Posts only if the two writes left the record in edit state.
        if (table->GetState() == TKX_MemTable::dsEdit)
            table->Post();
    }
    m_model->Reload();
    m_tree->expandAll();
    SelectLayer(layerIndex);
}

// Takes latMainLayer or latSubLayer. A sub layer goes under the tree's current layer and is not
// created without one; a main layer needs no current row here.
void TfrmLayer::NewLayer(int kind)
{
    TKX_BarDocument *document = Document();
    TfrmPlan *plan = AttachedPlan();
    if (!document || !plan || document->IsReadOnly())
        return;
    EndEditActivePlan();
    const int parent = kind == latSubLayer ? CurrentLayerIndex() : -1;
    if (kind == latSubLayer && parent < 0)
        return;
    // Stays -1 if the edit adds nothing, and then no row is selected below.
    int added = -1;
    RunPlanEdit(kind == latSubLayer ? QStringLiteral("Neuer Unterlayer") : QStringLiteral("Neuer Hauptlayer"), [&] {
        TKX_NewLayer settings;
        settings.Caption = QStringLiteral("Neuer Layer");
        settings.Color = 0xFFFFFF;
        settings.Category = TKX_LayerType(kind);
        settings.ParentId = parent;
        settings.Enabled = true;
        settings.Visible = true;
        // The Pas heights are half the Act heights: a default row height of 20 gives 20 and 10.
        settings.ActRowHeight = document->DefaultRowHeight();
        settings.ActBarHeight = document->DefaultBarHeight();
        settings.PasRowHeight = document->DefaultRowHeight() / 2;
        settings.PasBarHeight = document->DefaultBarHeight() / 2;
        added = document->Layers().AddLayer(settings);
        // The settings are applied to the layer object, so it has to be added first; a failed
        // AddLayer gives no layer and skips this.
        if (TKX_CalendarLayer *layer = document->Layers().GetItem(added))
            plan->ApplyLayerSettings(*layer, kind == latSubLayer ? QStringLiteral("NewSubLayer")
                                                                   : QStringLiteral("NewMainLayer"));
        return added >= 0;
    });
    // The refill runs TableFilled, which returns to the layer that was current before; the new
    // layer is therefore selected afterwards.
    plan->ToolTables().FillLayerTable();
    if (added >= 0)
        SelectLayer(added);
}

// Copies the plan's active layer, which need not be the tree's current row; that row is current
// again at the end.
void TfrmLayer::NewHistoryLayer()
{
    TKX_BarDocument *document = Document();
    TfrmPlan *plan = AttachedPlan();
    if (!document || !plan || document->IsReadOnly())
        return;
    EndEditActivePlan();
    TKX_CalendarLayer *active = document->GetActiveLayer();
    if (!active)
        return;
    if (active->Category == latSollIstLayer) {
        CurrentPrompt().Tell(pkWarning, QStringLiteral("Vom Soll-Ist Layer kann kein Historielayer erzeugt werden !!!"));
        return;
    }
    // AddCopyLayer wants an index. The loop has no end check and relies on the active layer being
    // in the list.
    int activeIndex = 0;
    while (document->Layers().GetItem(activeIndex) != active)
        ++activeIndex;
    const int keep = CurrentLayerIndex();
    RunPlanEdit(QStringLiteral("Historylayer erzeugen"), [&] {
        const int added = document->Layers().AddCopyLayer(activeIndex, latHistoryLayer, false);
        TKX_CalendarLayer *copy = document->Layers().GetItem(added);
        if (!copy)
            return false;
        plan->ApplyLayerSettings(*copy, QStringLiteral("NewHistoryLayer"));
        // Read once for both parts of the caption, so date and time belong together even around
        // midnight. In the time format nn stands for the minutes.
        const TDateTime now = ClockNow();
        copy->Caption = QStringLiteral("HL  ") + FormatDateTime(QStringLiteral("dd.mm.yyyy"), now) +
                        QStringLiteral("  ") + FormatDateTime(QStringLiteral("hh:nn"), now);
        return true;
    });
    plan->ToolTables().FillLayerTable();
    if (keep >= 0)
        SelectLayer(keep);
}

void TfrmLayer::DeleteLayer()
{
    TKX_BarDocument *document = Document();
    TfrmPlan *plan = AttachedPlan();
    if (!document || !plan || !m_current || document->IsReadOnly())
        return;
    EndEditActivePlan();
    // Checked here as well as in CurrentRowChanged, so the rule does not depend on the action
    // being disabled.
    if (m_current->Category == latWorkingLayer || m_current->Category == latSollIstLayer) {
        CurrentPrompt().Tell(pkInformation,
                             QStringLiteral("Arbeitslayer und Soll-Ist Layer können nicht gelöscht werden !!!"));
        return;
    }
    // No is the preset answer, and anything other than Yes leaves the layer alone.
    if (CurrentPrompt().Ask(pkConfirmation,
                            QStringLiteral("Wollen Sie den Layer <%1> wirklich löschen?").arg(m_current->Caption),
                            pbYes | pbNo, prNo) != prYes)
        return;
    // Has to be read before the edit clears m_current, from which it is found.
    const int index = CurrentLayerIndex();
    RunPlanEdit(QStringLiteral("Layer löschen"), [&] {
        // The active layer hands its part to the working layer first.
        if (m_current->Active()) {
            TKX_CalendarLayer *first = document->Layers().GetItem(0);
            // Shown before it is activated, the same order as in ToggleActive.
            first->SetVisible(true);
            first->SetActive(true);
        }
        // Cleared before the layer goes, so no code called during the deletion or the refill uses
        // a pointer to it. TableFilled then finds no layer to keep and makes the first row
        // current.
        m_current = nullptr;
        document->Layers().DeleteLayer(index);
        return true;
    });
    plan->ToolTables().FillLayerTable();
    plan->Chart().Invalidate();
}

// The menu needs no update here, since CurrentRowChanged keeps its actions' states current. popup
// returns at once and does not wait for a choice.
void TfrmLayer::contextMenuEvent(QContextMenuEvent *event)
{
    m_popup->popup(event->globalPos());
}
