/*
 * Builds the text of a printed item from its mask and the values known at print time.
 * FormatPrintedText picks the values for the item's kind and passes them to FormatMaskText, except
 * for the two date kinds, whose mask goes to FormatDateTime as a pattern. Nothing is kept between
 * calls.
 */
#include "document/profiles/formular_mask.h"

#include "document/profiles/printed_field.h"
#include "foundation/date_format.h"

QString FormatMaskText(const QString &mask, const QStringList &values)
{
    QString out;
    out.reserve(mask.size() + 32);
    int next = 0;
    // A single pass over the mask: inserted values are not scanned again, so a title containing
    // "%s" comes out unchanged.
    for (qsizetype i = 0; i < mask.size(); ++i) {
        const QChar c = mask.at(i);
        if (c != u'%' || i + 1 >= mask.size()) {
            out.append(c);
            continue;
        }
        const QChar k = mask.at(i + 1);
        if (k == u'%') {
            out.append(u'%');
            ++i;
        } else if (k == u's' || k == u'S' || k == u'd' || k == u'D') {
            if (next < values.size())
                out.append(values.at(next));
            // Counted even when no value is left: "%d/%d %s" with the values 2 and 5 gives "2/5 ".
            ++next;
            ++i;
        } else {
            out.append(c);
        }
    }
    return out;
}

namespace
{

QString DateText(TDateTime value)
{
    // Zero stands for no date. The empty text still takes its place in the value list, so the
    // frame's end remains the second value.
    return value == 0 ? QString() : DateToStr(value);
}

} // namespace

QString FormatPrintedText(int kind, const QString &mask, const QString &value,
                          const TKX_PrintedFieldContext &context)
{
    const QString m = mask.isEmpty() ? PrintedKindDefaultMask(kind) : mask;
    switch (kind) {
    case pkFileName:
        return FormatMaskText(m, {context.FileName});
    case pkPlanTitle:
        return FormatMaskText(m, {context.PlanTitle});
    case pkProjectTitle:
        return FormatMaskText(m, {context.ProjectTitle});
    case pkPrintDate:
        return FormatDateTime(m, context.PrintDate);
    case pkCreationDate:
        return FormatDateTime(m, context.CreationDate);
    case pkPage:
        return FormatMaskText(m, {QString::number(context.Page), QString::number(context.PageCount)});
    case pkProjectFrame:
        return FormatMaskText(m, {DateText(context.FrameStart), DateText(context.FrameEnd)});
    case pkCalendar:
        return FormatMaskText(m, {context.Calendar});
    case pkFilter:
        return FormatMaskText(m, {context.Filter});
    case pkProfile:
        return FormatMaskText(m, {context.Profile});
    case pkForm:
        return FormatMaskText(m, {context.Form});
    default:
        break;
    }
    if (kind > pkForm && kind < pkNone)
        return FormatMaskText(m, {value});
    // The remaining kinds have no value, so placeholders vanish and only the mask's plain text is
    // left.
    return FormatMaskText(m, {});
}
