#include "shell/ui/notes_report.h"

#include "foundation/date_format.h"
#include "platform/page_writer.h"
#include "printing/ui/frm_printout.h"

#include <QFont>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <numeric>

namespace
{
constexpr double kPageWidth = 210;
constexpr double kPageHeight = 297;
constexpr double kMargin = 20;

QString DayAndTime(TDateTime value)
{
    if (value <= 0)
        return QStringLiteral("-");
    const bool withTime = value != std::floor(value);
    return withTime ? FormatDateTime(QStringLiteral("dd.mm.yyyy hh:nn"), value) : DateToStr(value);
}

// The lines of a text broken to the width (millimetres) in the font.
QStringList BreakLines(const QString &text, const QFont &font, double width)
{
    QStringList lines;
    for (const QString &paragraph : text.split(QLatin1Char('\n'))) {
        QString line;
        for (const QString &word : paragraph.split(QLatin1Char(' '))) {
            const QString candidate = line.isEmpty() ? word : line + QLatin1Char(' ') + word;
            if (!line.isEmpty() && TKX_PageWriter::TextWidth(candidate, font) > width) {
                lines << line;
                line = word;
            } else {
                line = candidate;
            }
        }
        lines << line;
    }
    return lines;
}
} // namespace

std::unique_ptr<TKX_PageWriter> LayOutNotesReport(const TKX_NotesReportData &data)
{
    auto pages = std::make_unique<TKX_PageWriter>();
    const QFont title(QStringLiteral("Arial"), 14, QFont::Bold);
    const QFont head(QStringLiteral("Arial"), 10, QFont::Bold);
    const QFont body(QStringLiteral("Arial"), 10);
    const double line = TKX_PageWriter::TextHeight(body) * 1.2;
    const double textWidth = kPageWidth - 2 * kMargin;
    double y = 0;
    QPainter *painter = nullptr;
    auto newPage = [&] {
        painter = &pages->NewPage(QSizeF(kPageWidth, kPageHeight));
        y = kMargin;
        TKX_PageWriter::DrawText(*painter, QPointF(kMargin, y + TKX_PageWriter::TextAscent(title)),
                                 QStringLiteral("Notizen"), title);
        y += TKX_PageWriter::TextHeight(title) * 1.4;
        TKX_PageWriter::DrawText(*painter, QPointF(kMargin, y + TKX_PageWriter::TextAscent(body)), data.ProjectTitle, body);
        y += line;
        TKX_PageWriter::DrawText(*painter, QPointF(kMargin, y + TKX_PageWriter::TextAscent(head)),
                                 QStringLiteral("Vorgang: ") + data.Activity, head);
        y += line * 1.5;
        pages->PlaceholderText(QPointF(kPageWidth - kMargin - 30, kPageHeight - kMargin / 2),
                               QStringLiteral("Seite %p von %c"), body);
    };
    auto room = [&](double needed) {
        if (!painter || y + needed > kPageHeight - kMargin)
            newPage();
    };
    newPage();
    // Newest first, as the notes page lists them.
    std::vector<size_t> order(data.Notes.size());
    std::iota(order.begin(), order.end(), size_t(0));
    const auto created = [&data](size_t index) { return index < data.Created.size() ? data.Created[index] : 0.0; };
    std::stable_sort(order.begin(), order.end(), [&created](size_t a, size_t b) { return created(a) > created(b); });
    for (size_t index : order) {
        const plan_commands::NoteValues &note = data.Notes[index];
        QString facts = QStringLiteral("Erstellt am %1").arg(DayAndTime(created(index)));
        if (note.TargetDate > 0)
            facts += QStringLiteral(" · Termin am %1 für %2").arg(DayAndTime(note.TargetDate), note.TargetName);
        if (note.DoneDate > 0)
            facts += QStringLiteral(" · Erledigt am %1 von %2").arg(DayAndTime(note.DoneDate), note.DoneName);
        facts += note.Done ? QStringLiteral(" · erledigt") : QStringLiteral(" · offen");
        room(line * 2);
        TKX_PageWriter::DrawText(*painter, QPointF(kMargin, y + TKX_PageWriter::TextAscent(head)), facts, head);
        y += line;
        for (const QString &text : BreakLines(note.Text, body, textWidth)) {
            room(line);
            TKX_PageWriter::DrawText(*painter, QPointF(kMargin, y + TKX_PageWriter::TextAscent(body)), text, body);
            y += line;
        }
        y += line * 0.5;
    }
    pages->EndPage();
    return pages;
}

TfrmPrintout *ShowNotesReport(const TKX_NotesReportData &data, QWidget *parent)
{
    TKX_PreviewSource source;
    source.FormName = QStringLiteral("Notizen");
    auto *preview = new TfrmPrintout(parent, LayOutNotesReport(data), std::move(source));
    preview->setAttribute(Qt::WA_DeleteOnClose);
    preview->show();
    return preview;
}
