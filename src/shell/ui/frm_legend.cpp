/*
 * Lets the user edit one text per legend entry, layer by layer, on a working copy held in two
 * in-memory tables. SetPlanForm refreshes the plan's legend, copies its entries and layers into
 * the tables and selects the first layer. LayerChanged then narrows the grid to that layer through
 * m_shownLayer, which the grid model's filter reads. Edits and taken captions stay in the tables
 * until WriteBack copies them to the legend by entry position, so the legend must keep its order
 * between the two calls. Execute runs the whole sequence inside one change of the document.
 */
#include "shell/ui/frm_legend.h"
#include "shell/ui/help_viewer.h"
#include "shell/ui/memory_table_model.h"

#include "document/bars/bar_node.h"
#include "document/bars/bar_node_items.h"
#include "document/commands/change_scope.h"
#include "document/plan/bar_document.h"
#include "document/plan/calendar_layer.h"
#include "document/plan/calendar_layer_items.h"
#include "document/styles/legend_list.h"
#include "document/styles/legend_refresh.h"
#include "foundation/help_system.h"

#include <QAbstractItemDelegate>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QSplitter>
#include <QTableView>
#include <QTreeView>
#include <QVBoxLayout>

#include <set>

namespace
{

// These numbers serve both as model columns and as header sections, so they must match the order
// given to SetColumns in the constructor.
enum LegendColumn { lcSymbol = 0, lcText = 1 };
constexpr int kLegendTextSize = 255;

// The caption of a bar as a legend text: its line breaks become ", ".
QString LegendCaptionOf(const TKX_BarNode &bar)
{
    // Only the pair "\r\n" is replaced, so "Dig\r\nPour" becomes "Dig, Pour", while a lone "\n"
    // would stay in the text.
    QString caption = bar.GetCaption();
    caption.replace(QStringLiteral("\r\n"), QStringLiteral(", "));
    return caption;
}

std::vector<TKX_FieldDef> LegendEntryFields()
{
    // Index holds the entry's position in the legend list and is the link back to it. It ties
    // together the swatches, EntryIndexAt, RowText, TakeBarCaptions and WriteBack, none of which
    // may rely on grid rows or record numbers instead.
    return {{QStringLiteral("ID"), TKX_FieldType::AutoInc},
            {QStringLiteral("Index"), TKX_FieldType::Integer},
            {QStringLiteral("LegendText"), TKX_FieldType::String, kLegendTextSize},
            {QStringLiteral("Symbol"), TKX_FieldType::String},
            {QStringLiteral("LayerNum"), TKX_FieldType::Integer}};
}

std::vector<TKX_FieldDef> LegendLayerFields()
{
    // Here Index holds the layer number, not a position. LayerChanged reads it and compares it
    // with LayerNum of the entry records.
    return {{QStringLiteral("ID"), TKX_FieldType::AutoInc},
            {QStringLiteral("ParentID"), TKX_FieldType::Integer},
            {QStringLiteral("Index"), TKX_FieldType::Integer},
            {QStringLiteral("Caption"), TKX_FieldType::String, 50}};
}

} // namespace

TfrmLegende::TfrmLegende(QWidget *parent)
    : QDialog(parent), m_legendTable(LegendEntryFields()), m_layerTable(LegendLayerFields())
{
    setObjectName(QStringLiteral("frmLegende"));
    setWindowTitle(QStringLiteral("Legende"));
    resize(560, 360);
    auto *layout = new QVBoxLayout(this);
    auto *split = new QSplitter(this);
    m_layerModel = new TKX_MemTableModel(this);
    m_layerModel->SetColumns({{QStringLiteral("Caption"), QStringLiteral("Ebene")}});
    m_layerModel->SetTable(&m_layerTable);
    m_layers = new QTreeView(split);
    m_layers->setObjectName(QStringLiteral("dbtlLayers"));
    m_layers->setHeaderHidden(true);
    m_layers->setRootIsDecorated(false);
    m_layers->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_layers->setModel(m_layerModel);
    auto *right = new QWidget(split);
    auto *rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    m_title = new QLabel(right);
    m_title->setObjectName(QStringLiteral("tpnlLegende"));
    QFont bold = m_title->font();
    bold.setBold(true);
    m_title->setFont(bold);
    m_legendModel = new TKX_MemTableModel(this);
    TKX_MemTable &entries = m_legendTable;
    const int symbolField = entries.FieldIndex(QStringLiteral("Symbol"));
    // The look column's display function returns an empty string, so the cell shows just the
    // swatch set by SetIcons. The last function hands the model the stored look string of the
    // record.
    m_legendModel->SetColumns({
        {QStringLiteral("Symbol"), QStringLiteral("Symbol "), TKX_MemTableModel::ColumnKind::Text, false,
         [](int, const QVariant &) { return QString(); }, {}, {},
         [&entries, symbolField](int recNo) { return entries.ValueAt(recNo, symbolField).toString(); }},
        {QStringLiteral("LegendText"), QStringLiteral("Legendentext"), TKX_MemTableModel::ColumnKind::Text, true},
    });
    m_legendModel->SetTable(&m_legendTable);
    // Only the chosen layer's entries are shown.
    const int layerField = entries.FieldIndex(QStringLiteral("LayerNum"));
    // The filter reads m_shownLayer each time it is asked, so a new layer shows only after the
    // member is set and the model is reloaded, in that order.
    m_legendModel->SetFilter(
        [this, layerField](int recNo) { return m_legendTable.ValueAt(recNo, layerField).toInt() == m_shownLayer; });
    m_grid = new QTableView(right);
    m_grid->setObjectName(QStringLiteral("dbgLegende"));
    m_grid->setModel(m_legendModel);
    m_grid->setColumnWidth(lcSymbol, 60);
    m_grid->horizontalHeader()->setStretchLastSection(false);
    m_grid->horizontalHeader()->setSectionResizeMode(lcText, QHeaderView::Stretch);
    m_grid->horizontalHeader()->setSectionsClickable(true);
    m_grid->verticalHeader()->hide();
    m_grid->setIconSize(QSize(28, 14));
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    rightLayout->addWidget(m_title);
    rightLayout->addWidget(m_grid, 1);
    split->addWidget(m_layers);
    split->addWidget(right);
    split->setSizes({160, 400});
    layout->addWidget(split, 1);
    m_useCaption = new QCheckBox(QStringLiteral("Vorgangstext automatisch übernehmen"), this);
    m_useCaption->setObjectName(QStringLiteral("cedUseBarnodeCaption"));
    layout->addWidget(m_useCaption);
    auto *buttons = new QHBoxLayout;
    auto *help = new QPushButton(QStringLiteral("&Hilfe"), this);
    help->setObjectName(QStringLiteral("btnHelp"));
    m_ok = new QPushButton(QStringLiteral("OK"), this);
    m_ok->setObjectName(QStringLiteral("btnOk"));
    m_ok->setDefault(true);
    m_cancel = new QPushButton(QStringLiteral("Abbruch"), this);
    m_cancel->setObjectName(QStringLiteral("btnCancel"));
    buttons->addWidget(help);
    buttons->addStretch(1);
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    layout->addLayout(buttons);

    connect(help, &QPushButton::clicked, this, [this] { ShowFormHelp(this, 0); });
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    // The view gets a new selection model in setModel, so this connection has to come after that
    // call. Made earlier, it would listen to an object the view no longer uses.
    connect(m_layers->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] { LayerChanged(); });
    connect(m_grid->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int column) { SortBy(column); });
    // Only the user's click: filling the box from the legend does not take captions.
    connect(m_useCaption, &QCheckBox::clicked, this, [this](bool checked) { UseCaptionToggled(checked); });
}

// Binds the dialog to a plan and fills both tables from its legend. It can be called again on the
// same plan, as UseCaptionToggled does; the tables are then rebuilt and texts not yet written back
// are replaced.
bool TfrmLegende::SetPlanForm(TKX_BarDocument *document)
{
    // Stored even when null, which makes TakeBarCaptions and WriteBack return without touching
    // anything.
    m_document = document;
    if (!document)
        return false;
    // While this is set, LayerChanged ignores selection signals that arrive when the tables are
    // only half filled.
    m_loading = true;
    TLegendList &legend = document->Legend();
    // The refresh stands on the left of the "or" so that it runs on every call. The old value on
    // the right keeps an earlier true, so a second binding that changes nothing does not hide the
    // change made by the first.
    m_refreshed = RefreshLegendFromBars(legend, *document) || m_refreshed;
    // The tables are the legend's again: its texts, its looks, its layers.
    m_legendTable.Close();
    // Records are appended in legend order below, and swatches grow in step with them, so swatch n
    // belongs to the record whose Index is n.
    m_legendTable.Open();
    m_layerTable.Close();
    m_layerTable.Open();
    std::vector<QIcon> swatches;
    std::set<int> layersListed;
    for (int n = 0; n < legend.Count(); ++n) {
        const TLegendItem &entry = *legend.GetItem(n);
        swatches.emplace_back(QPixmap::fromImage(entry.Swatch()));
        m_legendTable.Append();
        m_legendTable.SetValue(QStringLiteral("Index"), n);
        m_legendTable.SetValue(QStringLiteral("LegendText"), entry.Text);
        // The look is packed into one string: symbol X, pattern 1 and colour 255 give "X;1;255".
        m_legendTable.SetValue(QStringLiteral("Symbol"), QStringLiteral("%1;%2;%3")
                                                             .arg(entry.Symbol())
                                                             .arg(int(entry.Pattern()))
                                                             .arg(entry.Color()));
        m_legendTable.SetValue(QStringLiteral("LayerNum"), entry.Layer);
        m_legendTable.Post();
        // insert reports false for a layer already seen, so each layer gets one record, in the
        // order of its first entry. Entries on layers 2, 2 and 1 give two records, 2 before 1.
        if (!layersListed.insert(entry.Layer).second)
            continue;
        // This caption stands when no layer of the document has the entry's number; number 3 then
        // shows as "Ebene 3".
        QString caption = QStringLiteral("Ebene %1").arg(entry.Layer);
        for (const auto &layer : document->Layers())
            if (layer->LayerNum() == entry.Layer)
                caption = layer->Caption;
        m_layerTable.Append();
        m_layerTable.SetValue(QStringLiteral("ParentID"), -1);
        m_layerTable.SetValue(QStringLiteral("Index"), entry.Layer);
        m_layerTable.SetValue(QStringLiteral("Caption"), caption);
        m_layerTable.Post();
    }
    // The swatch of a row is the one of its entry's position.
    m_legendModel->SetIcons(QStringLiteral("Index"), std::move(swatches));
    m_layerModel->Reload();
    // setChecked does not emit clicked, so UseCaptionToggled is not run from here. The captions
    // are taken at the end of this method instead, once the tables and the grid are ready.
    m_useCaption->setChecked(legend.UseBarnodeCaption);
    m_shownLayer = -1;
    // Must be cleared before the first layer is selected, or LayerChanged would return at once and
    // leave the grid without a layer.
    m_loading = false;
    m_layers->setCurrentIndex(m_layerModel->index(0, 0));
    // Called directly as well, because currentChanged is not emitted when the current index stays
    // the same, for example when there are no layers.
    LayerChanged();
    if (m_useCaption->isChecked())
        TakeBarCaptions();
    return true;
}

// Hands a text still being typed in the grid over to the table. It is called before the rows are
// refiltered or sorted and before the table is read, as otherwise the open edit could be missed or
// its row could move.
void TfrmLegende::CommitGridEdit()
{
    CommitOpenEditor(*m_grid);
}

void TfrmLegende::LayerChanged()
{
    if (m_loading)
        return;
    // Comes before m_shownLayer changes, while the edited row still belongs to the layer on show.
    CommitGridEdit();
    const int recNo = m_layerModel->RecordOf(m_layers->currentIndex());
    // Without a current layer record the number becomes -1 and the title is emptied.
    m_shownLayer = recNo >= 0 ? m_layerTable.ValueAt(recNo, m_layerTable.FieldIndex(QStringLiteral("Index"))).toInt() : -1;
    m_title->setText(recNo >= 0 ? m_layerTable.ValueAt(recNo, m_layerTable.FieldIndex(QStringLiteral("Caption"))).toString()
                                : QString());
    m_legendModel->Reload();
    if (m_legendModel->rowCount() > 0)
        m_grid->setCurrentIndex(m_legendModel->index(0, lcText));
}

// Goes from row to record to legend position. The detour is needed because filtering and sorting
// make a grid row differ from both the record number and the position.
int TfrmLegende::EntryIndexAt(int row) const
{
    const int recNo = m_legendModel->RecordOf(m_legendModel->index(row, lcText));
    return recNo >= 0 ? m_legendTable.ValueAt(recNo, m_legendTable.FieldIndex(QStringLiteral("Index"))).toInt() : -1;
}

void TfrmLegende::SortBy(int column)
{
    CommitGridEdit();
    // The header of the texts orders by text, any other by the look; ascending, case ignored.
    m_legendModel->sort(column == lcText ? lcText : lcSymbol, Qt::AscendingOrder);
}

// Looks the entry up by its legend position and reads the table, not the legend, so the result
// includes changes not yet stored. Without a record the text is empty.
QString TfrmLegende::RowText(int entryIndex) const
{
    const int recNo = m_legendModel->FindRecord(QStringLiteral("Index"), entryIndex);
    return recNo >= 0 ? m_legendTable.ValueAt(recNo, m_legendTable.FieldIndex(QStringLiteral("LegendText"))).toString()
                      : QString();
}

// Writes bar captions over the texts in the table; the legend itself changes only in WriteBack.
// For each bar it builds an item with the bar's look and layer, asks the legend for the matching
// position and sets the text of that record. Later bars overwrite earlier ones: if "Dig" and then
// "Pour" share a look, "Pour" remains.
void TfrmLegende::TakeBarCaptions()
{
    if (!m_document || !m_legendTable.Active())
        return;
    CommitGridEdit();
    // The record number is remembered, not the row, since new texts can move rows in a sorted
    // grid.
    const int kept = m_legendModel->RecordOf(m_grid->currentIndex());
    // The record of each entry position, found once.
    TLegendList &legend = m_document->Legend();
    const int indexField = m_legendTable.FieldIndex(QStringLiteral("Index"));
    // Maps legend position to record number, with -1 for a position that has no record. This saves
    // a search through the table for every bar.
    std::vector<int> recordOf(size_t(legend.Count()), -1);
    for (int r = 0; r < m_legendTable.RecordCount(); ++r)
        if (const int at = m_legendTable.ValueAt(r, indexField).toInt(); at >= 0 && at < legend.Count())
            recordOf[size_t(at)] = r;
    for (const auto &layer : m_document->Layers()) {
        const TKX_BarNodeItems &bars = layer->Bars();
        // The box is part of the loop condition, so a call while it is cleared changes no text.
        for (int j = 0; j < bars.Count() && m_useCaption->isChecked(); ++j) {
            const TKX_BarNode &bar = *bars.GetItem(j);
            if (bar.ParentBar && bar.Kind == bkUndated)
                continue;
            // The probe exists only to be compared. It needs the layer too, because the same look
            // on two layers has two entries.
            TLegendItem probe;
            probe.Layer = layer->LayerNum();
            // A coordination bar's look is a symbol and colour taken from its text; other bars are
            // matched by colour and brush style. A coordination text that cannot be split has no
            // look to search for and is passed over.
            if (bar.Kind == bkCoordination) {
                QString symbol;
                TColor color = 0;
                if (!SplitCoordinationLook(bar.CoordinationText(), symbol, color))
                    continue;
                probe.SetColor(color);
                probe.SetSymbol(symbol);
            } else {
                probe.SetColor(bar.Color);
                probe.SetPattern(bar.BrushStyle);
            }
            const int index = legend.IndexOfItem(probe);
            const TKX_BarNode *parent = bar.ParentBar;
            // A child that looks like its group or multi bar must not replace that bar's text with
            // its own caption. Under a parent of another kind, or with a different look, the
            // child's caption still counts.
            if (parent && (parent->Kind == bkGroup || parent->Kind == bkMulti) && probe.MatchesBar(*parent))
                continue;
            if (index < 0 || index >= int(recordOf.size()) || recordOf[size_t(index)] < 0)
                continue;
            // SetValue works on the current record, so the move has to come first and Post has to
            // finish the edit before the next bar moves on.
            m_legendTable.MoveTo(recordOf[size_t(index)]);
            m_legendTable.SetValue(QStringLiteral("LegendText"), LegendCaptionOf(bar));
            m_legendTable.Post();
        }
    }
    m_legendModel->Reload();
    const QModelIndex back = m_legendModel->IndexOfRecord(kept, lcText);
    // The first row is chosen if the remembered record has no row in the grid after the reload.
    m_grid->setCurrentIndex(back.isValid() ? back : m_legendModel->index(0, lcText));
}

// Runs on the user's click. Setting the box lays the captions over the table texts; clearing it
// fills the tables from the plan again.
void TfrmLegende::UseCaptionToggled(bool checked)
{
    if (checked) {
        TakeBarCaptions();
        return;
    }
    // Cleared: the stored texts come back.
    TKX_BarDocument *document = m_document;
    // SetPlanForm sets the box from the legend's flag, which keeps its stored value until
    // WriteBack. The state the user just chose is therefore saved here and put back afterwards.
    const bool was = m_useCaption->isChecked();
    SetPlanForm(document);
    m_useCaption->setChecked(was);
}

// Returns true only for a real difference, because Execute passes the result on as whether the
// plan changed.
bool TfrmLegende::WriteBack()
{
    if (!m_document)
        return false;
    CommitGridEdit();
    TLegendList &legend = m_document->Legend();
    // Compared before the next line overwrites the flag; the other way round a changed flag would
    // go unnoticed.
    bool changed = legend.UseBarnodeCaption != m_useCaption->isChecked();
    legend.UseBarnodeCaption = m_useCaption->isChecked();
    // Every layer's texts are stored, not only the shown layer's: a text written under a layer
    // that was left before OK is not lost.
    const int indexField = m_legendTable.FieldIndex(QStringLiteral("Index"));
    const int textField = m_legendTable.FieldIndex(QStringLiteral("LegendText"));
    for (int r = 0; r < m_legendTable.RecordCount(); ++r) {
        TLegendItem *entry = legend.GetItem(m_legendTable.ValueAt(r, indexField).toInt());
        // With a stored text of 300 characters the table holds the first 255. If these are
        // unchanged, left(255) equals the table text and the entry keeps all 300.
        const QString text = m_legendTable.ValueAt(r, textField).toString();
        // A stored text longer than the field holds stays whole unless the user changed it.
        if (!entry || entry->Text == text || entry->Text.left(kLegendTextSize) == text)
            continue;
        entry->Text = text;
        changed = true;
    }
    return changed;
}

bool TfrmLegende::Execute(TKX_BarDocument &document, QWidget *parent)
{
    TfrmLegende dialog(parent);
    // Opened before SetPlanForm, because binding may already add or remove legend entries and
    // these belong to the same change.
    TKX_OneChange change(document);
    if (!dialog.SetPlanForm(&document))
        return false;
    // Reported before the dialog is shown, so the refresh counts whichever way the user closes it.
    change.Changed(dialog.LegendRefreshed());
    const bool ok = dialog.exec() == QDialog::Accepted;
    if (ok)
        change.Changed(dialog.WriteBack());
    return ok;
}
