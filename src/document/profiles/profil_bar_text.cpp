#include "document/profiles/profil_bar_text.h"

#include "document/profiles/field_list.h"
#include "document/profiles/profil_field.h"

#include <array>

void TKX_ProfilBarText::Assign(const TKX_ProfilBarText &other)
{
    if (&other == this)
        return;
    SetCaption(PositionCaption(other.PositionIndex()));
    SetFontColor(other.m_fontColor);
    SetVisible(other.m_visible);
    SetFieldName(other.m_fieldName);
    SetPosition(other.m_position);
    SetValue(other.m_value);
    SetPlanField(other.m_planField);
    SetFont(other.m_font);
}

void TKX_ProfilBarText::Changed()
{
    if (!m_column && ColumnlessChanged)
        ColumnlessChanged(*this);
    TKX_FieldList *list = m_column ? m_column->Owner() : nullptr;
    if (list && list->AsProfil() && !list->IsUpdating())
        list->Changed();
}

void TKX_ProfilBarText::SetPosition(int position)
{
    if (position == m_position)
        return;
    m_position = position;
    Changed();
}

void TKX_ProfilBarText::SetCaption(const QString &caption)
{
    if (caption == m_caption)
        return;
    m_caption = caption;
    Changed();
}

void TKX_ProfilBarText::SetFieldName(const QString &name)
{
    if (name == m_fieldName)
        return;
    m_fieldName = name;
    Changed();
}

void TKX_ProfilBarText::SetFont(const TKX_Font &font)
{
    if (font == m_font)
        return;
    m_font = font;
    Changed();
}

void TKX_ProfilBarText::SetFontColor(TColor color)
{
    if (color == m_fontColor)
        return;
    m_fontColor = color;
    Changed();
}

void TKX_ProfilBarText::SetVisible(bool visible)
{
    if (visible == m_visible)
        return;
    m_visible = visible;
    Changed();
}

void TKX_ProfilBarText::SetValue(const QString &value)
{
    QString v = value;
    v.replace(QLatin1String("\r\n"), QLatin1String(" "));
    if (v == m_value)
        return;
    m_value = v;
    Changed();
}

void TKX_ProfilBarText::SetPlanField(bool planField)
{
    if (planField == m_planField)
        return;
    m_planField = planField;
    Changed();
}

QString TKX_ProfilBarText::PositionCaption(int position)
{
    // Made once: every bar's texts share these strings instead of holding copies.
    static const std::array<QString, 6> captions = {
        QStringLiteral("<keine>"),           QStringLiteral("links vom Balken"), QStringLiteral("im Balken"),
        QStringLiteral("rechts vom Balken"), QString::fromUtf8("über dem Balken"), QStringLiteral("unter dem Balken"),
    };
    if (position < 0 || position > 5)
        return {};
    return captions[size_t(position)];
}
