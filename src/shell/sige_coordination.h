#pragma once

#include "foundation/types.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class TKX_BarDocument;
class TKX_BarNode;

// Column roles of a health-and-safety plan that the bar's own enum leaves out: the solution
// (the safety facility) beside trade, activity and hazard.
inline constexpr int kSiGeSolutionLink = 17;

// The coordination symbol texts: a shape word, ";" and the brush colour in decimal; empty for no
// symbol. Shape index -1 is "no symbol", 0 to 4 the five shapes.
namespace koord_symbol_text
{
inline constexpr int kShapeCount = 5;
// QUADRAT, QUADRUND, DREIECK, KREIS, RAUTE; empty outside 0..4.
QString ShapeWord(int shape);
// Empty for shape -1, else "WORD;colour".
QString Make(int shape, TColor color);
// The shape index of a text (-1 for an empty one) and its colour (white when it has none).
int ShapeOf(const QString &text);
TColor ColorOf(const QString &text);
} // namespace koord_symbol_text

// One row of the coordination assistant's trade tables: a safety facility (solution, hazard,
// activity) as one trade uses it, with the bar it was read from.
struct TKX_KoordTradeRow {
    QString Loesung;
    QString Gefahr;
    QString Taetigkeit;
    QString Gewerk;
    int Index = -1; // the bar's index in layer 0's collection
    bool Mark = false;
    QString Koordination;
};

// A node of the assistant's tree: solution ("L"), hazard ("G") or activity ("T").
struct TKX_KoordTreeNode {
    int ID = 0;
    int ParentID = -1;
    QString Loesung;
    QString Gefahr;
    QString Taetigkeit;
    QString Caption;
    QChar Typ;
};

// The coordination assistant's tables, read from layer 0 of a health-and-safety plan: every bar
// with its facility and trade (AllBars), the facilities that two or more trades share, one row
// per trade (Trades, ordered by solution, hazard, activity and trade, case ignored; a facility
// of one trade only when its row carries a symbol), and the tree of those facilities.
class TKX_KoordAssistTables
{
public:
    // Reads the plan; withActivities off gives every bar the activity "Allgemein".
    void Load(const TKX_BarDocument &document, bool withActivities);

    std::vector<TKX_KoordTradeRow> &Trades() { return m_trades; }
    const std::vector<TKX_KoordTradeRow> &Trades() const { return m_trades; }
    const std::vector<TKX_KoordTradeRow> &AllBars() const { return m_allBars; }
    // The tree of the shared facilities; with onlyIncomplete from the trade rows without a
    // symbol. Nodes in the order added (parents before children).
    std::vector<TKX_KoordTreeNode> Tree(bool onlyIncomplete) const;
    // The colour values (decimal) of every symbol read, in the order read.
    const QStringList &UsedColors() const { return m_usedColors; }
    // The trade rows that carry a symbol, ordered by solution and symbol (case ignored): the
    // coordinated facilities the symbol dialog offers.
    std::vector<const TKX_KoordTradeRow *> CoordinatedRows() const;
    // Indexes into Trades() of the rows of the facility (case ignored).
    std::vector<int> RowsOfFacility(const QString &loesung, const QString &gefahr, const QString &taetigkeit) const;
    int SymbolCount() const;
    // Adds a symbol's colour to UsedColors (the dialog's new symbols).
    void NoteSymbol(const QString &text);

    // The symbols of the trade rows go to every bar of the same facility and trade (also bars
    // that were folded into one row), then into the bars of layer 0 whose text differs; true
    // when a bar changed. The caller makes it one undo step.
    bool WriteToPlan(TKX_BarDocument &document);

private:
    std::vector<TKX_KoordTradeRow> m_trades;
    std::vector<TKX_KoordTradeRow> m_allBars;
    QStringList m_usedColors;
};

// The build of the jointly used safety facilities: one coordination bar per symbol below the
// plan's last used row, spanning the bars that carry the symbol, with their distinct
// activities, hazards and solutions in its cells. Earlier coordination bars go first. Runs in
// steps (one trade row each) so that the window stays responsive and can cancel between them.
class TKX_SharedFacilitiesBuild
{
public:
    TKX_SharedFacilitiesBuild(TKX_BarDocument &document, const TKX_KoordAssistTables &tables);

    // False when there is no symbol to build from (nothing is changed then).
    bool Start();
    // Processes the next trade row; false when none is left.
    bool Step();
    int Position() const { return int(m_next); }
    int Total() const { return int(m_tables.Trades().size()); }
    // The members of symbols whose bars have no dates, by row.
    const std::vector<TKX_BarNode *> &BarsWithoutTime() const { return m_withoutTime; }
    int BuiltCount() const { return m_built; }

    // The cells of a coordination bar from its members' lines "activity;hazard;solution;"
    // (sorted, case ignored): each column lists a text the first time it appears, else an
    // empty line; lines joined with CR LF.
    static QStringList CellTexts(const QStringList &sortedLines);

private:
    void BuildSymbol(const QString &symbol);

    TKX_BarDocument &m_document;
    const TKX_KoordAssistTables &m_tables;
    size_t m_next = 0;
    int m_currentRow = 0;
    bool m_insert = true;
    QString m_last;
    QStringList m_done;
    std::vector<TKX_BarNode *> m_withoutTime;
    int m_built = 0;
};
