/*
 * Turns the texts of one filter condition into operator and connector numbers, or into a German
 * message naming the first problem found. The checks run from column to operator, connector, line
 * breaks and finally the value, whose form depends on the data type looked up for the column at
 * the start. Nothing is stored or changed, so a refused condition can be corrected and checked
 * again.
 */
#include "document/styles/filter_condition_check.h"

#include "document/profiles/profil_types.h"
#include "document/styles/filter_field.h"
#include "foundation/date_format.h"

#include <QRegularExpression>

namespace
{

// Ok stays false while Operator and Connector stay 0, which are also the numbers of foEqual and
// fcAnd, so a caller must test Ok before using them.
TKX_FilterConditionCheck Refused(const QString &message)
{
    TKX_FilterConditionCheck check;
    check.Message = message;
    return check;
}

// True when the value reads as the data type (texts always do).
bool ReadsAs(const QString &value, int dataType)
{
    const QString text = value.trimmed();
    switch (dataType) {
    case pdtInteger: {
        bool ok = false;
        text.toLongLong(&ok);
        return ok;
    }
    case pdtNumber: {
        // A number as people type it: digits with "," or "." as the decimal mark, or with "."
        // between thousands and "," before the decimals; nothing else.
        static const QRegularExpression number(
            QStringLiteral("^[+-]?(\\d+([.,]\\d+)?|\\d{1,3}(\\.\\d{3})+(,\\d+)?)$"));
        // "1234,5", "1.234" and "1.234,5" match; "1,234.5" and "12.34,5" do not.
        return number.match(text).hasMatch();
    }
    case pdtDate:
        return TryStrToDate(text).has_value();
    case pdtTime:
        return TryStrToTime(text).has_value();
    default:
        return true;
    }
}

} // namespace

TKX_FilterConditionCheck CheckFilterCondition(const TKX_FilterConditionText &text,
                                              const std::function<std::optional<int>(const QString &)> &dataTypeOf,
                                              bool knownColumns)
{
    if (text.Column.trimmed().isEmpty())
        return Refused(QStringLiteral("Bitte wählen Sie einen Feldnamen für die Bedingung."));
    // A plain number beside the flag, not an optional: GCC's optimiser took the optional's value
    // for used uninitialised.
    const std::optional<int> typeOfColumn = dataTypeOf ? dataTypeOf(text.Column) : std::nullopt;
    const bool typed = typeOfColumn.has_value();
    const int dataType = typeOfColumn.value_or(-1);
    // Without known columns an unresolved column passes, and its value is then not checked against
    // a data type.
    if (!typed && knownColumns)
        return Refused(QStringLiteral("Das Feld <%1> gibt es im gewählten Profil nicht.").arg(text.Column));
    // The match is exact, and the index found is the operator's number: "kleiner als" gives 2,
    // foLess.
    const qsizetype op = FilterOperatorCaptions().indexOf(text.Condition);
    if (op < 0)
        return Refused(QStringLiteral("Die Bedingung <%1> ist unbekannt.").arg(text.Condition));
    const qsizetype connector = FilterConnectorCaptions().indexOf(text.Connector);
    if (connector < 0)
        return Refused(QStringLiteral("Die Verknüpfung <%1> ist unbekannt; erlaubt sind UND und ODER.")
                           .arg(text.Connector));
    if (text.Value.contains(u'\r') || text.Value.contains(u'\n'))
        return Refused(QStringLiteral("Der Wert einer Bedingung darf keinen Zeilenumbruch enthalten."));
    // The two containing operators search the value as text in a column of whatever type, so a
    // fragment such as "12." is allowed for a date column.
    const bool byOrder = op != foContains && op != foNotContains;
    if (byOrder && typed && !text.Value.trimmed().isEmpty() && !ReadsAs(text.Value, dataType))
        return Refused(QStringLiteral("Der Wert <%1> ist für das Feld <%2> (%3) nicht lesbar.")
                           .arg(text.Value, text.Column, DataTypeCaption(dataType)));
    TKX_FilterConditionCheck check;
    check.Ok = true;
    check.Operator = quint8(op);
    check.Connector = int(connector);
    return check;
}
