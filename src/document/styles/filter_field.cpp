/*
 * Holds the caption lists whose indexes serve as operator and connector numbers, and copies a
 * condition's contents between fields.
 */
#include "document/styles/filter_field.h"

// The order must follow TKX_FilterOperator, since a caption's index is taken as the operator's
// number.
const QStringList &FilterOperatorCaptions()
{
    static const QStringList captions = {
        QStringLiteral("ist gleich"),         QStringLiteral("größer als"),
        QStringLiteral("kleiner als"),        QStringLiteral("ist ungleich"),
        QStringLiteral("größer oder gleich"), QStringLiteral("kleiner oder gleich"),
        QStringLiteral("beinhaltet"),         QStringLiteral("beinhaltet nicht"),
    };
    return captions;
}

const QStringList &FilterConnectorCaptions()
{
    static const QStringList captions = {QStringLiteral("UND"), QStringLiteral("ODER")};
    return captions;
}

// Filter is left alone, so the copy still points to the filter it was created for.
void TKX_FilterField::Assign(const TKX_FilterField &other)
{
    Spalte = other.Spalte;
    Position = other.Position;
    Bedingung = other.Bedingung;
    Value = other.Value;
    UndOder = other.UndOder;
    VarField = other.VarField;
}
