/*
 * Produces the one-line display text of a bar text: a named field or column is formatted, anything
 * else uses the text's own value, and then line breaks are replaced and the length is cut.
 */
#include "document/bars/bar_node.h"

#include "document/bars/bar_text_list.h"
#include "document/bars/calendar_field_list.h"
#include "document/plan/bar_document.h"
#include "document/profiles/profil_def.h"
#include "document/profiles/profil_field.h"

void TKX_BarNode::GetBarTextValue(const TKX_BarText &barText, QString &text) const
{
    GetBarTextValue(barText.FieldName(), barText.Value(), text);
}

void TKX_BarNode::GetBarTextValue(const QString &name, const QString &ownValue, QString &text) const
{
    text.clear();
    const TKX_BarDocument *document = GetDocument();
    if (!document || !document->ShowBarTexts())
        return;
    const TKX_CalendarField *value = name.isEmpty() ? nullptr : m_fieldValues.FindByName(name);
    const TKX_ProfilField *column = name.isEmpty() ? nullptr : document->Profile().FindByIntName(name);
    if (value || column)
        FormatFieldValue(value, column, QString(), text);
    else
        text = ownValue;
    // The pair goes first, so a Windows line end becomes one space, not two.
    text.replace(QLatin1String("\r\n"), QLatin1String(" "));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    // The dots come on top of the limit: with 10, a text of 12 characters ends up 13 long. A limit
    // of 0 cuts nothing.
    if (document->BarTextMaxLength > 0 && text.size() > document->BarTextMaxLength)
        text = text.left(document->BarTextMaxLength) + QLatin1String("...");
}
