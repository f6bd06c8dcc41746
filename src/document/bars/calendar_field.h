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
    QString GetText() const { return StoredText(); }
    // What GetText answers, without a copy for a reader that only looks at it.
    const QString &StoredText() const { return DataType == 6 ? Value : PlainText; }
    void SetPlainText(const QString &text);
    void SetShown(bool shown) { Shown = shown; }
    void SetCellHeight(int height) { CellHeight = height; }

    // The internal and the shown name of the value's column, shared by the column's values in
    // every bar; empty for a value outside a list.
    const QString &IntName() const;
    const QString &DisplayName() const;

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

    // What a pass over a plan's values reads of each value comes first, within one cache line.
    QString Value;
    TKX_CalendarFieldList *List = nullptr;
    int FieldIndex = -1;
    quint8 DataType = 0;
    quint8 FontStyle = 0; // bold 1, italic 2, underline 4, strike-out 8
    bool Shown = true;

private:
    double m_madeSource = 0;
    const QChar *m_madeText = nullptr;
    quint32 m_madeStamp = 0;
    int m_madeKind = 0;

public:
    QString PlainText;
    QString RichText;
    QString FontName;
    int FontSize = 0;
    TColor FontColor = 0;
    int CellHeight = 0;

    // The text of a bar's core value (a date, a number) is made anew only when the value it
    // shows changed: KeepMadeText notes which link kind, source value and format stamp the
    // stored text stands for, and every change of the value (through its operations) forgets
    // it. Font fields are set together with the value, never alone.
    bool HoldsMadeText(int linkKind, double source, quint32 formatStamp) const
    {
        return formatStamp != 0 && m_madeStamp == formatStamp && m_madeKind == linkKind &&
               m_madeSource == source && m_madeText == Value.constData();
    }
    void KeepMadeText(int linkKind, double source, quint32 formatStamp)
    {
        m_madeKind = linkKind;
        m_madeSource = source;
        m_madeStamp = formatStamp;
        m_madeText = Value.constData();
    }
    void ForgetMadeText() { m_madeStamp = 0; }

    // The font tag of a font as MakeFontTag writes it ("{FONT ;Arial;8;0;fsBold}"), made once
    // per font and shared by every value in it.
    static QString FontTagOf(const QString &fontName, int size, TColor color, int style);
    // The font tag of the value's own font.
    QString OwnFontTag() const { return FontTagOf(FontName, FontSize, FontColor, FontStyle); }

private:
    // Takes the default font when the value has none yet.
    void TakeDefaultFont();
    // Takes the font of a tag: the name when the tag names one, and size, colour and style.
    void TakeTagFont(const QString &name, int size, TColor color, int style);
    // Clears the stored, plain and rich texts.
    void ClearTexts();
};
