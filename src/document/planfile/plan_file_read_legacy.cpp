#include "document/planfile/plan_file_reader.h"
#include "document/planfile/plan_file_reading.h"

// What only files of versions 1.0 and 2.0 hold: rows sized from the bar sections, bar texts
// and notes as keys of the bar section.

using namespace PlanFileReading;

void TKX_PlanFileReader::SizeRowsOfOldFile(const Lines &lines)
{
    // The largest row named by a bar section is the least row count.
    int rows = 0;
    lines.ForEachLine([&rows](QStringView line) {
        if (line.startsWith(QLatin1Char('[')) && line.contains(QLatin1String("[ITEM"), Qt::CaseInsensitive))
            rows = std::max(rows, SectionNumber(0, line));
    });
    if (rows > m_document.RowCount() && rows <= kMaxRows)
        m_document.SetRowCount(rows);
}

void TKX_PlanFileReader::ReadOldBarText(TKX_BarNode &bar, const QString &key, const QString &value)
{
    if (key == QLatin1String("BALKENTEXT")) {
        m_oldBarText = std::make_unique<TKX_BarText>();
        m_oldBarText->SetValue(DecodeLineText(value));
        return;
    }
    if (!m_oldBarText)
        return;
    if (key == QLatin1String("BALKENSCHRIFT")) {
        TKX_Font font = m_oldBarText->Font();
        if (!value.trimmed().isEmpty() && TextToFont(font, value.trimmed()))
            m_oldBarText->SetFont(font);
        return;
    }
    // The position key ends the text: it goes into the bar's text of that position.
    const std::unique_ptr<TKX_BarText> text = std::move(m_oldBarText);
    const int position = PositionOfOldCode(Int(value, -1));
    if (position == 0)
        return;
    TKX_BarTextList &texts = bar.BarTexts();
    TKX_BarText *target = texts.FindByPosition(position);
    if (!target) {
        target = texts.GetBarText(texts.AddBarText(std::make_unique<TKX_BarText>()));
        target->SetPosition(position);
    }
    target->SetFont(text->Font());
    target->SetValue(text->Value());
}

void TKX_PlanFileReader::ReadOldNote(TKX_BarNode &bar, const QString &value, const Lines &lines, int &next)
{
    // The note date, then the values of the next two lines: the time of day and the text.
    QString parts[2];
    for (QString &part : parts) {
        if (next == std::numeric_limits<int>::max() || !lines.Has(size_t(next)) ||
            lines[size_t(next)].startsWith(QLatin1Char('[')))
            break;
        const QString line = lines[size_t(next++)].toString();
        m_bytes += line.size() + 2;
        part = TKX_PlanHeader::ValueOfLine(line);
    }
    auto note = std::make_unique<TKX_Note>();
    TDateTime date = ParseDate(value);
    if (date > 0)
        date = RoundToMillisecond(date + StrToTimeSafe(parts[0].trimmed()));
    note->SetDate(date);
    note->SetText(DecodeLineText(parts[1], kNoteLineBreak));
    bar.NoteList().AddNote(std::move(note));
}

