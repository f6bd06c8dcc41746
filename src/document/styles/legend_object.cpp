#include "document/styles/legend_object.h"

#include "foundation/conversion_helpers.h"

TKX_LegendObject::TKX_LegendObject()
{
    SetFontText(QStringLiteral("Arial;8;clBlack;"));
}

void TKX_LegendObject::SetFontText(const QString &text)
{
    if (text == m_fontText)
        return;
    m_fontText = text;
    if (!text.isEmpty())
        TextToFont(m_font, text);
}
