#pragma once

#include "foundation/font.h"
#include "foundation/types.h"

#include <QString>

class TKX_ProfilField;

// The bar text a profile column carries: whether (and where) the column's value is drawn at
// every bar of the plan, with which font and colour. The profile holds these plan-wide
// defaults; each bar starts from a copy of them (the bar side builds its own texts from the
// profile's list, see TKX_ProfilDef::BarTexts). Only the position is stored in the profile
// file; the rest lives while the profile is loaded.
//
// Positions: 0 none, 1 left of the bar, 2 in the bar, 3 right of the bar, 4 above, 5 below.
class TKX_ProfilBarText
{
public:
    explicit TKX_ProfilBarText(TKX_ProfilField *column) : m_column(column) {}
    TKX_ProfilBarText(const TKX_ProfilBarText &) = delete;
    TKX_ProfilBarText &operator=(const TKX_ProfilBarText &) = delete;

    // Copies everything but the column; the caption becomes the caption of the source's
    // position.
    void Assign(const TKX_ProfilBarText &other);

    TKX_ProfilField *Column() const { return m_column; }

    int Position() const { return m_position; }
    // The position as 0-5 (any other value counts as 0).
    int PositionIndex() const { return (m_position >= 0 && m_position <= 5) ? m_position : 0; }
    QString Caption() const { return m_caption; }
    QString FieldName() const { return m_fieldName; }
    TKX_Font Font() const { return m_font; }
    TColor FontColor() const { return m_fontColor; }
    bool Visible() const { return m_visible; }
    QString Value() const { return m_value; }
    bool PlanField() const { return m_planField; }

    // Setters store a changed value and mark the owning profile modified (not while it loads).
    void SetPosition(int position);
    void SetCaption(const QString &caption);
    void SetFieldName(const QString &name);
    void SetFont(const TKX_Font &font);
    void SetFontColor(TColor color);
    void SetVisible(bool visible);
    // Line breaks (CR LF) become one blank each.
    void SetValue(const QString &value);
    void SetPlanField(bool planField);

    // "<keine>", "links vom Balken", "im Balken", "rechts vom Balken", "über dem Balken",
    // "unter dem Balken"; empty outside 0-5.
    static QString PositionCaption(int position);

    // Told of every change of a text without column (a bar's own text) when set; null: none.
    static inline void (*ColumnlessChanged)(TKX_ProfilBarText &text) = nullptr;

private:
    void Changed();

    // Ordered by size without holes, the small members last: a bar's own text (TKX_BarText)
    // puts its members into what is left of the last eight bytes.
    TKX_ProfilField *m_column; // the column that owns this text
    QString m_caption;
    QString m_fieldName;
    QString m_value;
    TKX_Font m_font;
    int m_position = 0;
    TColor m_fontColor = 0xFFFFFF;
    bool m_visible = true;
    bool m_planField = false;
};
