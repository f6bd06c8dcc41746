/*
 * Lays notes out on A4 pages and opens them in a preview window. LayOutNotesReport works on two
 * shared variables, the cursor y in millimetres from the top and the painter of the current page.
 * Its helper write draws at the cursor without moving it, newPage starts a page and sets the
 * cursor below the head, and room calls newPage when the next block would run into the bottom
 * margin. The order is therefore to ask for room, write, then move y by hand.
 */
#include "shell/ui/notes_report.h"

#include "foundation/date_format.h"
#include "platform/page_writer.h"
#include "printing/ui/frm_printout.h"

#include <QFont>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace
{
constexpr double kPageWidth = 210;
constexpr double kPageHeight = 297;
constexpr double kMargin = 20;

// A TDateTime counts days, with the time of day as its fraction: 45000.5 prints with 12:00, 45000
// as the date alone. A time of exactly midnight is thus left off. Zero or less means no date.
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
    // Words are added while the line still fits. A blank paragraph gives one empty line, which
    // keeps the note's spacing; spaces at the start of a paragraph drop out, because an empty line
    // simply takes over the next word.
    QStringList lines;
    // Lines end with CR LF in a stored note.
    for (const QString &paragraph : QString(text).remove(QLatin1Char('\r')).split(QLatin1Char('\n'))) {
        QString line;
        for (const QString &word : paragraph.split(QLatin1Char(' '))) {
            const QString candidate = line.isEmpty() ? word : line + QLatin1Char(' ') + word;
            // A first word wider than the width stays whole on its own line; without the isEmpty
            // test an empty line would come before it.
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

const std::vector<TKX_NotesReportEntry> &NotesReports()
{
    static const std::vector<TKX_NotesReportEntry> reports = {
        {QStringLiteral("Aktuelle Notiz"), TKX_NotesReportKind::CurrentNote},
        {QStringLiteral("Notizen des Vorgangs"), TKX_NotesReportKind::BarNotes},
        {QStringLiteral("Notizen aller Vorgänge der Ebene"), TKX_NotesReportKind::LayerNotes},
    };
    return reports;
}

std::unique_ptr<TKX_PageWriter> LayOutNotesReport(const TKX_NotesReportData &data)
{
    auto pages = std::make_unique<TKX_PageWriter>();
    const QFont title(QStringLiteral("Arial"), 14, QFont::Bold);
    const QFont head(QStringLiteral("Arial"), 10, QFont::Bold);
    const QFont body(QStringLiteral("Arial"), 10);
    const QFont small(QStringLiteral("Arial"), 8);
    const double line = TKX_PageWriter::TextHeight(body) * 1.2;
    const double textWidth = kPageWidth - 2 * kMargin;
    const QImage logo = data.LogoFile.isEmpty() ? QImage() : QImage(data.LogoFile);
    double y = 0;
    QPainter *painter = nullptr;
    const auto write = [&](const QString &text, const QFont &font, double x = kMargin) {
        TKX_PageWriter::DrawText(*painter, QPointF(x, y + TKX_PageWriter::TextAscent(font)), text, font);
    };
    auto newPage = [&] {
        painter = &pages->NewPage(QSizeF(kPageWidth, kPageHeight));
        y = kMargin;
        // The logo and the user's address stand at the right of the head.
        double right = kMargin;
        if (!logo.isNull()) {
            const double height = 15;
            // The height is fixed and the width follows the picture's proportions up to 40: 200 x
            // 100 pixels give 30 mm, 400 x 100 would give 60 and are drawn 40 wide.
            const double width = std::min(40.0, height * logo.width() / std::max(1, logo.height()));
            painter->drawImage(QRectF(kPageWidth - kMargin - width, kMargin, width, height), logo);
            right = kMargin + height + 2;
        }
        const double smallLine = TKX_PageWriter::TextHeight(small) * 1.15;
        for (const QString &address : data.Address) {
            const double width = TKX_PageWriter::TextWidth(address, small);
            TKX_PageWriter::DrawText(*painter,
                                     QPointF(kPageWidth - kMargin - width, right + TKX_PageWriter::TextAscent(small)),
                                     address, small);
            right += smallLine;
        }
        write(QStringLiteral("Notizen"), title);
        y += TKX_PageWriter::TextHeight(title) * 1.4;
        write(data.ProjectTitle, body);
        y += line;
        if (!data.Grouped) {
            write(QStringLiteral("Vorgang: ") + data.Activity, head);
            y += line;
        }
        y = std::max(y, right) + line * 0.5;
        // The number of pages is not known while pages are still being added, so the footer is a
        // placeholder. It stands at 287 mm, below the 277 mm where room breaks the page.
        pages->PlaceholderText(QPointF(kPageWidth - kMargin - 30, kPageHeight - kMargin / 2),
                               QStringLiteral("Seite %p von %c"), body);
    };
    auto room = [&](double needed) {
        if (!painter || y + needed > kPageHeight - kMargin)
            newPage();
    };
    newPage();
    for (const TKX_NotesReportGroup &group : data.Groups) {
        if (data.Grouped) {
            room(line * 3);
            write(QStringLiteral("Vorgang: ") + group.Activity, head);
            y += line * 1.2;
        }
        for (size_t index = 0; index < group.Notes.size(); ++index) {
            const plan_commands::NoteValues &note = group.Notes[index];
            // Created may be shorter than Notes; a note without an entry gets 0, which DayAndTime
            // prints as a dash.
            const TDateTime created = index < group.Created.size() ? group.Created[index] : 0.0;
            QString facts = QStringLiteral("Erstellt am %1").arg(DayAndTime(created));
            if (note.TargetDate > 0)
                facts += QStringLiteral(" · Termin am %1 für %2").arg(DayAndTime(note.TargetDate), note.TargetName);
            if (note.DoneDate > 0)
                facts += QStringLiteral(" · Erledigt am %1 von %2").arg(DayAndTime(note.DoneDate), note.DoneName);
            facts += note.Done ? QStringLiteral(" · erledigt") : QStringLiteral(" · offen");
            // Two lines are claimed so that the facts are not parted from the first line of the
            // note's text.
            room(line * 2);
            write(facts, data.Grouped ? body : head, data.Grouped ? kMargin + 5 : kMargin);
            y += line;
            for (const QString &text : BreakLines(note.Text, body, textWidth - (data.Grouped ? 5 : 0))) {
                room(line);
                write(text, body, data.Grouped ? kMargin + 5 : kMargin);
                y += line;
            }
            y += line * 0.5;
        }
    }
    pages->EndPage();
    return pages;
}

TfrmPrintout *ShowNotesReport(const TKX_NotesReportData &data, QWidget *parent)
{
    TKX_PreviewSource source;
    source.FormName = QStringLiteral("Notizen");
    auto *preview = new TfrmPrintout(parent, LayOutNotesReport(data), std::move(source));
    preview->show();
    return preview;
}
