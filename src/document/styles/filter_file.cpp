#include "document/styles/filter_file.h"

#include "document/bars/bar_node.h"
#include "document/bars/bar_node_items.h"
#include "document/bars/calendar_field.h"
#include "document/bars/calendar_field_list.h"
#include "document/charthost/chart_host.h"
#include "document/plan/bar_document.h"
#include "document/plan/calendar_layer.h"
#include "document/plan/calendar_layer_items.h"
#include "document/plan/calendar_row.h"
#include "document/styles/filter_file_list.h"
#include "foundation/conversion_helpers.h"
#include "foundation/date_format.h"

#include <algorithm>
#include <array>
#include <optional>
#include <unordered_set>
#include <utility>

namespace
{

// How far ahead the loops over many bars ask for the memory they will read; the bars' values,
// texts and rows lie scattered, and asking early lets the reads overlap.
constexpr size_t kPrefetchDistance = 8;

inline void Prefetch(const void *address)
{
#if defined(__GNUC__)
    __builtin_prefetch(address);
#else
    (void)address;
#endif
}

// Data types of column values.
enum : int { dtText = 0, dtInteger = 1, dtNumber = 2, dtDate = 3, dtTime = 5, dtRichText = 6 };

// A condition ready to be tested against many bars: the filter value read once in the form
// the column's data type needs, and the place of its column in the bars' value lists (the
// same for every bar made from one profile).
struct PreparedCondition {
    explicit PreparedCondition(const TKX_FilterField &field)
        : column(field.Spalte), value(field.Value), upperValue(field.Value.toUpper()), op(field.Bedingung),
          connector(field.UndOder)
    {
    }

    const TKX_CalendarField *ValueOf(const TKX_BarNode &bar)
    {
        const TKX_CalendarFieldList &values = bar.FieldValues();
        if (columnIndex >= 0 && columnIndex < values.Count()) {
            const TKX_CalendarField *field = values.At(columnIndex);
            // Values made from one profile share the text of their column's name, so most bars
            // are recognised without comparing texts.
            if (field->DisplayName().constData() == knownName)
                return field;
            if (field->DisplayName().compare(column, Qt::CaseInsensitive) == 0) {
                knownName = field->DisplayName().constData();
                return field;
            }
        }
        columnIndex = values.IndexOfName(column);
        if (columnIndex < 0)
            return nullptr;
        const TKX_CalendarField *field = values.At(columnIndex);
        knownName = field->DisplayName().constData();
        return field;
    }

    // The text a bar's value is compared by: its plain text, or its raw text when that is
    // empty; none for a bar without the column.
    static QString TextOf(const TKX_CalendarField *field)
    {
        if (!field)
            return {};
        return field->PlainText().isEmpty() ? field->Value() : field->PlainText();
    }

    bool TestsText() const { return op == foContains || op == foNotContains; }

    // The data type the comparison goes by (texts for a bar without the column).
    static int TypeOf(const TKX_CalendarField *field) { return field ? field->GetDataType() : dtText; }

    bool Test(QStringView text, int type)
    {
        if (TestsText()) {
            // Nothing contains an empty value.
            const bool contains = !value.isEmpty() && text.contains(value, Qt::CaseInsensitive);
            return op == foContains ? contains : !contains;
        }
        switch (type) {
        case dtText:
        case dtRichText:
            return Ordered(text.toString().toUpper().compare(upperValue));
        case dtInteger:
            return Ordered(Compare(IntegerOf(text), IntegerValue()));
        case dtNumber:
            return Ordered(Compare(StrToFloatSafe(NumberText(text)), NumberValue()));
        case dtDate:
            return Ordered(Compare(DateValue(NumberText(text)), FilterDate()));
        case dtTime:
            return Ordered(Compare(StrToTimeSafe(text.toString()), TimeValue()));
        default:
            return false;
        }
    }

    template <typename T> static int Compare(T a, T b) { return a < b ? -1 : b < a ? 1 : 0; }

    // An empty number reads as 0.
    static QString NumberText(QStringView text) { return text.isEmpty() ? QStringLiteral("0") : text.toString(); }

    // A plain whole number is read without the tolerant reading's copies; 0 for an empty text.
    static int IntegerOf(QStringView text)
    {
        bool ok = false;
        const int value = text.toInt(&ok);
        return ok || text.isEmpty() ? value : StrToIntSafe(text.toString(), 0);
    }

    // A text that is no date in the short date format counts as no date.
    static double DateValue(const QString &text) { return TryStrToDate(text.trimmed()).value_or(0); }

    bool Ordered(int comparison) const
    {
        switch (op) {
        case foEqual:
            return comparison == 0;
        case foGreater:
            return comparison > 0;
        case foLess:
            return comparison < 0;
        case foNotEqual:
            return comparison != 0;
        case foGreaterOrEqual:
            return comparison >= 0;
        case foLessOrEqual:
            return comparison <= 0;
        default:
            return false;
        }
    }

    int IntegerValue()
    {
        if (!integerValue)
            integerValue = IntegerOf(value);
        return *integerValue;
    }
    double NumberValue()
    {
        if (!numberValue)
            numberValue = StrToFloatSafe(NumberText(value));
        return *numberValue;
    }
    double FilterDate()
    {
        if (!dateValue)
            dateValue = DateValue(NumberText(value));
        return *dateValue;
    }
    double TimeValue()
    {
        if (!timeValue)
            timeValue = StrToTimeSafe(value);
        return *timeValue;
    }

    QString column;
    QString value;
    QString upperValue;
    quint8 op;
    int connector;
    int columnIndex = -1;
    const QChar *knownName = nullptr;
    std::optional<int> integerValue;
    std::optional<double> numberValue;
    std::optional<double> dateValue;
    std::optional<double> timeValue;
};

// The conditions of a filter in the order of their positions (conditions of equal position
// in list order), so that a gap in the positions skips nothing.
class Evaluator
{
public:
    explicit Evaluator(const std::vector<const TKX_FilterField *> &fields)
    {
        m_conditions.reserve(fields.size());
        for (const TKX_FilterField *field : fields)
            m_conditions.emplace_back(*field);
    }

    bool Empty() const { return m_conditions.empty(); }

    // How many bars are judged together.
    static constexpr size_t kBlock = 256;

    // The results for up to kBlock bars. The conditions are chained strictly from left to
    // right: A and B or C is (A and B) or C; a condition that cannot change a bar's result so
    // far (false and ..., true or ...) is not tested for it. The bars of a block are judged
    // together, condition by condition and in stages (values, texts, comparisons), so that the
    // scattered memory of many bars is read at once rather than one bar after the other.
    void JudgeBlock(const TKX_BarNode *const *bars, size_t count, char *result)
    {
        std::array<unsigned short, kBlock> open;
        std::array<const TKX_CalendarField *, kBlock> fields;
        std::array<QString, kBlock> texts;
        std::array<int, kBlock> types;
        std::fill_n(result, count, char(1));
        for (size_t i = 0; i < m_conditions.size(); ++i) {
            const char joinedByAnd = i > 0 && m_conditions[i - 1].connector == fcAnd;
            size_t openCount = 0;
            for (size_t k = 0; k < count; ++k)
                if (i == 0 || result[k] == joinedByAnd)
                    open[openCount++] = static_cast<unsigned short>(k);
            PreparedCondition &c = m_conditions[i];
            for (size_t j = 0; j < openCount; ++j)
                fields[open[j]] = c.ValueOf(*bars[open[j]]);
            for (size_t j = 0; j < openCount; ++j)
                texts[open[j]] = PreparedCondition::TextOf(fields[open[j]]);
            const bool byText = c.TestsText();
            if (!byText)
                for (size_t j = 0; j < openCount; ++j)
                    types[open[j]] = PreparedCondition::TypeOf(fields[open[j]]);
            for (size_t j = 0; j < openCount; ++j) {
                if (j + kPrefetchDistance < openCount)
                    Prefetch(texts[open[j + kPrefetchDistance]].data());
                const size_t k = open[j];
                result[k] = c.Test(texts[k], byText ? dtText : types[k]);
            }
        }
    }

private:
    std::vector<PreparedCondition> m_conditions;
};

std::vector<const TKX_FilterField *> InPositionOrder(const std::vector<std::unique_ptr<TKX_FilterField>> &items)
{
    std::vector<const TKX_FilterField *> fields;
    fields.reserve(items.size());
    for (const auto &item : items)
        fields.push_back(item.get());
    std::stable_sort(fields.begin(), fields.end(),
                     [](const TKX_FilterField *a, const TKX_FilterField *b) { return a->Position < b->Position; });
    return fields;
}

// A row to hide, with its visibility on the active layer before.
struct HiddenRow {
    int rowNum;
    bool visible;
};

// Hides the rows in every layer, keeping their visibility on the active layer; layer after
// layer, so that the rows of one layer are read together.
void HideRows(TKX_BarDocument &document, const std::vector<HiddenRow> &rows)
{
    std::vector<TKX_CalendarRow *> layerRows(rows.size());
    for (const auto &layer : document.Layers()) {
        for (size_t k = 0; k < rows.size(); ++k)
            layerRows[k] = layer->GetRow(rows[k].rowNum);
        for (size_t k = 0; k < rows.size(); ++k) {
            if (k + kPrefetchDistance < rows.size())
                Prefetch(layerRows[k + kPrefetchDistance]);
            if (TKX_CalendarRow *row = layerRows[k]) {
                row->KeptVisible = rows[k].visible;
                row->Filtered = true;
                row->SetVisible(false);
            }
        }
    }
}

void ShowRow(TKX_BarDocument &document, int rowNum)
{
    for (const auto &layer : document.Layers())
        if (TKX_CalendarRow *row = layer->GetRow(rowNum)) {
            row->Filtered = false;
            row->KeptVisible = false;
            row->SetVisible(true);
        }
}

// The bars whose group rows were looked at already, so that every chain of parents is walked
// once: marks by collection index, a set for parents outside the collection.
class ParentMarks
{
public:
    explicit ParentMarks(const TKX_BarNodeItems &bars) : m_bars(bars), m_marks(size_t(bars.Count()), 0) {}

    // True when the bar was not marked before.
    bool Mark(const TKX_BarNode *bar)
    {
        const int index = bar->Index();
        if (&bar->Collection() == &m_bars && index >= 0 && index < int(m_marks.size())) {
            char &mark = m_marks[size_t(index)];
            return !std::exchange(mark, 1);
        }
        return m_others.insert(bar).second;
    }

private:
    const TKX_BarNodeItems &m_bars;
    std::vector<char> m_marks;
    std::unordered_set<const TKX_BarNode *> m_others;
};

// Hides the rows of the layer's bars that fail the filter. Every bar is judged first; then
// the group rows of the bars that pass are shown again, so that the result does not depend on
// the order of the bars.
void HideFailingRows(TKX_BarDocument &document, TKX_CalendarLayer &layer, Evaluator &evaluator)
{
    const TKX_BarNodeItems &items = layer.Bars();
    ParentMarks keptParents(items);
    std::vector<const TKX_BarNode *> kept;
    std::array<const TKX_BarNode *, Evaluator::kBlock> bars;
    std::array<char, Evaluator::kBlock> passes;
    std::array<TKX_CalendarRow *, Evaluator::kBlock> rows;
    std::vector<HiddenRow> hidden;
    hidden.reserve(Evaluator::kBlock);
    for (int first = 0; first < items.Count(); first += int(Evaluator::kBlock)) {
        const size_t count = std::min(Evaluator::kBlock, size_t(items.Count() - first));
        for (size_t k = 0; k < count; ++k)
            bars[k] = items.GetItem(first + int(k));
        evaluator.JudgeBlock(bars.data(), count, passes.data());
        for (size_t k = 0; k < count; ++k)
            rows[k] = passes[k] ? nullptr : layer.GetRow(bars[k]->Row);
        hidden.clear();
        for (size_t k = 0; k < count; ++k) {
            if (k + kPrefetchDistance < count)
                Prefetch(rows[k + kPrefetchDistance]);
            if (passes[k]) {
                for (const TKX_BarNode *parent = bars[k]->ParentBar; parent && keptParents.Mark(parent);
                     parent = parent->ParentBar)
                    kept.push_back(parent);
            } else if (TKX_CalendarRow *row = rows[k]; row && !row->Filtered) {
                row->Filtered = true; // a row with several failing bars is hidden once
                hidden.push_back({row->RowNum(), row->Visible()});
            }
        }
        HideRows(document, hidden);
    }
    for (const TKX_BarNode *parent : kept) {
        const TKX_CalendarRow *row = layer.GetRow(parent->Row);
        if (row && row->Filtered)
            ShowRow(document, parent->Row);
    }
}

void RebuildTable(TKX_ChartHost &chart)
{
    chart.Table().UpdateGridRows();
    chart.Table().RestoreGridPosition();
}

} // namespace

TKX_FilterFile::TKX_FilterFile(TKX_FilterFileList *list) : m_list(list) {}

TKX_FilterFile::~TKX_FilterFile() = default;

TKX_BarDocument *TKX_FilterFile::Document() const
{
    return m_list ? m_list->Document() : nullptr;
}

TKX_FilterField *TKX_FilterFile::GetField(int index) const
{
    return index >= 0 && index < Count() ? m_items[size_t(index)].get() : nullptr;
}

TKX_FilterField *TKX_FilterFile::GetFieldAtPosition(int position) const
{
    for (const auto &item : m_items)
        if (item->Position == position)
            return item.get();
    return nullptr;
}

TKX_FilterField *TKX_FilterFile::AddField(const QString &column, int position, bool varField, int connector,
                                          const QString &value, quint8 op)
{
    auto field = std::make_unique<TKX_FilterField>(this);
    field->Spalte = column;
    field->Position = position;
    field->VarField = varField;
    field->UndOder = connector;
    field->Value = value;
    field->Bedingung = op;
    m_lastField = field.get();
    m_items.push_back(std::move(field));
    return m_lastField;
}

void TKX_FilterFile::DeleteField(int index)
{
    if (index < 0 || index >= Count())
        return;
    const int position = m_items[size_t(index)]->Position;
    if (m_lastField == m_items[size_t(index)].get())
        m_lastField = nullptr;
    m_items.erase(m_items.begin() + index);
    for (const auto &item : m_items)
        if (item->Position > position)
            --item->Position;
}

int TKX_FilterFile::GetVarFieldCount() const
{
    return int(std::count_if(m_items.begin(), m_items.end(), [](const auto &item) { return item->VarField; }));
}

void TKX_FilterFile::Assign(const TKX_FilterFile &other)
{
    Name = other.Name;
    ProfileFile = other.ProfileFile;
    for (const auto &item : other.m_items) {
        auto copy = std::make_unique<TKX_FilterField>(this);
        copy->Assign(*item);
        m_items.push_back(std::move(copy));
    }
}

void TKX_FilterFile::Clear()
{
    m_lastField = nullptr;
    m_items.clear();
}

bool TKX_FilterFile::Matches(const TKX_CalendarField *value, const QString &text, quint8 op)
{
    TKX_FilterField field;
    field.Value = text;
    field.Bedingung = op;
    return PreparedCondition(field).Test(PreparedCondition::TextOf(value), PreparedCondition::TypeOf(value));
}

bool TKX_FilterFile::Evaluate(const TKX_BarNode &bar) const
{
    const TKX_BarNode *bars[] = {&bar};
    char result = 0;
    Evaluator(InPositionOrder(m_items)).JudgeBlock(bars, 1, &result);
    return result;
}

void TKX_FilterFile::SetActive(bool active)
{
    m_active = active;
    if (active)
        Apply();
    else
        Deactivate();
}

void TKX_FilterFile::Apply()
{
    TKX_BarDocument *document = Document();
    TKX_ChartHost &chart = document ? document->Chart() : NullChartHost();
    chart.Table().SaveGridPosition();
    if (m_list)
        m_list->DeactivateAll();
    TKX_CalendarLayer *layer = document ? document->GetActiveLayer() : nullptr;
    Evaluator evaluator(InPositionOrder(m_items));
    if (layer && !evaluator.Empty())
        HideFailingRows(*document, *layer, evaluator);
    RebuildTable(chart);
    m_active = true;
}

void TKX_FilterFile::Deactivate()
{
    TKX_BarDocument *document = Document();
    TKX_ChartHost &chart = document ? document->Chart() : NullChartHost();
    chart.Table().SaveGridPosition();
    TKX_CalendarLayer *layer = document ? document->GetActiveLayer() : nullptr;
    if (layer) {
        const TKX_CalendarLayer *first = document->Layers().GetItem(0);
        for (int rowNum = 1; rowNum <= layer->GetRowCount(); ++rowNum) {
            const TKX_CalendarRow *activeRow = layer->GetRow(rowNum);
            if (!activeRow || !activeRow->Filtered)
                continue;
            const TKX_CalendarRow *firstRow = first ? first->GetRow(rowNum) : nullptr;
            const bool visible = firstRow ? firstRow->KeptVisible : true;
            for (const auto &other : document->Layers())
                if (TKX_CalendarRow *row = other->GetRow(rowNum)) {
                    row->Filtered = false;
                    row->SetVisible(visible);
                }
        }
    }
    RebuildTable(chart);
    m_active = false;
}
