#pragma once

#include "foundation/types.h"

#include <QString>

class TKX_CalendarFieldList;
class TKX_ProfilDef;
class TKX_ProfilField;

// One column value of a bar: the text of one profile column, stored as formatted text (RTF)
// for columns of data type 6 and as a plain text with a font tag for all others.
class TKX_CalendarField
{
public:
    explicit TKX_CalendarField(TKX_CalendarFieldList *list = nullptr) : List(list) {}

    void SetValue(const QString &value);
    // Takes a value as a file stores it: formatted text (RTF without font tag, in a column of
    // data type 6) is kept as read, every "|" a line break; anything else as SetValue.
    void SetStoredValue(const QString &value);
    // Stores a text that carries no markup (a firm's address): a "{FONT", an RTF start or a "|"
    // in it is shown as it stands, in the value's own font.
    void SetLiteralValue(const QString &text);
    void Refresh();
    void GetText(QString &text) const { text = GetText(); }
    QString GetText() const;
    void SetPlainText(const QString &text);
    void SetShown(bool shown) { Shown = shown; }
    void SetCellHeight(int height) { CellHeight = height; }

    // The profile column at FieldIndex; null when there is none.
    TKX_ProfilField *GetProfileField() const;
    int GetFieldType() const;
    int GetDataType() const;
    bool GetMergeCol() const;
    bool GetColumnExpanded() const;
    bool GetInCaption() const;
    bool GetNameInCaption() const;
    int GetCaptionIndex() const;
    double GetAverageFontSize() const;

    QString DisplayName;
    QString Value;
    QString PlainText;
    QString RichText;
    int FieldIndex = -1;
    TKX_CalendarFieldList *List = nullptr;
    QString IntName;
    quint8 DataType = 0;
    QString FontName;
    int FontSize = 0;
    quint8 FontStyle = 0; // bold 1, italic 2, underline 4, strike-out 8
    TColor FontColor = 0;
    bool Shown = true;
    int CellHeight = 0;

private:
    // Takes the default font when the value has none yet.
    void TakeDefaultFont();
};
