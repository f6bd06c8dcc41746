#include "document/styles/filter_file.h"

#include "document/bars/bar_node.h"
#include "document/bars/bar_node_items.h"
#include "document/bars/calendar_field.h"
#include "document/bars/calendar_field_list.h"
#include "document/plan/bar_document.h"
#include "document/plan/calendar_layer.h"
#include "document/plan/calendar_layer_items.h"
#include "document/plan/calendar_row.h"
#include "document/plan/chart_host.h"
#include "document/styles/filter_file_list.h"
#include "foundation/conversion_helpers.h"
#include "foundation/date_format.h"

#include <algorithm>
#include <optional>
#include <unordered_set>

namespace
{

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
            if (field->DisplayName.compare(column, Qt::CaseInsensitive) == 0)
                return field;
        }
        columnIndex = values.IndexOfName(column);
        return columnIndex >= 0 ? values.At(columnIndex) : nullptr;
    }

    bool Test(const TKX_CalendarField *field)
    {
        const QString text = !field ? QString() : field->PlainText.isEmpty() ? field->Value : field->PlainText;
        if (op == foContains || op == foNotContains) {
            // Nothing contains an empty value.
            const bool contains = !value.isEmpty() && text.contains(value, Qt::CaseInsensitive);
            return op == foContains ? contains : !contains;
        }
        const int type = field ? field->GetDataType() : dtText;
        switch (type) {
        case dtText:
        case dtRichText:
            return Ordered(text.toUpper().compare(upperValue));
        case dtInteger:
            return Ordered(Compare(StrToIntSafe(NumberText(text), 0), IntegerValue()));
        case dtNumber:
            return Ordered(Compare(StrToFloatSafe(NumberText(text)), NumberValue()));
        case dtDate:
            return Ordered(Compare(DateValue(NumberText(text)), FilterDate()));
        case dtTime:
            return Ordered(Compare(StrToTimeSafe(text), TimeValue()));
        default:
            return false;
        }
    }

    template <typename T> static int Compare(T a, T b) { return a < b ? -1 : b < a ? 1 : 0; }

    // An empty number reads as 0.
    static QString NumberText(const QString &text) { return text.isEmpty() ? QStringLiteral("0") : text; }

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
            integerValue = StrToIntSafe(NumberText(value), 0);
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

    // Chained strictly from left to right: A and B or C is (A and B) or C.
    bool Passes(const TKX_BarNode &bar)
    {
        bool result = true;
        for (size_t i = 0; i < m_conditions.size(); ++i) {
            PreparedCondition &c = m_conditions[i];
            const bool pass = c.Test(c.ValueOf(bar));
            if (i == 0)
                result = pass;
            else if (m_conditions[i - 1].connector == fcAnd)
                result = result && pass;
            else
                result = result || pass;
        }
        return result;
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

// Hides a document row in every layer, keeping its visibility on the active layer.
void HideRow(TKX_BarDocument &document, TKX_CalendarRow &activeRow)
{
    const int rowNum = activeRow.RowNum();
    const bool visible = activeRow.Visible();
    for (const auto &layer : document.Layers())
        if (TKX_CalendarRow *row = layer->GetRow(rowNum)) {
            row->KeptVisible = visible;
            row->Filtered = true;
            row->SetVisible(false);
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
    return PreparedCondition(field).Test(value);
}

bool TKX_FilterFile::Evaluate(const TKX_BarNode &bar) const
{
    return Evaluator(InPositionOrder(m_items)).Passes(bar);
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
    if (layer && !evaluator.Empty()) {
        // Every bar is judged first; then the groups of the bars that pass are shown, so that
        // the result does not depend on the order of the bars.
        std::vector<const TKX_BarNode *> passing;
        for (const auto &bar : layer->Bars()) {
            if (evaluator.Passes(*bar)) {
                passing.push_back(bar.get());
                continue;
            }
            TKX_CalendarRow *row = layer->GetRow(bar->Row);
            if (row && !row->Filtered)
                HideRow(*document, *row);
        }
        std::unordered_set<const TKX_BarNode *> shownParents;
        for (const TKX_BarNode *bar : passing)
            for (const TKX_BarNode *parent = bar->ParentBar; parent && shownParents.insert(parent).second;
                 parent = parent->ParentBar) {
                const TKX_CalendarRow *row = layer->GetRow(parent->Row);
                if (row && row->Filtered)
                    ShowRow(*document, parent->Row);
            }
    }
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
