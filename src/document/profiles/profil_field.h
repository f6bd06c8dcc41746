#pragma once

#include "document/profiles/profil_bar_text.h"

#include <QString>

#include <memory>

class TKX_FieldList;

// One column of a column profile (or a printed column of a print form): its internal name
// ("Spalte" plus a number, the key of the bar values), display name, data type, width,
// alignment and the bar property it is tied to (link kind). The column belongs to the list
// that created it and counts its changes there.
class TKX_ProfilField
{
public:
    // A column with the defaults of a new column. When the owner is a profile, the column's
    // bar text belongs to the profile's bar-text list once the column is added to the profile.
    explicit TKX_ProfilField(TKX_FieldList *owner);
    // Unties the column from its owner's caption and bar-text lists. A column that was never
    // added must not outlive the list it was made for.
    ~TKX_ProfilField();
    TKX_ProfilField(const TKX_ProfilField &) = delete;
    TKX_ProfilField &operator=(const TKX_ProfilField &) = delete;

    // Copies names, position, data type, length, decimals, alignment, link kind, FieldPos,
    // InForm, Visible, ReadOnly, Caption, UseNameInCapt, IndexInCapt, AutoSize, MergeCol,
    // DisplayLength, MSPFieldID, the fixed flag and the bar text. Expanded, NotModify,
    // FileIndex and the run-time widths stay.
    void Assign(const TKX_ProfilField &other);

    TKX_FieldList *Owner() const { return m_owner; }

    const QString &IntName() const { return m_intName; }
    const QString &Name() const { return m_name; }
    int DataType() const { return m_dataType; }
    int Length() const { return m_length; }
    int Decimals() const { return m_decimals; }
    // Alignment bits (1 left, 2 right, 4 centred, 8 top, 16 bottom, 32 middle, 64 the
    // "linksbündig Gliederung" alignment); stored in the file as an index.
    int Alignment() const { return m_alignment; }
    int Link() const { return m_link; }
    bool InForm() const { return m_inForm; }
    // 0 left of the bar chart, 1 right of it (printed columns of a form).
    int FieldPos() const { return m_fieldPos; }
    int DisplayLength() const { return m_displayLength; }
    bool Expanded() const { return m_expanded; }
    int FileIndex() const { return m_fileIndex; }
    bool Visible() const { return m_visible; }
    bool Caption() const { return m_caption; }
    bool UseNameInCapt() const { return m_useNameInCapt; }
    // The column's place in the profile's caption list, or the stored number when it is not
    // in that list.
    int GetIndexInCapt() const;
    // The stored number itself.
    int StoredIndexInCapt() const { return m_indexInCapt; }
    bool AutoSize() const { return m_autoSize; }
    bool MergeCol() const { return m_mergeCol; }
    bool ReadOnly() const { return m_readOnly; }
    TKX_ProfilBarText &BarText() { return *m_barText; }
    const TKX_ProfilBarText &BarText() const { return *m_barText; }
    bool NotModify() const { return m_notModify; }
    int MSPFieldID() const { return m_mspFieldId; }
    bool Fixed() const { return m_fixed; }
    double CharWidth() const { return m_charWidth; }
    double DigitWidth() const { return m_digitWidth; }
    int CaptionWidth() const { return m_captionWidth; }
    int ColWidth() const { return m_colWidth; }
    // 0-based place in the table; -1 when not placed yet.
    int Position() const { return m_position; }

    // Setters store a changed value and count one change on the owner. SetFieldPos,
    // SetExpanded, SetDisplayLength, SetInForm and SetNotModify count only while the owner is
    // not updating.
    void SetName(const QString &name);
    void SetDataType(int dataType);
    void SetLength(int length);
    void SetDecimals(int decimals);
    void SetAlignment(int alignment);
    void SetFieldPos(int fieldPos);
    void SetVisible(bool visible);
    void SetAutoSize(bool autoSize);
    void SetMergeCol(bool mergeCol);
    void SetReadOnly(bool readOnly);
    void SetUseNameInCapt(bool useName);
    void SetNotModify(bool notModify);
    void SetExpanded(bool expanded);
    void SetDisplayLength(int length);
    void SetInForm(bool inForm);
    // Stores the kind; the fixed kinds (1-3, 9-11, 14-17, 24-28, 42) make the column fixed.
    void SetLink(int kind);
    // Adds the column to the profile's caption list or takes it out; IndexInCapt follows.
    void SetCaption(bool caption);
    // Moves the column to a place in the caption list (see the comment in the source).
    void SetIndexInCapt(int index);
    // Moves the column in its owner's list to the new position (see the source).
    void SetPosition(int position);

    // Store only, no change counted.
    void SetIntName(const QString &name) { m_intName = name; }
    void SetFileIndex(int index) { m_fileIndex = index; }
    void SetMSPFieldID(int id) { m_mspFieldId = id; }
    void SetCharWidth(double width) { m_charWidth = width; }
    void SetDigitWidth(double width) { m_digitWidth = width; }
    void SetCaptionWidth(int width) { m_captionWidth = width; }
    void SetColWidth(int width) { m_colWidth = width; }
    // Sets the caption number without touching the caption list (loading a column that is
    // not in the list keeps the number it was stored with).
    void SetStoredIndexInCapt(int index) { m_indexInCapt = index; }

private:
    friend class TKX_FieldList;
    void CountChange(bool onlyWhenNotUpdating);

    TKX_FieldList *m_owner;
    QString m_intName;
    QString m_name;
    int m_dataType = 0;
    int m_length = 10;
    int m_decimals = 0;
    int m_alignment = 1;
    int m_link = 0;
    bool m_inForm = false;
    int m_fieldPos = 0;
    int m_displayLength = 0;
    bool m_expanded = true;
    int m_fileIndex = 0;
    bool m_visible = true;
    bool m_caption = false;
    bool m_useNameInCapt = false;
    int m_indexInCapt = -1;
    bool m_autoSize = true;
    bool m_mergeCol = false;
    bool m_readOnly = false;
    std::unique_ptr<TKX_ProfilBarText> m_barText;
    bool m_notModify = false;
    int m_mspFieldId = 0;
    bool m_fixed = false;
    double m_charWidth = 0;
    double m_digitWidth = 0;
    int m_captionWidth = 0;
    int m_colWidth = 0;
    int m_position = -1;
};
