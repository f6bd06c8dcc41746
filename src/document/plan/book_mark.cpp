/*
 * Keeps the data a bookmark shares with its other kind and carries it to and from the plan file.
 * Changes to name or colour repaint the chart, and reading a file section goes through the same
 * setters. Lines with unknown keys are kept as text and written back behind the known ones.
 */
#include "document/plan/book_mark.h"

#include "document/charthost/chart_host.h"
#include "document/plan/bar_document.h"
#include "document/planfile/plan_file_lines.h"
#include "document/planfile/plan_file_values.h"
#include "foundation/conversion_helpers.h"
#include "foundation/text_file.h"

void TKX_BookMark::SetName(const QString &name)
{
    // Setting the present name again costs no repaint.
    if (name == m_name)
        return;
    m_name = name;
    RepaintChart();
}

void TKX_BookMark::SetColor(TColor color)
{
    if (color == m_color)
        return;
    m_color = color;
    RepaintChart();
}

void TKX_BookMark::AddExtraLine(const QString &line)
{
    if (!ExtraLines.contains(line))
        ExtraLines.append(line);
}

QString TKX_BookMark::DefaultName(const QString &name, const QString &prefix, int index)
{
    // A name that is given wins; otherwise prefix "Row" and index 3 make "Row 3".
    return name.isEmpty() ? QStringLiteral("%1 %2").arg(prefix).arg(index) : name;
}

void TKX_BookMark::RepaintChart() const
{
    // A bookmark without a document has no chart to repaint.
    TKX_BarDocument *document = Document();
    if (document)
        document->Chart().Canvas().Repaint();
}

int TKX_BookMark::WriteCommonKeys(TKX_TextFile &file) const
{
    file.WriteLine(QStringLiteral("Type=") + QString::number(Type));
    file.WriteLine(QStringLiteral("Color=") + QString::number(m_color));
    file.WriteLine(QStringLiteral("OrderOfPaint=") + QString::number(int(OrderOfPaint)));
    file.WriteLine(QStringLiteral("Name=") + EncodeLineText(m_name));
    for (const QString &line : ExtraLines)
        file.WriteLine(line);
    return file.IoResult();
}

void TKX_BookMark::ReadCommonKey(const QString &key, const QString &value)
{
    // The first match wins, so the order of these tests counts.
    if (KeyStartsWith(key, QStringLiteral("TYPE")))
        Type = StrToIntSafe(value, 0);
    else if (KeyStartsWith(key, QStringLiteral("COLOR")))
        SetColor(StrToIntSafe(value, 0));
    else if (KeyStartsWith(key, QStringLiteral("ORDEROFPAINT")))
        OrderOfPaint = PaintOrderFromText(value);
    else if (KeyStartsWith(key, QStringLiteral("NAME")))
        SetName(DecodeLineText(value));
    else
        AddExtraLine(key + QLatin1Char('=') + value);
}
