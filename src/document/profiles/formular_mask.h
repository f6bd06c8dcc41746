#pragma once

#include "foundation/types.h"

#include <QString>
#include <QStringList>

// Masks of printed items are text typed by users. They are put together here, by our own
// substitution, and never handed to a printf-style function:
// - "%s" and "%d" take the next value in turn (a missing value gives nothing), "%%" gives "%";
//   every other "%" stays as it stands;
// - the masks of the date items (print date, creation date) are date patterns (date_format.h).

// What the printing side knows when it prints an item on a page.
struct TKX_PrintedFieldContext {
    QString FileName;
    QString PlanTitle;
    QString ProjectTitle;
    TDateTime PrintDate = 0;
    TDateTime CreationDate = 0;
    int Page = 0;
    int PageCount = 0;
    TDateTime FrameStart = 0; // project frame, shown in the short date format
    TDateTime FrameEnd = 0;
    QString Calendar;
    QString Filter;
    QString Profile;
    QString Form;
};

// The mask with "%s"/"%d" replaced by the values in order.
QString FormatMaskText(const QString &mask, const QStringList &values);

// The text of an item of the given kind: the mask (the kind's default mask when empty) with
// the context's values, or for the kinds above 10 the item's own value, put in.
QString FormatPrintedText(int kind, const QString &mask, const QString &value,
                          const TKX_PrintedFieldContext &context);
