/*
 * Cuts a report text from its end, one character at a time, until text and ellipsis together stay
 * under the width; if nothing remains, no ellipsis is added.
 */
#include "document/plan/bar_document.h"

#include "document/plan/report_page.h"

void TKX_BarDocument::FitReportText(const TKX_ReportPage &page, const QFont &font, QString text, double width,
                                    QString &result)
{
    static const QString ellipsis = QStringLiteral("...");
    bool cut = false;
    while (!text.isEmpty() && page.TextWidth(text + ellipsis, font) >= width) {
        text.chop(1);
        cut = true;
    }
    if (cut && !text.isEmpty())
        text += ellipsis;
    result = text;
}
