/*
 * Finds safety facilities that several trades share and gives each symbol assigned to them a
 * coordination bar in the plan. Load reads the bars of the first layer into two tables: one row
 * for each ordinary bar, and a reduced, sorted one to work on. The symbols are set on the reduced
 * rows, and WriteToPlan spreads them over the full table and into the bars. Only then should the
 * build run: Start clears the old coordination bars and picks the first row, and each Step handles
 * one row. BuildSymbol finds its members by the symbol text in the plan, so symbols that were not
 * written back get no bar.
 */
#include "shell/sige_coordination.h"

#include "document/bars/bar_node.h"
#include "document/bars/bar_node_items.h"
#include "document/commands/plan_commands.h"
#include "document/plan/bar_document.h"
#include "document/plan/calendar_layer.h"
#include "document/plan/calendar_layer_items.h"
#include "document/profiles/profil_def.h"
#include "foundation/koord_symbol.h"

#include <algorithm>
#include <set>

namespace koord_symbol_text
{
namespace
{
// Indexed by shape number, so the order must match the numbers that ShapeOf returns.
const char *const kSigeCoordShapeWords[kShapeCount] = {"QUADRAT", "QUADRUND", "DREIECK", "KREIS", "RAUTE"};
}

QString ShapeWord(int shape)
{
    return shape >= 0 && shape < kShapeCount ? QString::fromLatin1(kSigeCoordShapeWords[shape]) : QString();
}

// Make(3, 255) gives "KREIS;255". A shape out of range gives an empty text, which means no symbol
// everywhere in this code.
QString Make(int shape, TColor color)
{
    if (shape < 0 || shape >= kShapeCount)
        return {};
    return ShapeWord(shape) + QLatin1Char(';') + QString::number(color);
}

// Blank text is caught before parsing, because a parsed spec has some shape in any case; the -1
// passed to Make gives an empty text again.
int ShapeOf(const QString &text)
{
    return text.trimmed().isEmpty() ? -1 : int(TKX_KoordSpec::Parse(text).Shape);
}

TColor ColorOf(const QString &text)
{
    return TKX_KoordSpec::Parse(text).BrushColor;
}
} // namespace koord_symbol_text

namespace
{
const QString kSigeCoordGeneral = QStringLiteral("Allgemein");

int SigeCoordCompare(const QString &a, const QString &b)
{
    return QString::compare(a, b, Qt::CaseInsensitive);
}

bool SigeCoordSame(const QString &a, const QString &b)
{
    return SigeCoordCompare(a, b) == 0;
}

// The bar's value of the column, else its health-and-safety parents' (up the chain until one
// has a value; a chain that comes back to a bar already seen ends there).
QString SigeCoordInherited(const TKX_BarNode &bar, int link)
{
    std::set<const TKX_BarNode *> seen;
    for (const TKX_BarNode *at = &bar; at && seen.insert(at).second; at = at->SiGeParent()) {
        const QString value = at->GetValueTextByLink(link, true);
        if (!value.isEmpty())
            return value;
    }
    return {};
}

// The trade is left out on purpose: rows that agree here but differ in trade are the trades that
// share a facility.
bool SigeCoordSameFacility(const TKX_KoordTradeRow &a, const TKX_KoordTradeRow &b)
{
    return SigeCoordSame(a.Loesung, b.Loesung) && SigeCoordSame(a.Gefahr, b.Gefahr) &&
           SigeCoordSame(a.Taetigkeit, b.Taetigkeit);
}

// The order of the trade table: solution, hazard, activity, trade (case ignored); of the rows
// of one trade the one with a symbol first, so that the row kept for the trade shows it.
bool SigeCoordTradeOrder(const TKX_KoordTradeRow &a, const TKX_KoordTradeRow &b)
{
    for (auto [x, y] : {std::pair{&a.Loesung, &b.Loesung}, std::pair{&a.Gefahr, &b.Gefahr},
                        std::pair{&a.Taetigkeit, &b.Taetigkeit}, std::pair{&a.Gewerk, &b.Gewerk}}) {
        if (const int c = SigeCoordCompare(*x, *y); c != 0)
            return c < 0;
    }
    // Two rows that both have a symbol, or both lack one, count as equal, which keeps the ordering
    // valid for the sort and leaves them in plan order under stable_sort.
    return !a.Koordination.isEmpty() && b.Koordination.isEmpty();
}

// Null when the document has no layer. Load, WriteToPlan and Start test for it; BuildSymbol relies
// on the test in Start.
TKX_CalendarLayer *SigeCoordLayer0(const TKX_BarDocument &document)
{
    return document.Layers().Count() > 0 ? document.Layers().GetItem(0) : nullptr;
}
} // namespace

// ---- the assistant's tables -------------------------------------------------------------------

void TKX_KoordAssistTables::Load(const TKX_BarDocument &document, bool withActivities)
{
    m_trades.clear();
    m_allBars.clear();
    m_usedColors.clear();
    const TKX_CalendarLayer *layer = SigeCoordLayer0(document);
    if (!layer)
        return;
    const bool activityColumn = document.Profile().FindByLink(blkSiGeActivity) != nullptr;
    const TKX_BarNodeItems &bars = layer->Bars();
    for (int i = 0; i < bars.Count(); ++i) {
        const TKX_BarNode &bar = *bars.GetItem(i);
        TKX_KoordTradeRow row;
        row.Loesung = SigeCoordInherited(bar, kSiGeSolutionLink).trimmed();
        row.Gefahr = SigeCoordInherited(bar, blkSiGeHazard).trimmed();
        row.Taetigkeit = (activityColumn && withActivities) ? SigeCoordInherited(bar, blkSiGeActivity).trimmed() : QString();
        // Bars without an activity share one placeholder and so fall into one group. When
        // activities are switched off, every row gets it, and facilities are told apart by
        // solution and hazard alone.
        if (row.Taetigkeit.isEmpty())
            row.Taetigkeit = kSigeCoordGeneral;
        row.Gewerk = SigeCoordInherited(bar, blkSiGeTrade).trimmed();
        // Coordination bars are the result of an earlier build and must not count as a trade.
        if (bar.Kind == bkCoordination)
            continue;
        // Position in the layer's bar list, which WriteToPlan uses to find the bar again; it holds
        // only while no bar is added or removed in between.
        row.Index = i;
        row.Koordination = bar.CoordinationText();
        NoteSymbol(row.Koordination);
        m_trades.push_back(row);
    }
    // Copied before sorting and thinning out: WriteToPlan needs every bar, not just the row kept
    // for its trade.
    m_allBars = m_trades;
    std::stable_sort(m_trades.begin(), m_trades.end(), SigeCoordTradeOrder);

    // Keep the facilities of two or more trades, one row per trade, and those of one trade whose
    // row carries a symbol.
    std::vector<TKX_KoordTradeRow> kept;
    size_t groupStart = 0;
    int groupCount = 0;
    QString trade;
    // Drops the group just finished if it holds a single trade without a symbol. On the first call
    // groupCount is still 0, so nothing happens.
    auto closeGroup = [&kept, &groupStart, &groupCount] {
        if (groupCount == 1 && kept.size() > groupStart && kept.back().Koordination.isEmpty())
            kept.pop_back();
    };
    // Takes the sorted rows facility by facility. Trades Dach, Dach, Maler: the first Dach is kept
    // (count 1), the second is skipped as the same trade, Maler is kept (count 2), and both rows
    // stay. With Dach, Dach alone the count stays 1, and the row goes unless it has a symbol.
    for (size_t i = 0; i < m_trades.size(); ++i) {
        const TKX_KoordTradeRow &row = m_trades[i];
        if (i == 0 || !SigeCoordSameFacility(row, m_trades[i - 1])) {
            closeGroup();
            groupStart = kept.size();
            groupCount = 1;
            trade = row.Gewerk;
            kept.push_back(row);
        } else if (!SigeCoordSame(row.Gewerk, trade) && !row.Gewerk.trimmed().isEmpty()) {
            trade = row.Gewerk;
            ++groupCount;
            kept.push_back(row);
        }
    }
    // The loop closes a group only when the next one begins, so the last one is closed here.
    closeGroup();
    m_trades = std::move(kept);
}

// The empty text is left out because ColorOf would still return a colour for it.
void TKX_KoordAssistTables::NoteSymbol(const QString &text)
{
    if (!text.isEmpty())
        m_usedColors << QString::number(koord_symbol_text::ColorOf(text));
}

// Builds three levels: solution (L), hazard (G) and activity (T), with IDs from 1 and parent -1 at
// the top. Two rows with solution Netz, hazard Absturz and the activities Dach and Wand give 1 L
// under -1, 2 G under 1, 3 T and 4 T both under 2.
std::vector<TKX_KoordTreeNode> TKX_KoordAssistTables::Tree(bool onlyIncomplete) const
{
    std::vector<TKX_KoordTreeNode> nodes;
    int lastL = -1;
    int lastG = -1;
    const TKX_KoordTradeRow *previous = nullptr;
    auto add = [&nodes](int parent, const TKX_KoordTradeRow &row, QChar typ, const QString &caption) {
        TKX_KoordTreeNode node;
        node.ID = int(nodes.size()) + 1;
        node.ParentID = parent;
        node.Loesung = row.Loesung;
        node.Gefahr = typ == QLatin1Char('L') ? QString() : row.Gefahr;
        node.Taetigkeit = typ == QLatin1Char('T') ? row.Taetigkeit : QString();
        node.Caption = caption;
        node.Typ = typ;
        nodes.push_back(node);
        return node.ID;
    };
    for (const TKX_KoordTradeRow &row : m_trades) {
        // A row with a symbol is skipped before previous is set, so a facility still appears if at
        // least one of its trades has no symbol.
        if (onlyIncomplete && !row.Koordination.isEmpty())
            continue;
        if (row.Loesung.isEmpty() || (previous && SigeCoordSameFacility(row, *previous)))
            continue;
        previous = &row;
        auto found = std::find_if(nodes.begin(), nodes.end(), [&row](const TKX_KoordTreeNode &n) {
            return n.Typ == QLatin1Char('L') && SigeCoordSame(n.Loesung, row.Loesung);
        });
        // When the node already exists, lastL is still the right parent, because m_trades is
        // sorted and the rows of one solution follow each other. The same holds for lastG below;
        // an unsorted table would hang nodes under the wrong parent.
        if (found == nodes.end())
            lastL = add(-1, row, QLatin1Char('L'), row.Loesung);
        found = std::find_if(nodes.begin(), nodes.end(), [&row](const TKX_KoordTreeNode &n) {
            return n.Typ == QLatin1Char('G') && SigeCoordSame(n.Loesung, row.Loesung) &&
                   SigeCoordSame(n.Gefahr, row.Gefahr);
        });
        if (found == nodes.end())
            lastG = add(lastL, row, QLatin1Char('G'), row.Gefahr);
        add(lastG, row, QLatin1Char('T'), row.Taetigkeit);
    }
    return nodes;
}

// The pointers lead into m_trades and become invalid when Load rebuilds it.
std::vector<const TKX_KoordTradeRow *> TKX_KoordAssistTables::CoordinatedRows() const
{
    std::vector<const TKX_KoordTradeRow *> rows;
    for (const TKX_KoordTradeRow &row : m_trades)
        if (!row.Koordination.isEmpty())
            rows.push_back(&row);
    std::stable_sort(rows.begin(), rows.end(), [](const TKX_KoordTradeRow *a, const TKX_KoordTradeRow *b) {
        if (const int c = SigeCoordCompare(a->Loesung, b->Loesung); c != 0)
            return c < 0;
        return SigeCoordCompare(a->Koordination, b->Koordination) < 0;
    });
    return rows;
}

// Returns positions in m_trades. The texts must be given as the rows hold them, trimmed and with
// "Allgemein" for a missing activity; only case is ignored.
std::vector<int> TKX_KoordAssistTables::RowsOfFacility(const QString &loesung, const QString &gefahr,
                                                       const QString &taetigkeit) const
{
    TKX_KoordTradeRow probe;
    probe.Loesung = loesung;
    probe.Gefahr = gefahr;
    probe.Taetigkeit = taetigkeit;
    std::vector<int> rows;
    for (size_t i = 0; i < m_trades.size(); ++i)
        if (SigeCoordSameFacility(m_trades[i], probe))
            rows.push_back(int(i));
    return rows;
}

int TKX_KoordAssistTables::SymbolCount() const
{
    return int(std::count_if(m_trades.begin(), m_trades.end(),
                             [](const TKX_KoordTradeRow &row) { return !row.Koordination.isEmpty(); }));
}

// A kept row speaks for all bars of its facility and trade: if three bars belong to it and it has
// "KREIS;255", all three get that symbol. An empty symbol is spread too and so removes one. Bars
// whose facility was dropped from m_trades keep what they had.
bool TKX_KoordAssistTables::WriteToPlan(TKX_BarDocument &document)
{
    for (const TKX_KoordTradeRow &row : m_trades) {
        for (TKX_KoordTradeRow &bar : m_allBars)
            if (SigeCoordSameFacility(bar, row) && SigeCoordSame(bar.Gewerk, row.Gewerk))
                bar.Koordination = row.Koordination;
    }
    TKX_CalendarLayer *layer = SigeCoordLayer0(document);
    if (!layer)
        return false;
    bool changed = false;
    for (const TKX_KoordTradeRow &row : m_allBars) {
        TKX_BarNode *bar = layer->Bars().GetItem(row.Index);
        // Only bars whose text differs are touched, so the result tells whether the plan really
        // changed.
        if (bar && bar->CoordinationText() != row.Koordination) {
            bar->SetCoordination(row.Koordination);
            changed = true;
        }
    }
    return changed;
}

// ---- the jointly used safety facilities ------------------------------------------------------

TKX_SharedFacilitiesBuild::TKX_SharedFacilitiesBuild(TKX_BarDocument &document, const TKX_KoordAssistTables &tables)
    : m_document(document), m_tables(tables)
{
}

bool TKX_SharedFacilitiesBuild::Start()
{
    if (m_tables.SymbolCount() == 0)
        return false;
    TKX_CalendarLayer *layer = SigeCoordLayer0(m_document);
    if (!layer)
        return false;
    std::vector<int> rows;
    for (const auto &bar : layer->Bars())
        if (bar->Kind == bkCoordination && bar->Row > 0)
            rows.push_back(bar->Row);
    // unique removes only neighbouring duplicates, hence the sort; two coordination bars in one
    // row would otherwise list that row twice.
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    if (!rows.empty())
        plan_commands::DeleteRows(m_document, rows);
    // Leaves two rows free below the last used one: last used row 10 gives 13, an empty plan gives
    // 3.
    m_currentRow = std::max(m_document.GetLastUsedRow(0), 0) + 3;
    m_insert = true;
    return true;
}

// Handles one trade row per call, whether or not it leads to a bar, and returns true while rows
// remain. The call for the last row does its work and returns false.
bool TKX_SharedFacilitiesBuild::Step()
{
    const std::vector<TKX_KoordTradeRow> &trades = m_tables.Trades();
    if (m_next >= trades.size())
        return false;
    const QString symbol = trades[m_next++].Koordination;
    // Several trades carry the same symbol, but it gets one bar; the later rows are passed over
    // here.
    if (!symbol.isEmpty() && !m_done.contains(symbol, Qt::CaseInsensitive) && !SigeCoordSame(symbol, m_last))
        BuildSymbol(symbol);
    return m_next < trades.size();
}

// Splits lines of the form "activity;hazard;solution;" into three cells. A text already in its
// column becomes an empty line, so that the cells stay level: "Dach;Absturz;Netz;" and
// "Dach;Brand;Decke;" give "Dach" with an empty second line, "Absturz" over "Brand" and "Netz"
// over "Decke".
QStringList TKX_SharedFacilitiesBuild::CellTexts(const QStringList &sortedLines)
{
    QStringList columns[3];
    for (const QString &line : sortedLines) {
        const QStringList parts = line.split(QLatin1Char(';'));
        for (int c = 0; c < 3; ++c) {
            const QString text = parts.value(c);
            columns[c] << (columns[c].contains(text, Qt::CaseInsensitive) ? QString() : text);
        }
    }
    return {columns[0].join(QStringLiteral("\r\n")), columns[1].join(QStringLiteral("\r\n")),
            columns[2].join(QStringLiteral("\r\n"))};
}

void TKX_SharedFacilitiesBuild::BuildSymbol(const QString &symbol)
{
    TKX_CalendarLayer &layer = *SigeCoordLayer0(m_document);
    // Makes room for a bar row and a free row after it. With m_currentRow 13 and 40 rows, two rows
    // are inserted below row 12; with 10 rows there is nothing to push down, and the count is
    // raised to 15.
    if (m_insert) {
        if (m_currentRow - 1 < m_document.RowCount())
            plan_commands::InsertRowsBelow(m_document, m_currentRow - 1, 2);
        if (m_document.RowCount() < m_currentRow + 2)
            m_document.SetRowCount(m_currentRow + 2);
    }
    const auto &all = m_tables.AllBars();
    if (std::none_of(all.begin(), all.end(), [&symbol](const TKX_KoordTradeRow &row) { return SigeCoordSame(row.Koordination, symbol); }))
        return;
    m_last = symbol;
    TKX_BarNode *coordination = layer.Bars().AddBar();
    coordination->SetRow(m_currentRow);
    coordination->SetBarStyle(bkCoordination);
    coordination->SetCoordination(symbol);
    coordination->SetColor(koord_symbol_text::ColorOf(symbol));
    m_done << symbol;
    coordination->SetValueByLink(blkSiGeTrade, QStringLiteral("Gemeinsam genutzte Sicherheitseinrichtungen"));

    // The members, and their facilities as sorted distinct lines.
    std::vector<TKX_BarNode *> members;
    // The new bar already carries the symbol, so without the test of Kind it would become its own
    // member.
    for (const auto &bar : layer.Bars())
        if (bar->Kind != bkCoordination && SigeCoordSame(bar->CoordinationText(), symbol))
            members.push_back(bar.get());
    QStringList lines;
    auto value = [](const TKX_BarNode &bar, int link) {
        QString text = bar.GetValueTextByLink(link, true);
        if (text.isEmpty() && bar.SiGeParent())
            text = bar.SiGeParent()->GetValueTextByLink(link, true);
        return text;
    };
    for (TKX_BarNode *member : members) {
        // The members are linked before the dates of the coordination bar are looked at; this
        // method sets no dates itself.
        member->SetCoordinationBar(coordination);
        const QString line = value(*member, blkSiGeActivity) + QLatin1Char(';') + value(*member, blkSiGeHazard) +
                             QLatin1Char(';') + value(*member, kSiGeSolutionLink) + QLatin1Char(';');
        if (!lines.contains(line, Qt::CaseInsensitive))
            lines << line;
    }
    // CellTexts expects sorted lines: with the activity in front, equal activities stand together
    // and the blanks follow the text they repeat.
    std::sort(lines.begin(), lines.end(), [](const QString &a, const QString &b) { return SigeCoordCompare(a, b) < 0; });

    if (coordination->StartDate > 0 && coordination->EndDate > 0) {
        const QStringList cells = CellTexts(lines);
        coordination->SetValueByLink(blkSiGeActivity, cells[0]);
        coordination->SetValueByLink(blkSiGeHazard, cells[1]);
        coordination->SetValueByLink(kSiGeSolutionLink, cells[2]);
        m_document.UpdateSiGeGrouping();
        // These rows are used up: the next symbol goes two rows further down and needs new ones.
        m_insert = true;
        m_currentRow += 2;
        ++m_built;
        return;
    }
    // Without a time span there is no bar. The members are recorded and unlinked before DeleteBar,
    // or they would keep a pointer to a deleted bar.
    for (TKX_BarNode *member : members) {
        m_withoutTime.push_back(member);
        member->SetCoordinationBar(nullptr);
    }
    layer.Bars().DeleteBar(coordination);
    // The rows made for this symbol are still free and m_currentRow has not moved, so the next
    // symbol uses them without inserting more.
    m_insert = false;
}
