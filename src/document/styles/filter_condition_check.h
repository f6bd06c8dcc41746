#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// One condition as the filter editor's row holds it: the texts the user picked or typed.
struct TKX_FilterConditionText {
    QString Column;    // display name of the column
    QString Condition; // caption of the operator ("ist gleich", ...)
    QString Value;
    QString Connector; // "UND" or "ODER"
    bool Ask = false;  // the value is asked each time the filter is applied
};

// The condition read from those texts, or why it cannot be read.
struct TKX_FilterConditionCheck {
    bool Ok = false;
    QString Message; // German, for the user, when not Ok
    quint8 Operator = 0;
    int Connector = 0;
};

// Reads a condition typed in the filter editor. The texts are data only: the operator and the
// connector must be captions of the lists, the column one of the profile's columns (when the
// profile names any), and a value compared by order with a column of whole numbers, numbers,
// dates or times must read as one (an empty value counts as none and is asked or compared as
// the filter does). A value may hold no line break, which the filter file could not keep.
// dataTypeOf answers a column's data type, nullopt for a column the profile does not have;
// knownColumns tells whether the profile names columns at all.
TKX_FilterConditionCheck CheckFilterCondition(const TKX_FilterConditionText &text,
                                              const std::function<std::optional<int>(const QString &)> &dataTypeOf,
                                              bool knownColumns);
