#pragma once

#include <QString>
#include <QStringList>

class TKX_FilterFile;

// How a condition compares a bar's column value with its value (the numbers the filter file
// stores).
enum TKX_FilterOperator : quint8 {
    foEqual = 0,
    foGreater = 1,
    foLess = 2,
    foNotEqual = 3,
    foGreaterOrEqual = 4,
    foLessOrEqual = 5,
    foContains = 6,
    foNotContains = 7,
};

// How a condition's result joins the next one's (the numbers the filter file stores).
enum TKX_FilterConnector : int {
    fcAnd = 0,
    fcOr = 1,
};

// The captions of the operators and of the connectors, in the order of their numbers.
const QStringList &FilterOperatorCaptions();
const QStringList &FilterConnectorCaptions();

// One condition of a bar filter: a column (by its display name), an operator and a value, and
// the connector to the next condition.
class TKX_FilterField
{
public:
    explicit TKX_FilterField(TKX_FilterFile *filter = nullptr) : Filter(filter) {}
    TKX_FilterField(const TKX_FilterField &) = delete;
    TKX_FilterField &operator=(const TKX_FilterField &) = delete;

    // Copies column, position, operator, value, connector and the asking flag.
    void Assign(const TKX_FilterField &other);

    TKX_FilterFile *Filter = nullptr;
    QString Spalte;    // display name of the column whose value is tested
    int Position = 0;  // place of the condition in its filter, from 0
    quint8 Bedingung = foContains;
    QString Value;
    int UndOder = fcOr;
    bool VarField = false; // the value is asked from the user when the filter is applied
};
