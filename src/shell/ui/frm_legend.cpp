#include "shell/ui/frm_legend.h"
#include "shell/ui/help_viewer.h"

#include "document/bars/bar_node.h"
#include "document/bars/bar_node_items.h"
#include "document/commands/change_scope.h"
#include "document/plan/bar_document.h"
#include "document/plan/calendar_layer.h"
#include "document/plan/calendar_layer_items.h"
#include "document/styles/legend_list.h"
#include "document/styles/legend_refresh.h"
#include "foundation/help_system.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPixmap>
#include <QPushButton>
#include <QSplitter>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

namespace
{

enum LegendColumn { lcSymbol = 0, lcText = 1, lcIndex = 2 };

// The caption of a bar as a legend text: its line breaks become ", ".
QString LegendCaptionOf(const TKX_BarNode &bar)
{
    QString caption = bar.GetCaption();
    caption.replace(QStringLiteral("\r\n"), QStringLiteral(", "));
    return caption;
}

} // namespace

TfrmLegende::TfrmLegende(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmLegende"));
    setWindowTitle(QStringLiteral("Legende"));
    resize(560, 360);
    auto *layout = new QVBoxLayout(this);
    auto *split = new QSplitter(this);
    m_layers = new QListWidget(split);
    m_layers->setObjectName(QStringLiteral("dbtlLayers"));
    auto *right = new QWidget(split);
    auto *rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    m_title = new QLabel(right);
    m_title->setObjectName(QStringLiteral("tpnlLegende"));
    QFont bold = m_title->font();
    bold.setBold(true);
    m_title->setFont(bold);
    m_grid = new QTableWidget(0, 3, right);
    m_grid->setObjectName(QStringLiteral("dbgLegende"));
    m_grid->setHorizontalHeaderLabels({QStringLiteral("Symbol "), QStringLiteral("Legendentext"), QStringLiteral("Index")});
    m_grid->setColumnHidden(lcIndex, true);
    m_grid->setColumnWidth(lcSymbol, 60);
    m_grid->horizontalHeader()->setStretchLastSection(false);
    m_grid->horizontalHeader()->setSectionResizeMode(lcText, QHeaderView::Stretch);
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
    connect(m_layers, &QListWidget::currentRowChanged, this, [this] { LayerChanged(); });
    connect(m_grid->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int column) { SortBy(column); });
    // Only the user's click: filling the box from the legend does not take captions.
    connect(m_useCaption, &QCheckBox::clicked, this, [this](bool checked) { UseCaptionToggled(checked); });
}

bool TfrmLegende::SetPlanForm(TKX_BarDocument *document)
{
    m_document = document;
    if (!document)
        return false;
    m_loading = true;
    TLegendList &legend = document->Legend();
    m_refreshed = RefreshLegendFromBars(legend, *document) || m_refreshed;
    m_rows.clear();
    m_layerNums.clear();
    m_layers->clear();
    m_grid->setRowCount(0); // its texts are the legend's again
    for (int n = 0; n < legend.Count(); ++n) {
        const TLegendItem &entry = *legend.GetItem(n);
        m_rows.push_back({n, entry.Text, entry.Layer});
        if (std::find(m_layerNums.begin(), m_layerNums.end(), entry.Layer) == m_layerNums.end())
            m_layerNums.push_back(entry.Layer);
    }
    for (int layerNum : m_layerNums) {
        QString caption = QStringLiteral("Ebene %1").arg(layerNum);
        for (const auto &layer : document->Layers())
            if (layer->LayerNum() == layerNum)
                caption = layer->Caption;
        m_layers->addItem(caption);
    }
    m_useCaption->setChecked(legend.UseBarnodeCaption);
    m_shownLayer = -1;
    m_loading = false;
    m_layers->setCurrentRow(m_layerNums.empty() ? -1 : 0);
    LayerChanged();
    if (m_useCaption->isChecked())
        TakeBarCaptions();
    return true;
}

void TfrmLegende::KeepGridTexts()
{
    for (int r = 0; r < m_grid->rowCount(); ++r) {
        const int index = m_grid->item(r, lcIndex)->text().toInt();
        for (Row &row : m_rows)
            if (row.Index == index)
                row.Text = m_grid->item(r, lcText)->text();
    }
}

void TfrmLegende::LayerChanged()
{
    if (m_loading)
        return;
    KeepGridTexts();
    const int current = m_layers->currentRow();
    m_shownLayer = current >= 0 && current < int(m_layerNums.size()) ? m_layerNums[size_t(current)] : -1;
    m_title->setText(current >= 0 ? m_layers->item(current)->text() : QString());
    FillGrid();
}

void TfrmLegende::FillGrid()
{
    m_grid->setRowCount(0);
    if (!m_document)
        return;
    const TLegendList &legend = m_document->Legend();
    for (const Row &row : m_rows) {
        if (row.Layer != m_shownLayer)
            continue;
        const int r = m_grid->rowCount();
        m_grid->insertRow(r);
        auto *symbol = new QTableWidgetItem;
        symbol->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        if (const TLegendItem *entry = legend.GetItem(row.Index))
            symbol->setIcon(QIcon(QPixmap::fromImage(entry->Swatch())));
        m_grid->setItem(r, lcSymbol, symbol);
        m_grid->setItem(r, lcText, new QTableWidgetItem(row.Text));
        auto *index = new QTableWidgetItem(QString::number(row.Index));
        index->setFlags(Qt::ItemIsEnabled);
        m_grid->setItem(r, lcIndex, index);
    }
    if (m_grid->rowCount() > 0)
        m_grid->setCurrentCell(0, lcText);
}

void TfrmLegende::SortBy(int column)
{
    if (!m_document)
        return;
    KeepGridTexts();
    const TLegendList &legend = m_document->Legend();
    auto symbolText = [&legend](const Row &row) {
        const TLegendItem *entry = legend.GetItem(row.Index);
        return entry ? QStringLiteral("%1;%2;%3").arg(entry->Symbol()).arg(int(entry->Pattern())).arg(entry->Color())
                     : QString();
    };
    std::stable_sort(m_rows.begin(), m_rows.end(), [&](const Row &a, const Row &b) {
        if (column == lcText)
            return a.Text.compare(b.Text, Qt::CaseInsensitive) < 0;
        return symbolText(a).compare(symbolText(b), Qt::CaseInsensitive) < 0;
    });
    FillGrid();
}

QString TfrmLegende::RowText(int entryIndex) const
{
    for (int r = 0; r < m_grid->rowCount(); ++r)
        if (m_grid->item(r, lcIndex)->text().toInt() == entryIndex)
            return m_grid->item(r, lcText)->text();
    for (const Row &row : m_rows)
        if (row.Index == entryIndex)
            return row.Text;
    return {};
}

void TfrmLegende::TakeBarCaptions()
{
    if (!m_document)
        return;
    KeepGridTexts();
    TLegendList &legend = m_document->Legend();
    for (const auto &layer : m_document->Layers()) {
        const TKX_BarNodeItems &bars = layer->Bars();
        for (int j = 0; j < bars.Count() && m_useCaption->isChecked(); ++j) {
            const TKX_BarNode &bar = *bars.GetItem(j);
            if (bar.ParentBar && bar.Kind == bkUndated)
                continue;
            TLegendItem probe;
            probe.Layer = layer->LayerNum();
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
            if (parent && (parent->Kind == bkGroup || parent->Kind == bkMulti) && probe.MatchesBar(*parent))
                continue;
            if (index < 0)
                continue;
            for (Row &row : m_rows)
                if (row.Index == index)
                    row.Text = LegendCaptionOf(bar);
        }
    }
    FillGrid();
}

void TfrmLegende::UseCaptionToggled(bool checked)
{
    if (checked) {
        TakeBarCaptions();
        return;
    }
    // Cleared: the stored texts come back.
    TKX_BarDocument *document = m_document;
    const bool was = m_useCaption->isChecked();
    SetPlanForm(document);
    m_useCaption->setChecked(was);
}

bool TfrmLegende::WriteBack()
{
    if (!m_document)
        return false;
    KeepGridTexts();
    TLegendList &legend = m_document->Legend();
    bool changed = legend.UseBarnodeCaption != m_useCaption->isChecked();
    legend.UseBarnodeCaption = m_useCaption->isChecked();
    for (const Row &row : m_rows) {
        TLegendItem *entry = legend.GetItem(row.Index);
        if (entry && entry->Text != row.Text) {
            entry->Text = row.Text;
            changed = true;
        }
    }
    return changed;
}

bool TfrmLegende::Execute(TKX_BarDocument &document, QWidget *parent)
{
    TfrmLegende dialog(parent);
    TKX_OneChange change(document);
    if (!dialog.SetPlanForm(&document))
        return false;
    change.Changed(dialog.LegendRefreshed());
    const bool ok = dialog.exec() == QDialog::Accepted;
    if (ok)
        change.Changed(dialog.WriteBack());
    return ok;
}
