/*
 * Learns once for each font what stored text surrounds a mark in a formatted value, and then
 * builds the stored text of further values by joining strings. The templates last as long as the
 * maker object.
 */
#include "exchange/formatted_value_maker.h"

#include "document/bars/calendar_field.h"
#include "foundation/rtf_writer.h"

namespace
{

// Letters only: escaped as themselves, and no font name holds them.
const QString kFvmMark = QStringLiteral("KXFORMATTEDVALUEMARK");

bool FvmIsOneLinePlainText(const QString &text)
{
    return !text.contains(u'\r') && !text.contains(u'\n') && !text.contains(QChar::LineSeparator) &&
           !text.contains(QChar::ParagraphSeparator) && !text.contains(u'|') && !text.contains(u'{') &&
           !text.trimmed().isEmpty();
}

} // namespace

void TKX_FormattedValueMaker::SetText(TKX_CalendarField &value, const QString &text)
{
    if (value.DataType() != 6 || !FvmIsOneLinePlainText(text)) {
        value.SetValue(text);
        return;
    }
    // Fresh values of one column start alike: their font before the text is set picks the
    // template.
    const QString key = value.FontName() + u';' + QString::number(value.FontSize()) + u';' +
                        QString::number(value.FontColor()) + u';' + QString::number(value.FontStyle());
    auto found = m_templates.constFind(key);
    if (found == m_templates.constEnd()) {
        value.SetValue(kFvmMark);
        const QString stored = value.Value();
        const qsizetype at = stored.indexOf(kFvmMark);
        // The mark must occur exactly once to give a sure place to split. Otherwise the text is
        // set the ordinary way and no template is kept.
        if (at < 0 || stored.indexOf(kFvmMark, at + 1) >= 0) {
            value.SetValue(text);
            return;
        }
        // The font is read after the mark was set, so later values get the font that SetValue
        // leaves behind.
        found = m_templates.insert(key, {stored.left(at), stored.mid(at + kFvmMark.size()), value.FontName(),
                                         value.FontSize(), int(value.FontColor()), value.FontStyle()});
    }
    QString stored = found->before;
    // The text goes into finished RTF, so it has to be escaped first.
    AppendRtfEscaped(text, stored);
    stored += found->after;
    value.SetFont(found->fontName, found->fontSize, TColor(found->fontColor), found->fontStyle);
    value.SetStoredValue(stored);
}
