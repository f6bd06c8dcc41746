/*
 * Lets the user give trades that share a safety facility a common coordination symbol.
 * LoadFromPlan fills m_tables from the plan, ShowTree builds the tree from them, a chosen activity
 * becomes a list of trade indexes in m_shown, and ShowGrid draws those rows. Marks and symbols are
 * changed in m_tables and the widgets are redrawn from there; the plan gets them in WriteSymbols,
 * which OK calls before it closes the dialog. m_loading silences the tree and grid handlers while
 * code fills those widgets, so it has to be reset before ShowTree selects a node.
 */
#include "shell/ui/frm_koord_assist.h"

#include "document/commands/change_scope.h"
#include "document/charthost/activity_table.h"
#include "document/charthost/chart_host.h"
#include "document/plan/bar_document.h"
#include "document/plan/calendar_layer.h"
#include "foundation/conversion_helpers.h"
#include "foundation/prompt.h"
#include "shell/ui/dialog_parts.h"
#include "shell/ui/frm_koord_symbol.h"
#include "shell/ui/help_viewer.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QSplitter>
#include <QStackedWidget>
#include <QTableWidget>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace
{
const char *const kKoordAssistLayerWarning =
    "Der aktive Layer ist nicht der \"Arbeitslayer\" oder ein Layer vom Typ \"Hauptlayer\". Sie können mit den "
    "SiGe-Funktionen nur in diese beiden Layertypen arbeiten!";
// The order of the entries counts: ShowTree and ChooseSymbol take index 1 as the filter for
// incomplete facilities.
const char *const kKoordAssistFilterItems =
    "\"Alle Sicherheitseinrichtungen anzeigen\";\"unvollständig koordinierte Sicherheitseinrichtungen\"";

// The tree's pictures: a solution as a shield, a hazard as a warning triangle, an activity as
// the cross the hint names.
QIcon KoordAssistNodeIcon(QChar typ)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::black, 1));
    // Any type other than L and G gets the cross, which includes T, the activity type
    // CurrentNodeChanged tests for.
    if (typ == QLatin1Char('L')) {
        painter.setBrush(QColor(0, 128, 0));
        painter.drawRoundedRect(2, 2, 12, 12, 3, 3);
    } else if (typ == QLatin1Char('G')) {
        painter.setBrush(QColor(255, 200, 0));
        painter.drawPolygon(QPolygon({QPoint(8, 1), QPoint(15, 14), QPoint(1, 14)}));
    } else {
        painter.setPen(QPen(QColor(200, 0, 0), 3));
        painter.drawLine(3, 3, 13, 13);
        painter.drawLine(13, 3, 3, 13);
    }
    return QIcon(pixmap);
}

// Grid column numbers; they must stay in step with the header labels set in the constructor.
enum KoordAssistColumn { kaMark = 0, kaSymbol = 1, kaTrade = 2 };
// Qt::UserRole holds a node's type letter, this role its solution, hazard and activity, which
// CurrentNodeChanged needs to find the trades.
constexpr int kKoordAssistNodeRole = Qt::UserRole + 1;
} // namespace

TfrmKoordAssist::TfrmKoordAssist(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmKoordAssist"));
    setWindowTitle(QStringLiteral("Koordinationsassistent"));
    setProperty("helpContext", kHelpContext);
    resize(760, 520);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new TKX_TitlePanel(
        QStringLiteral("Koordination der gemeinsam genutzten Sicherheitseinrichtungen"),
        QStringLiteral("Es werden ihnen die gleichlautenden Sicherheitseinrichtungen zur Koordination angeboten. "
                       "Wählen Sie für die selben Sicherheitseinrichtungen ein gemeinsames Symbol in einer "
                       "beliebigen Farbe."),
        this));

    auto *splitter = new QSplitter(this);
    auto *left = new QWidget(splitter);
    auto *leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    m_filter = new QComboBox(left);
    m_filter->setObjectName(QStringLiteral("peFilter"));
    QStringList items;
    SplitSemicolonList(QString::fromUtf8(kKoordAssistFilterItems), items);
    // Filling an empty combo box moves its index to 0 and signals that. The filter is connected
    // only at the end of the constructor, so ShowTree can't run before the tree, grid and pages
    // exist.
    m_filter->addItems(items);
    leftLayout->addWidget(m_filter);
    m_tree = new QTreeWidget(left);
    m_tree->setObjectName(QStringLiteral("dbtlKoordAssist"));
    m_tree->setHeaderLabels({QStringLiteral("Sicherheitseinrichtungen")});
    leftLayout->addWidget(m_tree);

    m_pages = new QStackedWidget(splitter);
    auto *info = new QWidget(m_pages);
    info->setObjectName(QStringLiteral("tsInfo"));
    auto *infoLayout = new QVBoxLayout(info);
    auto *hint = new QLabel(QStringLiteral("Hinweis"), info);
    QFont bold = hint->font();
    bold.setBold(true);
    hint->setFont(bold);
    infoLayout->addWidget(hint);
    for (const char *text : {"Bitte wählen Sie im links dargestellten Strukturbaum eine Tätigkeit aus, um die Gewerke "
                             "anzuzeigen, die zur Koordination vorgeschlagen werden.",
                             "Tätigkeiten sind im Baum mit dem Kreuzsymbol gekennzeichnet."}) {
        auto *label = new QLabel(QString::fromUtf8(text), info);
        label->setWordWrap(true);
        infoLayout->addWidget(label);
    }
    m_withActivities = new QCheckBox(QStringLiteral("Tätigkeiten in der Strukturbildung berücksichtigen"), info);
    m_withActivities->setObjectName(QStringLiteral("cedTaetigkeit"));
    infoLayout->addWidget(m_withActivities);
    infoLayout->addStretch();
    // CurrentNodeChanged switches pages by number: this hint page must be added first (0), the
    // trades page second (1).
    m_pages->addWidget(info);

    auto *trades = new QWidget(m_pages);
    trades->setObjectName(QStringLiteral("tsGewerke"));
    auto *tradesLayout = new QVBoxLayout(trades);
    auto *toolbar = new QToolBar(trades);
    m_markAll = toolbar->addAction(QStringLiteral("&Alle markieren"));
    m_markAll->setObjectName(QStringLiteral("acMarkAll"));
    m_chooseSymbol = toolbar->addAction(QStringLiteral("&Symbol wählen"));
    m_chooseSymbol->setObjectName(QStringLiteral("acChooseSymbol"));
    m_chooseSymbol->setEnabled(false);
    tradesLayout->addWidget(toolbar);
    m_grid = new QTableWidget(0, 3, trades);
    m_grid->setObjectName(QStringLiteral("dbgGewerke"));
    m_grid->setHorizontalHeaderLabels({QString(), QString(), QStringLiteral("Gewerk")});
    m_grid->horizontalHeader()->setStretchLastSection(true);
    m_grid->setColumnWidth(kaMark, 28);
    m_grid->setColumnWidth(kaSymbol, 28);
    m_grid->verticalHeader()->hide();
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tradesLayout->addWidget(m_grid);
    m_pages->addWidget(trades);
    splitter->setStretchFactor(0, 1);
    splitter->setStretchFactor(1, 1);
    layout->addWidget(splitter, 1);

    QPushButton *ok = nullptr;
    QPushButton *cancel = nullptr;
    QHBoxLayout *buttons = AddOkCancelButtons(layout, this, ok, cancel);
    auto *help = new QPushButton(QStringLiteral("&Hilfe"), this);
    help->setObjectName(QStringLiteral("btnHelp"));
    buttons->addWidget(help);
    connect(help, &QPushButton::clicked, this, [this] { ShowFormHelp(this, 0); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(ok, &QPushButton::clicked, this, [this] {
        WriteSymbols();
        accept();
    });

    connect(m_tree, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *item) {
        if (!m_loading)
            CurrentNodeChanged(item);
    });
    // itemChanged also fires when ShowGrid fills the cells, hence the m_loading test. A grid row
    // is a position in m_shown, not in the trade table: with m_shown = {4, 9}, a click in row 1
    // marks trade 9.
    connect(m_grid, &QTableWidget::itemChanged, this, [this](QTableWidgetItem *item) {
        if (m_loading || item->column() != kaMark)
            return;
        const size_t row = size_t(item->row());
        if (row >= m_shown.size())
            return;
        const bool checked = item->checkState() == Qt::Checked;
        m_tables.Trades()[size_t(m_shown[row])].Mark = checked;
        // After a check is removed the action stays enabled as long as another trade is still
        // marked.
        m_chooseSymbol->setEnabled(checked || AnyMarked());
    });
    // The marks are set in the table first, so ShowGrid has to redraw the check boxes before the
    // symbol dialog opens on top of them.
    connect(m_markAll, &QAction::triggered, this, [this] {
        for (int row : m_shown)
            m_tables.Trades()[size_t(row)].Mark = true;
        m_chooseSymbol->setEnabled(!m_shown.empty());
        ShowGrid();
        ChooseSymbol();
    });
    connect(m_chooseSymbol, &QAction::triggered, this, [this] { ChooseSymbol(); });
    // The option changes how the tables are built, so they are loaded again. Without a bound plan
    // m_document is null and LoadFromPlan returns at once.
    connect(m_withActivities, &QCheckBox::toggled, this, [this] { LoadFromPlan(m_document); });
    // A filter change rebuilds the tree from the loaded tables without reading the plan again, so
    // symbols chosen but not yet written are kept.
    connect(m_filter, &QComboBox::currentIndexChanged, this, [this] { ShowTree(); });
}

void TfrmKoordAssist::LoadFromPlan(TKX_BarDocument *document)
{
    // Unbound first, so that both early returns leave no plan behind and WriteSymbols then does
    // nothing. The check box handler passes m_document itself; the parameter is a copy of the
    // pointer and survives this line.
    m_document = nullptr;
    if (!document)
        return;
    const TKX_CalendarLayer *active = document->GetActiveLayer();
    if (!active || (active->Category != latWorkingLayer && active->Category != latMainLayer)) {
        CurrentPrompt().Tell(pkWarning, QString::fromUtf8(kKoordAssistLayerWarning));
        return;
    }
    m_document = document;
    m_tables.Load(*document, m_withActivities->isChecked());
    ShowTree();
}

void TfrmKoordAssist::ShowTree()
{
    m_loading = true;
    m_tree->clear();
    const std::vector<TKX_KoordTreeNode> nodes = m_tables.Tree(m_filter->currentIndex() == 1);
    // Node IDs serve as indexes, so they must run from 1 to the node count; slot 0 stays unused,
    // and three nodes need four slots. A parent must come before its children, otherwise its slot
    // is still null and the child lands at the top level.
    std::vector<QTreeWidgetItem *> items(nodes.size() + 1, nullptr);
    for (const TKX_KoordTreeNode &node : nodes) {
        QTreeWidgetItem *parent = node.ParentID > 0 ? items[size_t(node.ParentID)] : nullptr;
        auto *item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(m_tree);
        item->setText(0, node.Caption);
        item->setIcon(0, KoordAssistNodeIcon(node.Typ));
        item->setData(0, Qt::UserRole, QString(node.Typ));
        item->setData(0, kKoordAssistNodeRole, QStringList{node.Loesung, node.Gefahr, node.Taetigkeit});
        items[size_t(node.ID)] = item;
    }
    // Sorted by caption, case ignored.
    m_tree->setSortingEnabled(false);
    // Sorts one level, then each child's own children; starting at the invisible root includes the
    // top level. A std::function is needed because the lambda calls itself. Equal captions keep
    // the order in which the tables delivered them.
    std::function<void(QTreeWidgetItem *)> sortChildren = [&sortChildren](QTreeWidgetItem *item) {
        QList<QTreeWidgetItem *> children = item->takeChildren();
        std::stable_sort(children.begin(), children.end(), [](QTreeWidgetItem *a, QTreeWidgetItem *b) {
            return QString::compare(a->text(0), b->text(0), Qt::CaseInsensitive) < 0;
        });
        item->addChildren(children);
        for (QTreeWidgetItem *child : children)
            sortChildren(child);
    };
    sortChildren(m_tree->invisibleRootItem());
    m_tree->expandAll();
    // Reset before a node is selected, or the handler would ignore the selection.
    m_loading = false;
    m_tree->setCurrentItem(m_tree->topLevelItem(0));
    // An empty tree has no item to select and may signal no change, so the call is made directly;
    // with a null item it empties the grid and shows the hint page. Otherwise it repeats the
    // handler's work with the same result.
    CurrentNodeChanged(m_tree->currentItem());
}

void TfrmKoordAssist::CurrentNodeChanged(QTreeWidgetItem *item)
{
    m_shown.clear();
    if (item && item->data(0, Qt::UserRole).toString() == QLatin1String("T")) {
        // Marks are cleared in the whole table, not just in the rows shown: AnyMarked looks at
        // every trade and would count marks left from another activity.
        for (TKX_KoordTradeRow &row : m_tables.Trades())
            row.Mark = false;
        m_chooseSymbol->setEnabled(false);
        const QStringList facility = item->data(0, kKoordAssistNodeRole).toStringList();
        m_shown = m_tables.RowsOfFacility(facility.value(0), facility.value(1), facility.value(2));
        ShowGrid();
        m_pages->setCurrentIndex(1);
        return;
    }
    // m_shown is empty here, so this clears the grid of the activity shown before.
    ShowGrid();
    m_pages->setCurrentIndex(0);
}

void TfrmKoordAssist::ShowGrid()
{
    // Setting check states and icons raises itemChanged; the flag keeps the handler from writing
    // them back into the table.
    m_loading = true;
    m_grid->setRowCount(int(m_shown.size()));
    for (size_t i = 0; i < m_shown.size(); ++i) {
        const TKX_KoordTradeRow &row = m_tables.Trades()[size_t(m_shown[i])];
        auto *mark = new QTableWidgetItem;
        // The check box can be clicked although the grid has no edit triggers, because toggling
        // depends on the ItemIsUserCheckable flag.
        mark->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        mark->setCheckState(row.Mark ? Qt::Checked : Qt::Unchecked);
        m_grid->setItem(int(i), kaMark, mark);
        auto *symbol = new QTableWidgetItem;
        symbol->setFlags(Qt::ItemIsEnabled);
        if (const QPixmap picture = KoordSymbolPicture(row.Koordination); !picture.isNull())
            symbol->setIcon(QIcon(picture));
        symbol->setData(Qt::UserRole, row.Koordination);
        m_grid->setItem(int(i), kaSymbol, symbol);
        auto *trade = new QTableWidgetItem(row.Gewerk);
        trade->setFlags(Qt::ItemIsEnabled);
        m_grid->setItem(int(i), kaTrade, trade);
    }
    m_loading = false;
}

bool TfrmKoordAssist::AnyMarked() const
{
    const auto &rows = m_tables.Trades();
    return std::any_of(rows.begin(), rows.end(), [](const TKX_KoordTradeRow &row) { return row.Mark; });
}

void TfrmKoordAssist::ChooseSymbol()
{
    TfrmKoordSymbol dialog(&m_tables, this);
    dialog.UsedColors = m_tables.UsedColors();
    // The dialog starts with the symbol of the first marked trade that has one. If the marked
    // trades hold no symbol, X and Y in this order, X is taken; if none has a symbol, the dialog
    // keeps its initial choice.
    for (int row : m_shown)
        if (const TKX_KoordTradeRow &trade = m_tables.Trades()[size_t(row)]; trade.Mark && !trade.Koordination.isEmpty()) {
            dialog.SetSymbolText(trade.Koordination);
            break;
        }
    const bool confirmed = RunSymbolDialog ? RunSymbolDialog(dialog) : dialog.exec() == QDialog::Accepted;
    if (!confirmed)
        return;
    const QString text = dialog.GetSymbolText();
    m_tables.NoteSymbol(text);
    for (int row : m_shown)
        if (TKX_KoordTradeRow &trade = m_tables.Trades()[size_t(row)]; trade.Mark)
            trade.Koordination = text;
    ShowGrid();
    // A new symbol can change which facilities count as incomplete, so this filter needs a fresh
    // tree. That moves the selection back to the first top-level node.
    if (m_filter->currentIndex() == 1)
        ShowTree();
}

void TfrmKoordAssist::WriteSymbols()
{
    if (!m_document)
        return;
    if (ShowStatus)
        ShowStatus(QStringLiteral("Die Koordination wird abgespeichert ..."));
    bool changed = false;
    {
        TKX_OneChange change(*m_document, QStringLiteral("Koordination"));
        changed = m_tables.WriteToPlan(*m_document);
        change.Changed(changed);
    }
    if (ShowStatus)
        ShowStatus(QString());
    if (changed)
        m_document->Chart().Table().UpdateGridRows();
}
