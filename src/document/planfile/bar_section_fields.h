#pragma once

#include "document/bars/bar_node.h"
#include "foundation/conversion_helpers.h"

#include <QString>
#include <QStringList>

#include <tuple>
#include <vector>

// The fields of a bar that its plan-file section ([Item<row>_<layer>]) is written of: one entry
// per key (or pair of keys) in the order written, saying when it is written, in which form, and
// the value of the bar it writes. The plan writer writes a bar's section from this table, and
// the undo snapshots tell a bar written before from a changed one by a mark made of the same
// entries' values: a field cannot be written without being in the mark.
namespace bar_section
{

// When an entry is written.
enum class When {
    Always,
    Dated,   // the bar is not undated
    V30,     // version 3.0 files
    DatedV30,
    V20,     // version 2.0 files
};

enum class Form {
    Header,       // "[Item<row>_<layer>]" and "Init=1"; the row and layer are the writer's
    Columns,      // one key per column value (the value: the bar, whose content mark stands for them)
    Int,
    Flag,
    Float,
    FloatIfSet,   // only when not 0
    Text,         // one line, line breaks as "|"
    Day,          // the float under the DT key (3.0 only), then the date text
    DayIfSet,     // the same, only when above 0
    Time,         // the float under the DT key, then the time text
    RowOf,        // the row of the bar given, when one is given
    RowHeight,    // the height of the bar's row (the value: the row), when the bar has a row
    Counterparts, // a row and a layer key per counterpart
    Activity,     // the activity column's plain text, when the bar has that column
    BarTexts20,   // the bar texts as keys of the section (version 2.0)
    Lines,        // lines kept as read
    InColumns,    // no key of its own: written in its column (the bar's core values are copied
                  // into their columns just before writing)
};

// The bar itself, for entries written of its column values (whose every change moves its content
// mark) or bar texts.
struct OfColumns {
    const TKX_BarNode &bar;
};

template <Form F, class Get> struct Field {
    static constexpr Form form = F;
    const char *key;
    // The key of the float form of Day, DayIfSet and Time.
    const char *dtKey;
    When when;
    Get get;
};

template <Form F, class Get> constexpr Field<F, Get> Entry(const char *key, When when, Get get)
{
    return {key, nullptr, when, get};
}
template <Form F, class Get> constexpr Field<F, Get> Entry(const char *dtKey, const char *key, When when, Get get)
{
    return {key, dtKey, when, get};
}

using Bar = const TKX_BarNode &;

// clang-format off
inline constexpr auto kFields = std::make_tuple(
    Entry<Form::Header>("Init", When::Always, [](Bar) { return 0; }),
    Entry<Form::Columns>("Spalte", When::Always, [](Bar b) { return OfColumns{b}; }),
    Entry<Form::Int>("BalkenFarbe", When::Dated, [](Bar b) { return int(b.Color); }),
    Entry<Form::Int>("BalkenMuster", When::Dated, [](Bar b) { return PatternToInt(b.BrushStyle); }),
    Entry<Form::Day>("DTBalkenVom", "BalkenVom", When::Dated, [](Bar b) { return b.StartDate; }),
    Entry<Form::Day>("DTBalkenBis", "BalkenBis", When::Dated, [](Bar b) { return b.EndDate; }),
    Entry<Form::Time>("DTBalkenTimeVom", "BalkenTimeVom", When::DatedV30, [](Bar b) { return b.StartDate; }),
    Entry<Form::Time>("DTBalkenTimeBis", "BalkenTimeBis", When::DatedV30, [](Bar b) { return b.EndDate; }),
    Entry<Form::Int>("BalkenDauer", When::Dated, [](Bar b) { return b.Duration; }),
    Entry<Form::Int>("BalkenDauerMin", When::DatedV30, [](Bar b) { return b.DurationMinutes; }),
    Entry<Form::Int>("BalkenDauerTyp", When::Dated, [](Bar b) { return int(b.DurationType); }),
    Entry<Form::DayIfSet>("DTBalkenIstStart", "BalkenIstStart", When::Dated, [](Bar b) { return b.ActualStart; }),
    Entry<Form::DayIfSet>("DTBalkenIstEnde", "BalkenIstEnde", When::Dated, [](Bar b) { return b.ForecastEnd; }),
    Entry<Form::DayIfSet>("DTBalkenIstRueck", "BalkenIstRueck", When::Dated, [](Bar b) { return b.ReportDate; }),
    Entry<Form::Float>("BalkenIstErledigt", When::Dated, [](Bar b) { return b.DonePercent; }),
    // The parent of an undated bar is written too, so that it stays in its group.
    Entry<Form::RowOf>("SammelBalken", When::Always,
                       [](Bar b) -> const TKX_BarNode * { return b.WriteParent ? b.ParentBar : nullptr; }),
    Entry<Form::Int>("BalkenTyp", When::Always, [](Bar b) { return int(b.Kind); }),
    Entry<Form::Flag>("BalkenAusg", When::Always, [](Bar b) { return bool(b.Expand); }),
    Entry<Form::Flag>("BalkenOldAusg", When::Always, [](Bar b) { return bool(b.OldExpand); }),
    Entry<Form::Flag>("BalkenSicht", When::Always, [](Bar b) { return bool(b.Visible); }),
    Entry<Form::Flag>("BalkenVerst", When::Always, [](Bar b) { return bool(b.Hide); }),
    Entry<Form::Int>("BalkenEbene", When::Always, [](Bar b) { return int(b.Level); }),
    Entry<Form::Float>("BalkenKosten", When::Always, [](Bar b) { return b.Costs; }),
    Entry<Form::Float>("BalkenAbgerechnet", When::Always, [](Bar b) { return b.SettledAmount; }),
    Entry<Form::BarTexts20>("BalkenText", When::V20, [](Bar b) { return OfColumns{b}; }),
    Entry<Form::RowHeight>("ZeileHoch", When::Always, [](Bar b) { return b.Row; }),
    Entry<Form::Float>("Serial", When::Always, [](Bar b) { return b.Serial(); }),
    Entry<Form::Text>("BalkenCurrency", When::Always, [](Bar b) -> const QString & { return b.Currency; }),
    Entry<Form::Text>("BalkenKoordination", When::Always,
                      [](Bar b) -> const QString & { return b.CoordinationText(); }),
    Entry<Form::Flag>("BalkenSIGERelevant", When::Always, [](Bar b) { return bool(b.SiGeRelevant); }),
    Entry<Form::Int>("BalkenHightRTF", When::Always, [](Bar b) { return b.RtfHeight; }),
    Entry<Form::Counterparts>("BalkenKinderRow", When::V30,
                              [](Bar b) -> const std::vector<TKX_BarNode *> & { return b.Counterparts(); }),
    Entry<Form::Int>("VisPLayForHe", When::V30, [](Bar b) { return b.RowHeight; }),
    Entry<Form::RowOf>("BalkenSIGEParent", When::V30, [](Bar b) -> const TKX_BarNode * { return b.SiGeParent(); }),
    Entry<Form::RowOf>("BalkenULParent", When::V30, [](Bar b) -> const TKX_BarNode * { return b.UnterlageParent(); }),
    Entry<Form::Activity>("BalkenNotRTFValue", When::V30, [](Bar b) { return OfColumns{b}; }),
    Entry<Form::Flag>("BalkenFixedMileStone", When::V30, [](Bar b) { return bool(b.FixedMilestone); }),
    // The style the bar follows, only when it follows one: plans without styles keep their
    // sections as they were.
    Entry<Form::FloatIfSet>("BalkenStilSerial", When::V30, [](Bar b) { return b.StyleSerial; }),
    Entry<Form::Lines>("", When::V30, [](Bar b) -> const QStringList & { return b.ForeignKeys(); }),
    Entry<Form::InColumns>("", When::Always, [](Bar b) { return b.SettledPercent; }));
// clang-format on

// Calls visit(entry) for every entry, in the order written.
template <class Visit> inline void ForEachField(Visit &&visit)
{
    std::apply([&visit](const auto &...entry) { (visit(entry), ...); }, kFields);
}

inline bool Written(When when, bool dated, bool version30)
{
    switch (when) {
    case When::Always:
        return true;
    case When::Dated:
        return dated;
    case When::V30:
        return version30;
    case When::DatedV30:
        return dated && version30;
    case When::V20:
        return !version30;
    }
    return false;
}

} // namespace bar_section
