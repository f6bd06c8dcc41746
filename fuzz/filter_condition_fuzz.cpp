// The conditions typed in the filter editor: column, condition, value and connector as the
// lines of the input, the column's data type from the first character of the column line.

#include "fuzz_support.h"

#include "document/styles/filter_condition_check.h"
#include "document/styles/filter_field.h"

#include <QStringList>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QStringList parts = InputText(data, size).split(QLatin1Char('\n'));
    TKX_FilterConditionText text;
    text.Column = parts.value(0);
    text.Condition = parts.value(1);
    text.Value = parts.value(2);
    text.Connector = parts.value(3);
    text.Ask = parts.value(4) == QLatin1String("1");
    const int dataType = text.Column.isEmpty() ? 0 : text.Column.front().unicode() % 8;
    const auto typeOf = [&text, dataType](const QString &column) -> std::optional<int> {
        if (column == text.Column)
            return dataType;
        return std::nullopt;
    };
    const TKX_FilterConditionCheck check = CheckFilterCondition(text, typeOf, true);
    if (check.Ok && (check.Operator >= FilterOperatorCaptions().size() || check.Connector < 0 ||
                     check.Connector >= FilterConnectorCaptions().size()))
        __builtin_trap();
    if (!check.Ok && check.Message.isEmpty())
        __builtin_trap();
    return 0;
}
