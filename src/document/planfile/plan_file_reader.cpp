#include "document/planfile/plan_file.h"

#include "calendar/calendar_file.h"
#include "calendar/day_list.h"
#include "calendar/working_day.h"
#include "document/planfile/annotation_sections.h"
#include "document/annotations/graphic_list.h"
#include "document/annotations/plan_annotations.h"
#include "document/bars/address_list.h"
#include "document/bars/bar_node.h"
#include "document/bars/bar_node_items.h"
#include "document/bars/bar_node_segment.h"
#include "document/bars/bar_text_list.h"
#include "document/bars/calendar_field.h"
#include "document/bars/calendar_field_list.h"
#include "document/bars/note_list.h"
#include "document/bars/value_font.h"
#include "document/bars/value_services.h"
#include "document/bars/value_thread_shares.h"
#include "document/charthost/activity_table.h"
#include "document/charthost/chart_host.h"
#include "document/plan/bar_document.h"
#include "document/plan/calendar_layer.h"
#include "document/plan/calendar_layer_items.h"
#include "document/plan/calendar_row.h"
#include "document/plan/col_book_list.h"
#include "document/plan/frame_bound.h"
#include "document/plan/loading_error.h"
#include "document/plan/month_bounds.h"
#include "document/planfile/plan_file_lines.h"
#include "document/planfile/plan_file_values.h"
#include "document/plan/plan_header.h"
#include "document/plan/row_book_list.h"
#include "document/profiles/profil_def.h"
#include "document/profiles/profil_field.h"
#include "document/scheduling/link_node.h"
#include "document/scheduling/schedule_days.h"
#include "document/styles/legend_list.h"
#include "foundation/clock.h"
#include "foundation/conversion_helpers.h"
#include "foundation/date_format.h"
#include "foundation/date_helpers.h"
#include "foundation/file_lookup.h"
#include "foundation/number_format.h"
#include "foundation/prompt.h"
#include "foundation/text_codec.h"
#include "foundation/text_file.h"
#include "foundation/text_line_stream.h"

#include <QDir>
#include <QFileInfo>
#include <QThread>

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <limits>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>

namespace
{

// More rows than any plan has: a damaged row count must not allocate without bound.
constexpr int kMaxRows = 1000000;

// The key (trimmed) and the value of a line, as views into it; a line without "=" has neither.
struct KeyAndValue {
    QStringView key;
    QStringView value;
};

KeyAndValue SplitAtEquals(QStringView line)
{
    const qsizetype equals = line.indexOf(QLatin1Char('='));
    if (equals < 0)
        return {};
    return {line.first(equals).trimmed(), line.sliced(equals + 1)};
}

int Int(QStringView value, int def = 0)
{
    return StrToIntSafe(value, def);
}

// Booleans: "0", empty and non-numeric values are false unless the key says otherwise.
bool Bool(QStringView value, bool emptyValue = false)
{
    if (value.trimmed().isEmpty())
        return emptyValue;
    return Int(value, 0) != 0;
}

// A day number as written (DT keys), rounded to the millisecond; 0 for no number.
TDateTime DayNumber(QStringView value)
{
    return RoundToMillisecond(StrToFloatSafe(value.trimmed()));
}

bool IsEmptyOrZero(QStringView value)
{
    const QStringView trimmed = value.trimmed();
    return trimmed.isEmpty() || trimmed == u"0";
}

// Enumerations stored as their ordinal: an unknown code reads as the first member.
int Code(QStringView value, int highest)
{
    const int code = Int(value, 0);
    return code >= 0 && code <= highest ? code : 0;
}

TKX_DurationType DurationTypeCode(QStringView value)
{
    const int code = Int(value, 0);
    for (const TKX_DurationType type : {TKX_DurationType::CalendarDays, TKX_DurationType::ActualWorkingDays})
        if (code == int(type))
            return type;
    return TKX_DurationType::WorkingDays;
}

bool StartsWith(const QString &text, const char *prefix)
{
    return text.startsWith(QLatin1String(prefix), Qt::CaseInsensitive);
}

bool IsOldVersion(const QString &version)
{
    return version == QLatin1String("1.0") || version == QLatin1String("2.0");
}

// The working time of a plan's day that neither the plan nor its calendar gives: 8:00 to 12:00
// and 13:00 to 18:00.
QString UsualWorkingTimes()
{
    TKX_WorkingSlots mask{};
    const auto work = [&mask](int firstSlot, int lastSlot) {
        for (int slot = firstSlot; slot <= lastSlot; ++slot)
            mask[size_t(slot - 1)] = 1;
    };
    work(33, 48);
    work(53, 72);
    return SlotsToTimesText(mask);
}

// A file's path in a folder as the loading errors name it: one separator between them, also
// when the folder ends with one.
QString PathInFolder(QString folder, const QString &name)
{
    while (folder.endsWith(QLatin1Char('/')) || folder.endsWith(QLatin1Char('\\')))
        folder.chop(1);
    return QDir::toNativeSeparators(folder + QLatin1Char('/') + name);
}

qint64 RowKey(int layer, int row)
{
    return (qint64(layer) << 32) | quint32(row);
}

// Positions of the bar texts of version 1.0/2.0 bar sections: 0 in, 1 left, 2 right; this
// program writes above and below as 4 and 5. Any other value is the position none.
int PositionOfOldCode(int code)
{
    switch (code) {
    case 0:
        return 2;
    case 1:
        return 1;
    case 2:
        return 3;
    case 4:
        return 4;
    case 5:
        return 5;
    default:
        return 0;
    }
}

} // namespace

// ---- line functions ------------------------------------------------------------------------------

int TKX_PlanFile::SectionNumber(int index, QStringView text)
{
    const qsizetype close = text.indexOf(QLatin1Char(']'));
    const qsizetype end = close < 0 ? text.size() : close;
    int run = -1;
    qsizetype i = 0;
    while (i < end) {
        if (!text[i].isDigit() || text[i].unicode() > 127) {
            ++i;
            continue;
        }
        qsizetype j = i;
        while (j < end && text[j].isDigit() && text[j].unicode() <= 127)
            ++j;
        if (++run == index) {
            bool ok = false;
            const int number = text.sliced(i, std::min<qsizetype>(j - i, 9)).toInt(&ok);
            return ok ? number : -1;
        }
        i = j;
    }
    return -1;
}

bool TKX_PlanFile::KeyStartsWith(const QString &key, const char *name)
{
    return StartsWith(key, name);
}

// ---- the reading loop ----------------------------------------------------------------------------

bool TKX_PlanFile::LoadFromFile(const QString &fileName)
{
    // The file is read block by block while its lines are read.
    const auto lines = TKX_TextLineStream::FromWindows1252File(fileName);
    if (!lines) {
        m_document.LoadingErrors().AddError(
            QStringLiteral("FILE;Die Datei <%1> konnte nicht gelesen werden.").arg(fileName), 12);
        return false;
    }
    // The name first: pictures stored beside the plan are looked for in its folder.
    m_document.SetFileName(fileName);
    ReadLines(*lines);
    // A read that failed part-way left the plan without its rest.
    if (lines->ReadFailed()) {
        m_document.LoadingErrors().AddError(
            QStringLiteral("FILE;Die Datei <%1> konnte nicht gelesen werden.").arg(fileName), 12);
        return false;
    }
    return true;
}

void TKX_PlanFile::ReadPlanLines(const TKX_TextLineStream &lines)
{
    ReadLines(lines);
}

void TKX_PlanFile::ReadPlanBytes(QByteArrayView bytes, std::size_t blockBytes)
{
    ReadLines(*TKX_TextLineStream::FromWindows1252(bytes, blockBytes > 0 ? blockBytes : TKX_TextLineStream::kBlockBytes));
}

void TKX_PlanFile::ReadPlan(const QStringList &lines)
{
    TKX_TextLineStream stream(TKX_TextLines::FromLines(lines));
    ReadLines(stream);
}

void TKX_PlanFile::ReadPlanText(const QString &text)
{
    TKX_TextLineStream stream(TKX_TextLines::FromText(text));
    ReadLines(stream);
}

void TKX_PlanFile::SetReadingThreads(int workers, qint64 leastBytes, int batchLines)
{
    m_readingThreads = workers;
    m_readingLeastBytes = leastBytes;
    m_batchLines = std::max(1, batchLines);
}

void TKX_PlanFile::ReadLines(const Lines &lines)
{
    const bool wasUpdating = m_document.IsUpdating();
    m_document.SetUpdating(true);
    m_document.Layers().BeginUpdate();
    m_readApart = m_readingThreads >= 0 && lines.SourceBytes() >= m_readingLeastBytes;
    m_barsInRowOrder = std::all_of(m_document.Layers().begin(), m_document.Layers().end(),
                                   [](const auto &layer) { return layer->Bars().Count() == 0; });
    m_document.ClearPastedSerials();
    m_barsReadApart = 0;
    m_linksReadApart = 0;
    int next = 0;
    while (next < std::numeric_limits<int>::max() && lines.Has(size_t(next))) {
        // The lines before this one are read; those after it that a section's reader takes
        // stay at hand until the next round.
        lines.Release(size_t(next));
        const QStringView line = lines[size_t(next)];
        if (m_readApart && line.startsWith(QLatin1Char('[')) && TakePrepared(lines, size_t(next), next))
            continue;
        ++next;
        m_bytes += line.size() + 2;
        if (line.startsWith(QLatin1Char('['))) {
            StartSection(line, lines, next);
            continue;
        }
        if (line.trimmed().isEmpty())
            continue;
        // Bar sections take key and value as views into the line; the other sections are few
        // and take strings.
        const auto [keyView, valueView] = SplitAtEquals(line);
        if (m_section == Section::Item) {
            ReadItemKey(keyView, valueView, &lines, &next);
            continue;
        }
        if (m_section == Section::LinkTable) {
            --next; // the record reader takes its first line again
            m_bytes -= line.size() + 2;
            if (!m_readApart || !TakeLinkRecords(lines, next))
                ReadLinkRecord(lines, next);
            continue;
        }
        if (m_section == Section::BarText) {
            if (m_sideBar)
                m_sideBar->BarTexts().ReadKey(keyView, valueView);
            continue;
        }
        if (m_section == Section::Note) {
            if (m_sideBar) {
                UpperCaseInto(keyView, m_upperKey);
                m_sideBar->NoteList().ReadKey(m_upperKey, valueView);
            }
            continue;
        }
        const QString value = valueView.toString();
        const QString key = keyView.toString();
        switch (m_section) {
        case Section::System:
            ReadSystemKey(key, value);
            break;
        case Section::Header:
            ReadHeaderKey(key, value);
            break;
        case Section::Layer:
            ReadLayerKey(m_sectionName, key, value);
            break;
        case Section::Row:
            ReadRowKey(m_sectionName, key, value);
            break;
        case Section::ColBook:
            m_document.ColBookMarks().ReadKey(SectionNumber(0, m_sectionName), key.toUpper(), value, m_dateFormat.Pattern());
            break;
        case Section::RowBook:
            m_document.RowBookMarks().ReadKey(SectionNumber(0, m_sectionName), key.toUpper(), value);
            break;
        case Section::Annotation: {
            TKX_AnnotationSections annotations(m_document);
            annotations.DateFormat = m_dateFormat.Pattern();
            annotations.ReadKey(m_sectionName, key.toUpper(), value);
            break;
        }
        default:
            break; // skipped sections
        }
    }
    if (m_section == Section::Header)
        CompleteHeader();
    m_cutShort =
        !lines.EndsWithLineBreak() || !m_headerRead || (m_version == QLatin1String("3.0") && !m_layerRead);
    m_workers.reset();
    if (m_section != Section::LinkTable)
        ApplyPendingDates(); // a file without link table
    m_document.Layers().EndUpdate();
    FinishReading();
    m_document.SetUpdating(wasUpdating);
}

void TKX_PlanFile::StartSection(QStringView header, const Lines &lines, int &next)
{
    m_document.DoWhileLoad(m_bytes);
    if (m_section == Section::Header)
        CompleteHeader();
    // A plan has a few sections per bar: the name keeps its buffer from one to the next.
    UpperCaseInto(header.trimmed(), m_sectionName);
    m_bar = nullptr;
    m_newBarInSection = false;
    m_oldBarText.reset();
    const QString &name = m_sectionName;
    if (!m_rowsSized && name != QLatin1String("[SYSTEM]")) {
        // [System] has named the version: older files carry no row count.
        m_rowsSized = true;
        if (m_version != QLatin1String("3.0"))
            SizeRowsOfOldFile(lines);
    }
    if ((name == QLatin1String("[SYSTEM]") || name == QLatin1String("[PROJEKTKOPF]")) && m_workers) {
        // The version or the date format may change: the workers read with the old ones.
        m_workers.reset();
        m_readApart = false;
    }
    if (name == QLatin1String("[SYSTEM]")) {
        m_section = Section::System;
    } else if (name == QLatin1String("[PROJEKTKOPF]")) {
        m_section = Section::Header;
        m_headerRead = true;
    } else if (name == QLatin1String("[LINKTABELLE]")) {
        if (m_section != Section::LinkTable)
            ApplyPendingDates();
        m_section = Section::LinkTable;
        m_linksMet = true;
    } else if (name == QLatin1String("[LEGENDE]") || name == QLatin1String("[GRAFIK]") ||
               name == QLatin1String("[ADDRESSITEMS]")) {
        m_section = Section::Skipped;
        ReadSideSection(lines, next);
    } else if (name.startsWith(QLatin1String("[NOTIZ"))) {
        m_section = Section::Note;
        m_sideBar = SideSectionBar(name);
    } else if (name.startsWith(QLatin1String("[BARTEXT"))) {
        m_section = Section::BarText;
        m_sideBar = SideSectionBar(name);
    } else if (name.startsWith(QLatin1String("[COLBOOK"))) {
        m_section = Section::ColBook;
    } else if (name.startsWith(QLatin1String("[ROWBOOK"))) {
        m_section = Section::RowBook;
    } else if (name.startsWith(QLatin1String("[SHAPE")) || name.startsWith(QLatin1String("[LABEL")) ||
               name.startsWith(QLatin1String("[LLABELLINK"))) {
        m_section = Section::Annotation;
    } else if (name.startsWith(QLatin1String("[ITEM"))) {
        m_section = Section::Item;
        m_itemRow = SectionNumber(0, name);
        m_itemLayer = std::max(0, SectionNumber(1, name));
        if (m_version != QLatin1String("3.0")) {
            // Older files write every bar of a row under the row's section name: a section of
            // a row read before is the row's next bar.
            const qint64 row = RowKey(m_itemLayer, m_itemRow);
            m_newBarInSection = m_itemRows.contains(row);
            m_itemRows.insert(row);
        }
    } else if (name.startsWith(QLatin1String("[LAYER"))) {
        m_section = Section::Layer;
        m_layerRead = true;
    } else if (name.startsWith(QLatin1String("[CALROW"))) {
        m_section = Section::Row;
    } else {
        // [PrivateLinkTabelle], the time-space items and the time-space diagram's settings
        // (this program keeps no time-space list yet) and unknown sections: their lines up to
        // the next section header are kept as they stand, and written back on saving.
        m_section = Section::Skipped;
        KeepSection(header, lines, next);
    }
}

void TKX_PlanFile::KeepSection(QStringView header, const Lines &lines, int &next)
{
    QStringList &kept = m_linksMet ? m_document.KeptSectionsAtEnd : m_document.KeptSectionsBeforeLinks;
    kept.append(header.toString());
    while (next < std::numeric_limits<int>::max() && lines.Has(size_t(next)) &&
           !lines[size_t(next)].startsWith(QLatin1Char('['))) {
        const QStringView line = lines[size_t(next)];
        kept.append(line.toString());
        m_bytes += line.size() + 2;
        ++next;
    }
    // A plan without links ends with the link table's closing empty line, which the writer puts
    // after the sections kept before it: a kept section that runs to the end does not keep it
    // too, or every save would add one.
    if (!m_linksMet && !lines.Has(size_t(next)) && kept.size() > 1 && kept.last().isEmpty())
        kept.removeLast();
}

void TKX_PlanFile::ReportCutShort()
{
    if (!m_cutShort)
        return;
    m_document.LoadingErrors().AddError(
        QStringLiteral("FILE;Die Datei ist unvollständig oder beschädigt und kann somit nur betrachtet "
                       "werden!"),
        lecReadOnly);
    m_document.SetIsReadOnly(true);
}

void TKX_PlanFile::SizeRowsOfOldFile(const Lines &lines)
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

void TKX_PlanFile::ReadSideSection(const Lines &lines, int &next)
{
    // A side list reads the lines of its section, which end at the next section header also
    // when the empty line that should close it is missing.
    int end = next;
    while (end < std::numeric_limits<int>::max() && lines.Has(size_t(end)) &&
           !lines[size_t(end)].startsWith(QLatin1Char('[')))
        ++end;
    QStringList section;
    section.reserve(end - next);
    for (int i = next; i < end; ++i)
        section.append(lines[size_t(i)].toString());
    qint64 bytes = 0;
    for (const QString &line : section)
        bytes += line.size() + 2;
    if (m_sectionName == QLatin1String("[ADDRESSITEMS]")) {
        TKX_TextFile file;
        file.OpenReadLines(section);
        qint64 counted = m_bytes;
        m_document.AddressList().ReadSection(file, counted);
    } else {
        int index = 0;
        if (m_sectionName == QLatin1String("[LEGENDE]"))
            m_document.Legend().ReadSection(section, index);
        else
            m_document.Annotations().Pictures().ReadSection(section, index);
    }
    m_bytes += bytes;
    next = end;
}

void TKX_PlanFile::ReadSystemKey(const QString &key, const QString &value)
{
    // The rest of [System] is read by the plan header's type check.
    if (key.compare(QLatin1String("Version"), Qt::CaseInsensitive) == 0)
        m_version = value.trimmed();
}

// ---- [Projektkopf] -------------------------------------------------------------------------------

TDateTime TKX_PlanFile::ParseDate(QStringView text) const
{
    return m_dateFormat.Parse(text);
}

void TKX_PlanFile::ReadHeaderKey(const QString &rawKey, const QString &value)
{
    TKX_BarDocument &d = m_document;
    const QString key = rawKey.toUpper();
    if (key.contains(QLatin1String("1SPALTE")))
        return;
    if (key.contains(QLatin1String("SHORTDATEFORMAT"))) {
        if (!value.trimmed().isEmpty())
            m_dateFormat.SetPattern(value.trimmed());
    } else if (key == QLatin1String("PROJEKTAKTIV")) {
        d.ProjectActive = Bool(value, true);
    } else if (key == QLatin1String("PROJEKT")) {
        d.Title = DecodeLineText(value);
    } else if (key == QLatin1String("DTDATUMVON")) {
        d.SetProjectStart(DayNumber(value));
    } else if (key == QLatin1String("DATUMVON")) {
        if (d.ProjectStart() == 0)
            d.SetProjectStart(ParseDate(value));
    } else if (key == QLatin1String("DTDATUMBIS")) {
        d.SetProjectEnd(DayNumber(value));
    } else if (key == QLatin1String("DATUMBIS")) {
        if (d.ProjectEnd() == 0)
            d.SetProjectEnd(ParseDate(value));
    } else if (key == QLatin1String("KALENDER")) {
        d.SetCalendarFileValue(StoredFileName(value.trimmed()));
    } else if (key == QLatin1String("TAGESBREITE")) {
        const double width = StrToFloatSafe(value.trimmed());
        d.DayWidth = width > 0 ? width : 2.5;
    } else if (key == QLatin1String("PROFILNAME")) {
        d.ProfileName = DecodeLineText(value);
    } else if (key == QLatin1String("PROFILDATEI")) {
        d.ProfileFile = StoredFileName(value.trimmed());
    } else if (key == QLatin1String("SHOWPUFFER")) {
        d.ShowBuffer = Bool(value, true);
    } else if (key == QLatin1String("SHOWIST")) {
        d.ShowActual = Bool(value, true);
    } else if (key == QLatin1String("SHOWMBTEXT")) {
        d.ShowMultiBarTexts = Bool(value, true);
    } else if (key == QLatin1String("SETTINGFILE")) {
        // Only a name: the settings file is always looked for in the data folder.
        d.SettingFile = StoredFileName(value.trimmed());
    } else if (key == QLatin1String("PROJLEADER")) {
        d.ProjectLeader = DecodeLineText(value);
    } else if (key == QLatin1String("COMMENT")) {
        d.Comment = DecodeLineText(value);
    } else if (key == QLatin1String("ZEILENZEHLER")) {
        if (!value.trimmed().isEmpty()) {
            int rows = Int(value, d.RowCount());
            if (m_version != QLatin1String("3.0"))
                rows = std::max(rows, d.RowCount()); // never below the rows the bar sections name
            if (rows > 0 && rows <= kMaxRows)
                d.SetRowCount(rows);
        }
    } else if (key == QLatin1String("SPLITTERPOS")) {
        if (!value.trimmed().isEmpty())
            d.SplitterPos = Int(value, d.SplitterPos);
    } else if (key == QLatin1String("ACTIVELAYER")) {
        m_activeLayer = Int(value, 0);
    } else if (key.startsWith(QLatin1String("BREITESPALTE"))) {
        m_columnWidths.insert(key, value);
    } else if (key.startsWith(QLatin1String("EXPANDSPALTE"))) {
        bool ok = false;
        const int number = QStringView(key).sliced(12).toInt(&ok);
        if (ok)
            m_expandFlags.emplace_back(number, value);
    } else if (key.startsWith(QLatin1String("ARBEITSZEIT")) && key.size() > 11) {
        // The weekday is the one character after the name.
        const int weekday = key[11].unicode() - '0';
        if (weekday < 1 || weekday > 7)
            return;
        m_workingTimes[size_t(weekday - 1)] = value;
        if (TKX_PlanHeader *header = d.PlanHeader()) {
            header->WorkingDay(weekday).TakeWorkingTimes(value);
            header->OwnWorkingTimes = true;
        }
    }
    // Any other key (the bar range) is not the document's.
}

void TKX_PlanFile::ApplyColumnKeys()
{
    TKX_BarDocument &d = m_document;
    TKX_ProfilDef &profile = d.Profile();
    TKX_ActivityTable &table = d.Chart().Table();
    // A column without a stored width keeps its own: a file of another writer may lack them.
    for (int i = 0; i < profile.Count(); ++i) {
        TKX_ProfilField &column = *profile.GetField(i);
        const auto it = m_columnWidths.constFind(QLatin1String("BREITE") + column.IntName().toUpper());
        if (it == m_columnWidths.constEnd())
            continue;
        bool ok = false;
        const int width = it->trimmed().toInt(&ok);
        if (!ok)
            continue;
        bool stored = false;
        if (!table.HasTable() || width < 1)
            TKX_ValueServices::StoreColumnWidth(d, column, width, stored);
        else
            table.SetTableColumnWidth(column, width);
    }
    const int next = profile.GetNextColumnNumber();
    for (auto it = m_expandFlags.rbegin(); it != m_expandFlags.rend(); ++it) {
        if (it->first < 1 || it->first >= next)
            continue;
        TKX_ProfilField *column = profile.FindByIntName(QStringLiteral("Spalte%1").arg(it->first));
        if (!column)
            continue;
        if (!column->Visible()) {
            column->SetExpanded(true);
            continue;
        }
        const bool expanded = Int(it->second, 0) == 1;
        column->SetExpanded(expanded);
        if (!expanded)
            table.NarrowFoldedColumn(*column);
    }
    m_columnWidths.clear();
    m_expandFlags.clear();
}

void TKX_PlanFile::CompleteHeader()
{
    if (m_headerDone)
        return;
    m_headerDone = true;
    TKX_BarDocument &d = m_document;
    CutTooLongFrame(d);
    const bool framed = d.ProjectStart() > 0 && d.ProjectEnd() >= d.ProjectStart();
    if (m_undoMode) {
        // Only the frame can differ from the plan in memory: a change of the frame undone
        // needs the days of the frame it goes back to.
        const TKX_DayList *days = d.DayList();
        const bool sameDays = days && days->Count() > 0 && days->GetDay(0)->Date == d.ProjectStart() &&
                              days->GetDay(days->Count() - 1)->Date == d.ProjectEnd();
        if (framed && !sameDays)
            d.BuildDayList(d.ProjectStart(), d.ProjectEnd());
        m_columnWidths.clear();
        m_expandFlags.clear();
        return;
    }
    CompleteProfile();
    CompleteCalendar();
    CompleteWorkingTimes();
    if (framed)
        d.BuildDayList(d.ProjectStart(), d.ProjectEnd());
    ApplyColumnKeys();
}

void TKX_PlanFile::CompleteProfile()
{
    TKX_BarDocument &d = m_document;
    if (d.ProfileFile.isEmpty())
        return;
    const QString folder = d.DataFolder();
    const QString path = folder.isEmpty() ? QString() : FindInFolder(folder, d.ProfileFile);
    if (!path.isEmpty()) {
        d.LoadProfile(path);
        return;
    }
    d.LoadingErrors().AddError(
        QStringLiteral("PROFILE;Die Profildatei <%1> wurde nicht gefunden !!! Der Plan wird mit der "
                       "Standardprofildatei geöffnet.")
            .arg(PathInFolder(folder, d.ProfileFile)),
        lecProfileMissing);
    // The standard profile's columns are not the plan's: a save would drop every value of the
    // plan's own columns and name the wrong profile. The plan is only looked at.
    if (!m_undoMode) {
        d.LoadingErrors().AddError(
            QStringLiteral("FILE;Ohne seine Profildatei kann der Plan nur betrachtet werden, damit beim "
                           "Speichern keine Spaltenwerte verloren gehen!"),
            lecReadOnly);
        d.SetIsReadOnly(true);
    }
    const QString standard =
        folder.isEmpty() ? QString() : FindInFolder(folder, QLatin1String(TKX_ProfilDef::kFallbackFileName));
    if (standard.isEmpty())
        return;
    d.ProfileFile = QFileInfo(standard).fileName();
    d.LoadProfile(standard);
}

void TKX_PlanFile::CompleteCalendar()
{
    TKX_BarDocument &d = m_document;
    const QString folder = d.DataFolder();
    QString calendar = d.CalendarFile();
    // A plan without calendar name opens with the standard calendar; a document that knows none
    // keeps the calendar it has.
    if (calendar.isEmpty() && d.StandardCalendar.isEmpty())
        return;
    QString path = calendar.isEmpty() || folder.isEmpty() ? QString() : FindInFolder(folder, calendar);
    if (path.isEmpty()) {
        d.LoadingErrors().AddError(
            QStringLiteral("CALENDAR;Die Kalenderdatei <%1> wurde nicht gefunden !!! Der Plan wird mit dem "
                           "Standardkalender geöffnet.")
                .arg(PathInFolder(folder, calendar)),
            lecCalendarMissing);
        calendar = StoredFileName(d.StandardCalendar);
        path = calendar.isEmpty() || folder.isEmpty() ? QString() : FindInFolder(folder, calendar);
        if (path.isEmpty())
            return;
    }
    // Loaded again also under the same name: the file may have changed since.
    d.SetCalendarFileValue(QString());
    d.SetCalendarFile(path);
    d.SetCalendarFileValue(calendar);
}

void TKX_PlanFile::CompleteWorkingTimes()
{
    TKX_BarDocument &d = m_document;
    TKX_PlanHeader *header = d.PlanHeader();
    const bool carried = std::any_of(m_workingTimes.begin(), m_workingTimes.end(),
                                     [](const std::optional<QString> &text) { return text.has_value(); });
    if (header)
        header->OwnWorkingTimes = carried;
    for (int weekday = 1; weekday <= 7; ++weekday) {
        TKX_WorkingDay *calendarDay = d.Calendar().WorkingDay(weekday);
        if (!carried) {
            // The header mirrors the calendar; a day the calendar leaves empty works the usual hours.
            if (header) {
                const QString text = calendarDay ? WorkingTimesText(*calendarDay) : QString();
                header->WorkingDay(weekday).TakeWorkingTimes(text.isEmpty() ? UsualWorkingTimes() : text);
            }
            continue;
        }
        const std::optional<QString> &planned = m_workingTimes[size_t(weekday - 1)];
        if (!planned || !calendarDay)
            continue;
        const QString text = SlotsToTimesText(TKX_WorkingDay::ParseSlots(*planned));
        if (text == WorkingTimesText(*calendarDay))
            continue;
        // The plan's own working times win over the calendar's.
        d.LoadingErrors().AddError(
            QStringLiteral("CALENDAR;Die Arbeitszeit für Tag %1 welche in der Plandatei gespeichert ist "
                           "unterscheidet sich von der Arbeitszeit welche in Ihrem Kalender eingetragen ist!")
                .arg(weekday),
            lecWorkingTimeDiffers);
        calendarDay->TakeWorkingTimes(text);
    }
}

// ---- [Layer<n>] and [CalRow<row>_<layer>] ------------------------------------------------------

void TKX_PlanFile::ReadLayerKey(const QString &section, const QString &key, const QString &value)
{
    const int number = SectionNumber(0, section);
    if (number < 0)
        return;
    TKX_CalendarLayerItems &layers = m_document.Layers();
    // A number beyond the last layer appends one layer, whatever the number.
    TKX_CalendarLayer *layer = number < layers.Count() ? layers.GetItem(number) : nullptr;
    if (!layer) {
        layer = layers.AddItem();
        if (!layer)
            return;
        m_sectionName = QStringLiteral("[LAYER%1]").arg(layer->Index());
    }
    const auto is = [&key](const char *name) { return KeyStartsWith(key, name); };
    if (is("OrderOfPaint"))
        layer->SetOrderOfPaint(TKX_PaintOrder(Code(value, gNone)));
    else if (is("Name"))
        layer->Name = DecodeLineText(value);
    else if (is("ImageIndex"))
        layer->ImageIndex = Int(value);
    else if (is("ShowMBText"))
        layer->SetShowMultiText(Bool(value));
    else if (is("ShowBuffer"))
        layer->SetShowBuffer(Bool(value));
    else if (is("CollectMove"))
        layer->CollectMove = Bool(value);
    else if (is("StdBarColor"))
        layer->ColStandardbalken = Int(value);
    else if (is("ColBarColor"))
        layer->ColSammelbalken = Int(value);
    else if (is("MulBarColor"))
        layer->ColMultibalken = Int(value);
    else if (is("MilBarColor"))
        layer->ColMeilenstein = Int(value);
    else if (is("VerknColor"))
        layer->ColVerknuepfung = Int(value);
    else if (is("StdTextResPos"))
        layer->StdTextResPos = Int(value);
    else if (is("BarPaintMode"))
        layer->BarPaintMode = Code(value, 1);
    else if (is("Parent"))
        layer->ParentID = Int(value);
    else if (is("Category"))
        layer->Category = TKX_LayerType(Code(value, latHistoryLayer));
    else if (is("Visible"))
        layer->SetVisible(Bool(value));
    else if (is("Color"))
        layer->SetColor(Int(value));
    else if (is("LayerNum"))
        layer->SetLayerNum(Int(value));
    else if (is("ActBarHeight"))
        layer->SetActBarHeight(Int(value));
    else if (is("ActRowHeight"))
        layer->SetActRowHeight(Int(value));
    else if (is("PasBarHeight"))
        layer->SetPasBarHeight(Int(value));
    else if (is("PasRowHeight"))
        layer->SetPasRowHeight(Int(value));
    else if (is("Enabled"))
        layer->Enabled = Bool(value);
    else if (is("Caption"))
        layer->Caption = DecodeLineText(value);
    else if (is("ISShade"))
        layer->ISShade = Bool(value);
    else if (is("LastEditDate"))
        // A moment kept as the number it was written with: rounding it would change the file.
        layer->LastEditDate = StrToFloatSafe(value.trimmed());
    else {
        const QString line = key.toUpper() + QLatin1Char('=') + value;
        if (!layer->ForeignKeys.contains(line))
            layer->ForeignKeys.append(line);
    }
}

void TKX_PlanFile::ReadRowKey(const QString &section, const QString &key, const QString &value)
{
    TKX_CalendarLayer *layer = m_document.Layers().GetItem(SectionNumber(1, section));
    if (SectionNumber(1, section) < 0 || !layer)
        return;
    TKX_CalendarRow *row = layer->GetRow(SectionNumber(0, section));
    if (!row)
        return;
    const auto is = [&key](const char *name) { return KeyStartsWith(key, name); };
    if (is("OrderOfPaint"))
        row->SetOrderOfPaint(TKX_PaintOrder(Code(value, gNone)));
    else if (is("OwnSettings"))
        row->SetOwnSettings(Bool(value));
    else if (is("Visible"))
        row->SetVisible(Bool(value));
    else if (is("Color"))
        row->SetColor(Int(value));
    else if (is("Height"))
        row->SetHeight(Int(value));
    else {
        const QString line = key.toUpper() + QLatin1Char('=') + value;
        if (!row->ForeignKeys.contains(line))
            row->ForeignKeys.append(line);
    }
}

// ---- [Item<row>_<layer>] -------------------------------------------------------------------------

TKX_BarNode *TKX_PlanFile::SideSectionBar(const QString &section) const
{
    // "[NOTIZ12_0]": row 12 of layer 0; a layer that does not exist means layer 0. The section's
    // keys all go to this bar: it is found once, not once per key.
    int layerIndex = SectionNumber(1, section);
    if (layerIndex < 0 || layerIndex >= m_document.Layers().Count())
        layerIndex = 0;
    return MainBarOf(layerIndex, SectionNumber(0, section));
}

void TKX_PlanFile::UpdatePlanHeader()
{
    TKX_BarDocument &d = m_document;
    TKX_PlanHeader *header = d.PlanHeader();
    if (!header || d.CalendarFile().isEmpty())
        return;
    if (d.SettingFile.isEmpty())
        d.SettingFile = QStringLiteral("brent.set"); // a name in the data folder, as the file stores it
    if (header->WithoutEndDate) {
        // A plan that names no end ends with the month of its last bar.
        if (const auto range = d.GetBarDateRange(); range && range->End > 0) {
            const TDateTime end = LastDayOfMonth(range->End);
            if (end >= d.ProjectStart())
                d.BuildDayList(d.ProjectStart(), end);
        }
        header->WithoutEndDate = false;
    }
    const TKX_DayList *days = d.DayList();
    const bool hasDays = days && days->Count() > 0;
    const bool wasLoading = header->Loading;
    header->Loading = true;
    header->SetSettingFile(d.SettingFile);
    header->SetProjectLeader(d.ProjectLeader);
    header->SetProjectActive(d.ProjectActive);
    header->SetComment(d.Comment);
    header->SetTitle(d.Title);
    header->SetStartDate(hasDays ? days->GetDay(0)->Date : d.ProjectStart());
    header->SetEndDate(hasDays ? days->GetDay(days->Count() - 1)->Date : d.ProjectEnd());
    header->SetCalendarFile(d.CalendarFile());
    header->SetProfileFile(d.ProfileFile);
    header->SetPassword(d.PasswordText);
    if (m_activeLayer >= 0)
        header->ActiveLayerIndex = m_activeLayer;
    header->Loading = wasLoading;
}

TKX_BarNode *TKX_PlanFile::MainBarOf(int layerIndex, int row) const
{
    if (layerIndex < 0)
        return nullptr;
    const TKX_CalendarLayer *layer = m_document.Layers().GetItem(layerIndex);
    const TKX_CalendarRow *rowObject = layer ? layer->GetRow(row) : nullptr;
    return rowObject ? rowObject->GetMainBar() : nullptr;
}

namespace
{

// The date's day lies outside the frame from start to end (whole days); a plan without frame
// has no outside.
bool OutsideFrame(TDateTime date, TDateTime start, TDateTime end)
{
    if (start <= 0 || end <= 0)
        return false;
    const double day = std::floor(date);
    return day < std::floor(start) || day > std::floor(end);
}

} // namespace

namespace
{

// A start or end whose time of day lies outside working time goes to the working start or end of
// its day, for bars counted in working time (duration types 0 and 6). A date without a time of
// day stands for its day and is kept, so that such a plan reads back as it was saved; so are a
// day without working time and a day the plan's days do not reach yet.
void MoveIntoWorkingTime(const TKX_DayList *days, TKX_BarNode &bar, bool start)
{
    TDateTime &date = start ? bar.StartDate : bar.EndDate;
    const int type = int(bar.DurationType);
    if (!days || days->IsEmpty() || date <= 0 || !HasTimePart(date) || (type != 0 && type != 6) ||
        days->IsWorkTime(true, false, date))
        return;
    const int first = days->WorkStartMinute(date);
    const int last = days->WorkEndMinute(date);
    if (last <= first)
        return;
    date = DateOf(date) + (start ? first : last) / 1440.0;
}

} // namespace

bool TKX_PlanFile::CheckFrame(TKX_BarNode &bar, TDateTime date, bool start, int row, bool ask, bool freeRefused)
{
    TKX_BarDocument &d = m_document;
    if (!OutsideFrame(date, d.ProjectStart(), d.ProjectEnd()))
        return true;
    const double day = std::floor(date);
    if (start)
        d.LoadingErrors().AddError(QStringLiteral("BARNODE;STARTDATUM;ROW=%1;DATUMSTART=%2").arg(row).arg(FormatDateLocal(date)), 8);
    else
        d.LoadingErrors().AddError(QStringLiteral("BARNODE;ENDDATUM;ROW=%1;DATUMENDE=%2").arg(row).arg(FormatDateLocal(date)), 9);
    // A date that would make the frame longer than any plan is not taken in: the bar stays with
    // its dates as read, so that nothing of the file is lost, and the loading errors say so.
    if (FrameTooLong(std::min(d.ProjectStart(), day), std::max(d.ProjectEnd(), day))) {
        ReportFrameNotWidened(d, row, date);
        return true;
    }
    // Nobody to ask (no window, a plan built from a template) takes the date in, and a snapshot
    // of the plan open here is its own state: nothing to ask.
    if (ask && d.FrameQuestion && !m_undoMode &&
        CurrentPrompt().Ask(pkInformation, QString::fromUtf8(start ? kAskFrameStart : kAskFrameEnd),
                            pbYes | pbNo, prYes) == prNo) {
        if (freeRefused)
            FreeRefusedBar(bar);
        return false;
    }
    // The frame grows to take the date in. Its days are built after the bars are read: a
    // rebuild recalculates every bar, which would catch this one half read on the reading
    // thread and whole when a worker read it.
    d.SetProjectStart(std::min(d.ProjectStart(), day));
    d.SetProjectEnd(std::max(d.ProjectEnd(), day));
    m_frameGrown = true;
    return true;
}

void TKX_PlanFile::FreeRefusedBar(TKX_BarNode &bar)
{
    // The workers read with the document's bars as they stand: they stop before one goes, and
    // start again at the next bar section.
    m_workers.reset();
    // The dates parked for the layer's bars stand at their numbers: those after the bar move
    // up with them.
    const int layer = bar.GetLayerIndex();
    const int index = bar.Index();
    if (layer >= 0 && size_t(layer) < m_pending.size() && index >= 0) {
        std::vector<PendingSlot> &entries = m_pending[size_t(layer)];
        if (size_t(index) < entries.size())
            entries.erase(entries.begin() + index);
    }
    m_pendingElsewhere.remove(&bar);
    m_pendingBar = nullptr;
    m_pendingOfBar = nullptr;
    for (std::vector<RowRef> *refs : {&m_counterpartRows, &m_siGeParents, &m_unterlageParents})
        std::erase_if(*refs, [&bar](const RowRef &ref) { return ref.bar == &bar; });
    bar.Collection().DeleteBar(&bar);
    m_bar = nullptr;
    // What the section says further describes the bar refused: without a row it is passed
    // over, and does not make a bar of its remaining keys.
    m_itemRow = 0;
}

namespace
{

// The keys of a bar section.
enum class ItemKey {
    Unknown,
    Column,
    OldBarText,
    OldNote,
    Init,
    Color,
    Pattern,
    StartDays,
    StartText,
    EndDays,
    EndText,
    StartTimeDays,
    StartTimeText,
    EndTimeDays,
    EndTimeText,
    Duration,
    DurationType,
    DurationMinutes,
    Expand,
    OldExpand,
    Visible,
    Hidden,
    Level,
    Costs,
    Settled,
    Kind,
    Parent,
    Serial,
    ActualStartDays,
    ActualStartText,
    ForecastEndDays,
    ForecastEndText,
    ReportDays,
    ReportText,
    Done,
    Currency,
    Coordination,
    SiGeRelevant,
    RowHeight,
    CounterpartRow,
    CounterpartLayer,
    SiGeParent,
    UnterlageParent,
    FixedMilestone,
    PlayHeight,
    RtfHeight,
    NotRtfValue,
};

// The key's meaning in one look-up: the whole key without regard to case, else the names a key
// may begin with ("Spalte<n>", the numbered keys of older files' notes, the DT forms of the
// actual dates, which older writers numbered).
ItemKey ItemKeyOf(const TKX_LineKey &key)
{
    static constexpr std::array<std::pair<std::string_view, ItemKey>, 43> kNames = {{
        {"BALKENABGERECHNET", ItemKey::Settled},
        {"BALKENAUSG", ItemKey::Expand},
        {"BALKENBIS", ItemKey::EndText},
        {"BALKENCURRENCY", ItemKey::Currency},
        {"BALKENDAUER", ItemKey::Duration},
        {"BALKENDAUERMIN", ItemKey::DurationMinutes},
        {"BALKENDAUERTYP", ItemKey::DurationType},
        {"BALKENEBENE", ItemKey::Level},
        {"BALKENFARBE", ItemKey::Color},
        {"BALKENFIXEDMILESTONE", ItemKey::FixedMilestone},
        {"BALKENHIGHTRTF", ItemKey::RtfHeight},
        {"BALKENISTENDE", ItemKey::ForecastEndText},
        {"BALKENISTERLEDIGT", ItemKey::Done},
        {"BALKENISTRUECK", ItemKey::ReportText},
        {"BALKENISTSTART", ItemKey::ActualStartText},
        {"BALKENKINDERLAYER", ItemKey::CounterpartLayer},
        {"BALKENKINDERROW", ItemKey::CounterpartRow},
        {"BALKENKOORDINATION", ItemKey::Coordination},
        {"BALKENKOSTEN", ItemKey::Costs},
        {"BALKENMUSTER", ItemKey::Pattern},
        {"BALKENNOTRTFVALUE", ItemKey::NotRtfValue},
        {"BALKENOLDAUSG", ItemKey::OldExpand},
        {"BALKENSCHRIFT", ItemKey::OldBarText},
        {"BALKENSCHRIFTPOS", ItemKey::OldBarText},
        {"BALKENSICHT", ItemKey::Visible},
        {"BALKENSIGEPARENT", ItemKey::SiGeParent},
        {"BALKENSIGERELEVANT", ItemKey::SiGeRelevant},
        {"BALKENTEXT", ItemKey::OldBarText},
        {"BALKENTIMEBIS", ItemKey::EndTimeText},
        {"BALKENTIMEVOM", ItemKey::StartTimeText},
        {"BALKENTYP", ItemKey::Kind},
        {"BALKENULPARENT", ItemKey::UnterlageParent},
        {"BALKENVERST", ItemKey::Hidden},
        {"BALKENVOM", ItemKey::StartText},
        {"DTBALKENBIS", ItemKey::EndDays},
        {"DTBALKENTIMEBIS", ItemKey::EndTimeDays},
        {"DTBALKENTIMEVOM", ItemKey::StartTimeDays},
        {"DTBALKENVOM", ItemKey::StartDays},
        {"INIT", ItemKey::Init},
        {"SAMMELBALKEN", ItemKey::Parent},
        {"SERIAL", ItemKey::Serial},
        {"VISPLAYFORHE", ItemKey::PlayHeight},
        {"ZEILEHOCH", ItemKey::RowHeight},
    }};
    static_assert(KeyTableSorted(kNames));
    const ItemKey name = key.Find(kNames, ItemKey::Unknown);
    if (name != ItemKey::Unknown)
        return name;
    if (key.StartsWith("SPALTE"))
        return ItemKey::Column;
    if (key.StartsWith("NOTIZDATUM"))
        return ItemKey::OldNote;
    if (key.StartsWith("DTBALKENISTSTART"))
        return ItemKey::ActualStartDays;
    if (key.StartsWith("DTBALKENISTENDE"))
        return ItemKey::ForecastEndDays;
    if (key.StartsWith("DTBALKENISTRUECK"))
        return ItemKey::ReportDays;
    return ItemKey::Unknown;
}

} // namespace

namespace
{

enum class HeaderKind { Other, Item, Note, BarText };

// The kind of a section header as StartSection tells them apart.
HeaderKind HeaderKindOf(QStringView line, QString &upper)
{
    UpperCaseInto(line.trimmed(), upper);
    if (upper.startsWith(QLatin1String("[ITEM")))
        return HeaderKind::Item;
    if (upper.startsWith(QLatin1String("[NOTIZ")))
        return HeaderKind::Note;
    if (upper.startsWith(QLatin1String("[BARTEXT")))
        return HeaderKind::BarText;
    return HeaderKind::Other;
}

// The kind of a section header from its head (TKX_TextLineStream::NextBracketLine), as
// HeaderKindOf tells it from the line; none when the head does not tell (a character of the
// names is no ASCII character there).
std::optional<HeaderKind> HeaderKindOfHead(std::uint64_t head)
{
    // 1: the head begins with the name, 0: it does not, -1: it cannot tell.
    const auto begins = [head](std::string_view name) {
        for (std::size_t i = 0; i < name.size(); ++i) {
            const auto c = char((head >> (8 * i)) & 0xFF);
            if (c == char(0xFF))
                return -1;
            if ((c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c) != name[i])
                return 0;
        }
        return 1;
    };
    const std::pair<std::string_view, HeaderKind> kinds[] = {
        {"[ITEM", HeaderKind::Item}, {"[NOTIZ", HeaderKind::Note}, {"[BARTEXT", HeaderKind::BarText}};
    for (const auto &[name, kind] : kinds) {
        const int result = begins(name);
        if (result < 0)
            return std::nullopt;
        if (result > 0)
            return kind;
    }
    return HeaderKind::Other;
}

} // namespace

// What a worker's bar section did to the document, done by the reading thread when it adds
// the bar.
struct TKX_PlanFile::ItemRecord {
    // FoldRow: the bar was not expanded (its row may be hidden); ActualDate: an actual start or
    // forecast end outside the frame the worker knew of.
    enum Kind : quint8 { Frame, NextStart, Parent, Serial, RowHeight, FoldRow, ActualDate };
    Kind kind;
    bool flag = false; // Frame: a start date; Parent: no parent named; ActualDate: forecast end
    // Frame, Parent: a row; RowHeight: the height; Serial: its line, from the section's header;
    // ActualDate: 1 for the text form
    int number = 0;
    double value = 0; // Frame, NextStart, ActualDate: a date; Serial: the serial
};

// A bar section read by a worker ([Item…], with its bar), or a bar-text section of that bar
// that follows it in the file (owner).
struct TKX_PlanFile::ItemGroup {
    static constexpr quint8 kLevel = 1;
    static constexpr quint8 kExpand = 2;
    static constexpr quint8 kHide = 4;

    // What a bar holds when it is added to its row, and the row and its place read from it:
    // the bar made apart holds its keys' values by then and swaps these in for the moment.
    struct FreshFields {
        bool expand = true;
        TKX_BarKind kind = bkStandard;
        int rowBarHeight = 0;
        TDateTime start = 0;
        TDateTime end = 0;
        TDateTime actualStart = 0;
        TDateTime reportDate = 0;
        TDateTime forecastEnd = 0;
        double donePercent = 0;
        bool showBuffer = true;

        void Take(const TKX_BarNode &bar)
        {
            expand = bar.Expand;
            kind = bar.Kind;
            rowBarHeight = bar.RowBarHeight;
            start = bar.StartDate;
            end = bar.EndDate;
            actualStart = bar.ActualStart;
            reportDate = bar.ReportDate;
            forecastEnd = bar.ForecastEnd;
            donePercent = bar.DonePercent;
            showBuffer = bar.ShowBuffer;
        }
        void Swap(TKX_BarNode &bar)
        {
            const bool barExpand = bar.Expand;
            bar.Expand = expand;
            expand = barExpand;
            std::swap(kind, bar.Kind);
            std::swap(rowBarHeight, bar.RowBarHeight);
            std::swap(start, bar.StartDate);
            std::swap(end, bar.EndDate);
            std::swap(actualStart, bar.ActualStart);
            std::swap(reportDate, bar.ReportDate);
            std::swap(forecastEnd, bar.ForecastEnd);
            std::swap(donePercent, bar.DonePercent);
            const bool barShowBuffer = bar.ShowBuffer;
            bar.ShowBuffer = showBuffer;
            showBuffer = barShowBuffer;
        }
    };

    std::size_t first = 0; // the header's line
    std::size_t end = 0;   // the line after the last
    qint64 headerBytes = 0;
    qint64 bytes = 0;
    int row = -1;
    int layer = 0;
    int ownerIndex = -1; // in the batch
    ItemGroup *owner = nullptr;
    // Left to the reading thread: the worker stopped reading it.
    bool fallback = false;
    bool adopted = false;
    bool hasParent = false;
    quint8 keyedAfterParent = 0;
    // The actual start (1) or forecast end (2) waits for the reading thread: that key and every
    // later one of the same date are replayed there in order.
    quint8 actualDatesLeft = 0;
    std::unique_ptr<TKX_BarNode> bar;
    TKX_BarNode *added = nullptr;
    FreshFields fresh;
    PendingDates pending;
    // Its records among those of its batch (one list per batch, so that a batch is freed in a
    // few blocks); where they lie is set once the batch is read.
    std::size_t firstRecord = 0;
    std::size_t endRecord = 0;
    const ItemRecord *records = nullptr;
    std::vector<std::pair<int, RowRef>> refs; // 0 counterpart, 1 SiGe parent, 2 Unterlage parent
};

namespace
{

// The minutes of the bar counted again from its dates, and its values of the minutes and of
// the times of day written anew as the setters write them. A plan without days (no project
// frame) keeps the minutes it names: there is nothing to count them in.
void RecountMinutes(const TKX_DayList *days, TKX_BarNode &bar)
{
    if (!days || days->IsEmpty())
        return;
    bar.DurationMinutes = days->CountWorkMinutes(bar.DurationType, bar.StartDate, bar.EndDate);
    for (const int linkKind : {blkDurationMinutes, blkStartTime, blkEndTime})
        if (TKX_CalendarField *field = bar.FieldByLink(linkKind))
            field->MarkCoreText(bar, true);
}

// A duration key with a value. A bar with neither start nor end starts where the layer's bars
// go on (after its last group), else on the first working day after the project start; a bar
// without end takes the end the duration gives. A start at midnight moves to the working hours
// when the document places starts there.
void ReadDuration(const TKX_BarDocument &document, const TKX_CalendarLayer &layer, TKX_BarNode &bar, int days)
{
    const TKX_DayList *dayList = document.DayList();
    const bool hasDays = dayList && !dayList->IsEmpty();
    if (bar.StartDate == 0 && bar.EndDate == 0) {
        const TDateTime projectStart = document.ProjectStart();
        if (layer.NextStart > 0)
            bar.StartDate = layer.NextStart;
        else if (hasDays)
            bar.StartDate = dayList->NextWorkingDay(document.StartAtWHours, 1, projectStart).value_or(projectStart);
        else
            bar.StartDate = projectStart;
    }
    if (bar.EndDate > 0)
        bar.Duration = days;
    else
        bar.SetDuration(days);
    if (!document.AutoWorkingStarts || !hasDays || bar.StartDate <= 0 || HasTimePart(bar.StartDate))
        return;
    const TDateTime workStart = ScheduleDays::WorkStartOf(*dayList, bar.StartDate);
    if (workStart == bar.StartDate)
        return;
    bar.StartDate = workStart;
    if (bar.EndDate > 0)
        bar.EndDate = ScheduleDays::WorkEndOf(*dayList, bar.EndDate);
    RecountMinutes(dayList, bar);
}

} // namespace

void TKX_PlanFile::ReadItemKey(QStringView key, QStringView value, const Lines *lines, int *next)
{
    const int row = m_itemRow;
    const int layerIndex = m_itemLayer;
    TKX_CalendarLayer *layer = m_document.Layers().GetItem(layerIndex);
    if (!layer || row < 1 || row > layer->GetRowCount() || layer->Category == latSollIstLayer)
        return;
    // A worker leaves the rows to the reading thread, which adds its bars to them.
    TKX_CalendarRow *rowObject = m_apart ? nullptr : layer->GetRow(row);
    // Keys are compared without regard to case and without an upper-case copy: a plan holds
    // millions of them.
    const TKX_LineKey folded(key);

    if (!m_bar && !m_apart) {
        // The bar of the row: its last bar, unless the row holds a time-space bar, whose
        // sections each begin a bar of their own.
        const TKX_BarNode *main = rowObject->GetMainBar();
        if (rowObject->HasBars() && !(main && main->Kind == bkTimeSpace) && !m_newBarInSection)
            m_bar = rowObject->Bars().back();
    }
    if (!m_bar) {
        // The day-number twins of the bar keys ("DTBalkenVom" beside "BalkenVom") create the bar
        // as the text forms do: a section that names its dates first keeps them.
        const bool creates = folded.StartsWith("BALKEN") || folded.StartsWith("DTBALKEN") ||
                             (folded.StartsWith("SPALTE") && !value.trimmed().isEmpty());
        if (!creates)
            return;
        if (m_apart) {
            m_group->bar = layer->Bars().MakeBarApart();
            m_bar = m_group->bar.get();
            m_group->fresh.Take(*m_bar);
        } else {
            m_bar = layer->Bars().AddBar();
            m_bar->SetRow(row);
        }
        m_bar->ShowBuffer = m_document.ShowBuffer;
        m_bar->Color = layer->ColStandardbalken;
    }
    TKX_BarNode &bar = *m_bar;
    PendingDates &pending = PendingOf(bar);
    // The frame is the document's: a worker leaves a date outside the frame it knows of to the
    // reading thread, which may have widened the frame meanwhile (it only grows). A section
    // whose date may be refused there is read there: the question is asked in the file's order.
    // False: the bar was refused and freed.
    const auto checkFrame = [this, &bar, row](TDateTime date, bool start) {
        if (!m_apart)
            return CheckFrame(bar, date, start, row);
        if (OutsideFrame(date, m_frameStart, m_frameEnd)) {
            if (m_document.FrameQuestion && !m_undoMode)
                m_group->fallback = true;
            else
                RecordApart({ItemRecord::Frame, start, row, date});
        }
        return true;
    };

    ItemKey name = ItemKeyOf(folded);
    // Bar texts inside the bar section belong to version 2.0 files only, notes to 1.0 and 2.0.
    if ((name == ItemKey::OldBarText && m_version != QLatin1String("2.0")) ||
        (name == ItemKey::OldNote && !IsOldVersion(m_version)))
        name = ItemKey::Unknown;
    if (name == ItemKey::OldNote && !(lines && next))
        name = ItemKey::Unknown;
    switch (name) {
    case ItemKey::Column: {
        // The column's value is looked up once: most bars carry a dozen of them.
        TKX_CalendarField *field = bar.FieldValues().FindByName(key);
        if (!field)
            break; // a column the profile does not have
        if (m_apart && NeedsReadingThread(*field, value)) {
            m_group->fallback = true;
            break;
        }
        ReadColumnValue(bar, *field, key, value);
        break;
    }
    case ItemKey::OldBarText:
        ReadOldBarText(bar, key.toString().toUpper(), value.toString());
        break;
    case ItemKey::OldNote:
        ReadOldNote(bar, value.toString(), *lines, *next);
        break;
    case ItemKey::Init:
        break;
    case ItemKey::Color:
        bar.Color = value.trimmed().isEmpty() ? layer->ColStandardbalken : Int(value);
        break;
    case ItemKey::Pattern:
        bar.BrushStyle = IntToPattern(Int(value));
        break;
    case ItemKey::StartDays:
        if (!IsEmptyOrZero(value)) {
            bar.StartDate = DayNumber(value);
            if (bar.Kind == bkUndated)
                bar.Kind = bkStandard;
            if (!checkFrame(bar.StartDate, true))
                return;
        } else if (pending.start != 0) {
            bar.StartDate = pending.start;
        } else {
            bar.StartDate = 0;
            bar.Kind = bkUndated;
        }
        pending.start = 0;
        break;
    case ItemKey::StartText:
        if (bar.StartDate == 0) {
            bar.StartDate = ParseDate(value);
            if (bar.StartDate == 0)
                bar.Kind = bkUndated;
            else if (!checkFrame(bar.StartDate, true))
                return;
        }
        pending.start = 0;
        break;
    case ItemKey::EndDays:
        if (!IsEmptyOrZero(value)) {
            bar.EndDate = DayNumber(value);
            if (!checkFrame(bar.EndDate, false))
                return;
        } else if (pending.end != 0) {
            bar.EndDate = pending.end;
            if (bar.StartDate > bar.EndDate)
                std::swap(bar.StartDate, bar.EndDate);
        } else {
            bar.EndDate = 0;
            bar.Kind = bkUndated;
        }
        pending.end = 0;
        break;
    case ItemKey::EndText: {
        const TDateTime date = ParseDate(value);
        if (date == 0) {
            bar.EndDate = 0;
            bar.Kind = bkUndated;
        } else if (DateOf(bar.EndDate) != DateOf(date)) {
            // The text form carries the day only: the end keeps its time of day.
            if (bar.EndDate == 0 && !checkFrame(date, false))
                return;
            bar.EndDate = date + TimeOf(bar.EndDate);
        }
        if (bar.StartDate > bar.EndDate && bar.EndDate > 0)
            std::swap(bar.StartDate, bar.EndDate);
        pending.end = 0;
        break;
    }
    case ItemKey::StartTimeDays:
        if (!IsEmptyOrZero(value)) {
            bar.StartDate = DayNumber(value);
            MoveIntoWorkingTime(m_document.DayList(), bar, true);
        }
        break;
    case ItemKey::StartTimeText:
        if (bar.StartDate > 0 && !HasTimePart(bar.StartDate)) {
            bar.StartDate = RoundToMillisecond(bar.StartDate + StrToTimeSafe(value.trimmed().toString()));
            MoveIntoWorkingTime(m_document.DayList(), bar, true);
        }
        break;
    case ItemKey::EndTimeDays:
        if (!IsEmptyOrZero(value)) {
            bar.EndDate = DayNumber(value);
            MoveIntoWorkingTime(m_document.DayList(), bar, false);
        }
        break;
    case ItemKey::EndTimeText:
        if (bar.EndDate > 0 && !HasTimePart(bar.EndDate)) {
            bar.EndDate = RoundToMillisecond(DateOf(bar.EndDate) + StrToTimeSafe(value.trimmed().toString()));
            MoveIntoWorkingTime(m_document.DayList(), bar, false);
        }
        break;
    case ItemKey::Duration:
        if (value.trimmed().isEmpty()) {
            bar.Duration = 0;
            break;
        }
        // Where a bar without dates starts depends on the sections before it, and the end of a
        // bar without one is set through the date setters: both stay on the reading thread.
        if (m_apart && bar.EndDate == 0) {
            m_group->fallback = true;
            break;
        }
        ReadDuration(m_document, *layer, bar, Int(value, 1));
        break;
    case ItemKey::DurationType:
        bar.DurationType = DurationTypeCode(value);
        RecountMinutes(m_document.DayList(), bar);
        break;
    case ItemKey::DurationMinutes:
        if (!IsEmptyOrZero(value))
            bar.DurationMinutes = Int(value, 1);
        break;
    case ItemKey::Expand:
        if (m_group)
            m_group->keyedAfterParent |= ItemGroup::kExpand;
        bar.Expand = Bool(value, true);
        if (!bar.Expand) {
            // Whether another bar stands first for the row is known once the bar is in it.
            if (m_apart)
                RecordApart({ItemRecord::FoldRow});
            else
                FoldRowOf(bar);
        }
        if (bar.Kind != bkGroup && bar.Kind != bkMulti)
            bar.Expand = true;
        break;
    case ItemKey::OldExpand:
        bar.OldExpand = Bool(value, true);
        break;
    case ItemKey::Visible:
        bar.Visible = Bool(value, true);
        break;
    case ItemKey::Hidden:
        if (m_group)
            m_group->keyedAfterParent |= ItemGroup::kHide;
        // What SetHide does to a bar made apart: it has no children yet whose visibility a
        // multi bar's hiding would set (and walking the layer for them is the reading thread's).
        if (m_apart)
            bar.Hide = Bool(value, false);
        else
            bar.SetHide(Bool(value, false));
        break;
    case ItemKey::Level: {
        if (m_group)
            m_group->keyedAfterParent |= ItemGroup::kLevel;
        const auto level = quint8(std::clamp(Int(value), 0, 255));
        if (!m_apart) {
            // A level of 0 takes the bar out of its group, whose dates its children give again:
            // the index of the children has to know the parents set directly while reading.
            if (level == 0 && bar.Level != 0 && bar.ParentBar)
                layer->Bars().HierarchyChanged();
            bar.SetLevel(level);
        } else if (level == 0 && m_group->hasParent) {
            // The parent the section named is set by the reading thread: only it can take the
            // bar out of the group again.
            m_group->fallback = true;
        } else {
            // What SetLevel does to a bar made apart: no event while loading, no parent to leave.
            bar.Level = level;
        }
        break;
    }
    case ItemKey::Costs:
        ReadAmount(bar, StrToFloatSafe(value.trimmed()), false);
        break;
    case ItemKey::Settled:
        ReadAmount(bar, StrToFloatSafe(value.trimmed()), true);
        break;
    case ItemKey::Kind:
        bar.Kind = TKX_BarKind(Code(value, bkTimeSpace));
        if (bar.Kind == bkGroup || bar.Kind == bkMulti) {
            if (m_apart)
                RecordApart({ItemRecord::NextStart, false, 0, bar.StartDate});
            else
                layer->NextStart = bar.StartDate;
        }
        break;
    case ItemKey::Parent:
        if (m_apart) {
            // The parent is a bar the reading thread has added; what it sets on this bar stands
            // unless a later key of the section sets it again. A second parent key is rare
            // enough to leave the section to the reading thread.
            m_group->fallback = m_group->fallback || m_group->hasParent;
            m_group->hasParent = true;
            m_group->keyedAfterParent = 0;
            RecordApart({ItemRecord::Parent, value.trimmed().isEmpty(), Int(value), 0});
            break;
        }
        // Undated bars keep their group too: the plan writes it for them.
        if (value.trimmed().isEmpty())
            bar.ParentBar = nullptr;
        else
            TakeParent(bar, MainBarOf(layerIndex, Int(value)), 0);
        break;
    case ItemKey::Serial: {
        const double serial = StrToFloatSafe(value.trimmed());
        if (m_apart)
            RecordApart({ItemRecord::Serial, false, int(m_apartLine - m_group->first), serial});
        else
            ReadSerial(bar, serial, value);
        break;
    }
    case ItemKey::ActualStartDays:
        ReadActualDate(bar, false, false, DayNumber(value));
        break;
    case ItemKey::ActualStartText:
        ReadActualDate(bar, false, true, ParseDate(value));
        break;
    case ItemKey::ForecastEndDays:
        ReadActualDate(bar, true, false, DayNumber(value));
        break;
    case ItemKey::ForecastEndText:
        ReadActualDate(bar, true, true, ParseDate(value));
        break;
    case ItemKey::ReportDays:
        bar.ReportDate = DayNumber(value);
        break;
    case ItemKey::ReportText:
        if (bar.ReportDate == 0)
            bar.ReportDate = ParseDate(value);
        break;
    case ItemKey::Done:
        bar.DonePercent = StrToFloatSafe(value.trimmed());
        break;
    case ItemKey::Currency:
        bar.Currency = value.isEmpty() ? m_document.Currency : DecodeLineText(value.toString());
        break;
    case ItemKey::Coordination:
        ReadCoordination(bar, DecodeLineText(value.toString()));
        break;
    case ItemKey::SiGeRelevant:
        bar.SiGeRelevant = !IsEmptyOrZero(value);
        break;
    case ItemKey::RowHeight:
        if (!IsEmptyOrZero(value)) {
            bar.RowBarHeight = Int(value);
            if (m_apart)
                RecordApart({ItemRecord::RowHeight, false, Int(value), 0});
            else
                rowObject->SetHeight(Int(value));
        }
        break;
    case ItemKey::CounterpartRow:
        if (!IsEmptyOrZero(value))
            m_counterpartRows.push_back({m_bar, Int(value), -1});
        break;
    case ItemKey::CounterpartLayer:
        // Layer 0 is a layer like any other.
        if (!value.trimmed().isEmpty() && !m_counterpartRows.empty() && m_counterpartRows.back().bar == m_bar &&
            m_counterpartRows.back().layer < 0)
            m_counterpartRows.back().layer = Int(value);
        break;
    case ItemKey::SiGeParent:
        if (!value.trimmed().isEmpty())
            m_siGeParents.push_back({m_bar, Int(value), layerIndex});
        break;
    case ItemKey::UnterlageParent:
        if (!value.trimmed().isEmpty())
            m_unterlageParents.push_back({m_bar, Int(value), layerIndex});
        break;
    case ItemKey::FixedMilestone:
        bar.FixedMilestone = Bool(value);
        break;
    case ItemKey::PlayHeight:
        // As stored: a bar of a passive layer keeps its lower height, so that the plan saves
        // back as it was read.
        bar.RowHeight = std::max(0, Int(value));
        break;
    case ItemKey::RtfHeight:
        // As stored, not raised to the default row height as SetRtfHeight would: the table
        // stores 0 for a row that needs no more than its layer's height, and the plan saves back
        // as it was read. The bar's counterparts, which SetRtfHeight sets too, are tied to it
        // only once the plan is read.
        bar.RtfHeight = Int(value);
        break;
    case ItemKey::NotRtfValue:
        break;
    case ItemKey::Unknown:
        bar.AddForeignKey(key.toString().toUpper() + QLatin1Char('=') + value.toString());
        break;
    }
}

namespace
{

// The bar has a value of the link kind that a setter writing it makes at once, from the
// document's default font (a value without a font of its own) or through a text document
// (formatted text): both stay on the reading thread.
bool SetterValueNeedsReadingThread(const TKX_BarNode &bar, int linkKind)
{
    const TKX_CalendarField *field = bar.FieldByLink(linkKind);
    return field && (field->FontName().isEmpty() || field->DataType() == 6);
}

// What SetCoordination does to a bar made apart: no event fires while loading, and the
// document learns of the bar when the reading thread adds it.
void StoreCoordinationApart(TKX_BarNode &bar, const QString &text)
{
    bar.StoreCoordinationText(text);
    bar.SetValueByLink(blkCoordination, text);
}

} // namespace

void TKX_PlanFile::FoldRowOf(const TKX_BarNode &bar) const
{
    // A bar that is not expanded hides its row when the layer's bar for the row (the first of
    // its collection in that row) is another one.
    const TKX_CalendarLayer *layer = bar.GetLayer();
    TKX_CalendarRow *row = layer ? layer->GetRow(bar.Row) : nullptr;
    if (!row)
        return;
    bool another = false;
    if (m_barsInRowOrder) {
        // The bars of a plan read into empty layers stand in the order of their rows: an
        // earlier bar of the row stands right before the bar.
        const TKX_BarNode *previous = bar.Index() > 0 ? bar.Collection().GetItem(bar.Index() - 1) : nullptr;
        another = previous && previous->Row == bar.Row;
    } else {
        another = row->GetFirstBar() != &bar;
    }
    if (another)
        row->SetVisible(false);
}

void TKX_PlanFile::ReadAmount(TKX_BarNode &bar, double amount, bool settled) const
{
    // A plan with a column of the settled percent stores the percent, which stands as stored:
    // the setters make it from the amounts, and a percent given with costs of 0 keeps no
    // settled amount to make it from.
    const double percent = bar.SettledPercent;
    if (m_apart) {
        const bool writes = settled || amount != bar.Costs;
        if (writes && (SetterValueNeedsReadingThread(bar, settled ? blkSettledAmount : blkCosts) ||
                       SetterValueNeedsReadingThread(bar, blkSettledPercent))) {
            m_group->fallback = true;
            return;
        }
        // What the setters do to a bar made apart: its values are brought up to date with the
        // rest of it, and no event fires while loading.
        if (settled)
            bar.TakeSettledAmount(amount);
        else
            bar.TakeTotalAmount(amount);
    } else if (settled) {
        bar.SetSettledAmount(amount);
    } else {
        bar.SetTotalAmount(amount);
    }
    if (bar.FieldByLink(blkSettledPercent))
        bar.SettledPercent = percent;
}

void TKX_PlanFile::ReadSerial(TKX_BarNode &bar, double serial, QStringView stored)
{
    if (serial == 0)
        bar.MakeSerial(ClockNow());
    else if (bar.IsSerialFree(serial))
        bar.SetSerial(serial);
    NoteSerial(bar, serial, stored);
}

void TKX_PlanFile::NoteSerial(TKX_BarNode &bar, double serial, QStringView stored)
{
    // Other sections of the read (a paste's time-space items) name the bar by the stored serial.
    if (bar.Serial() != serial)
        m_document.AddPastedSerial(stored.trimmed().toString(), &bar);
}

void TKX_PlanFile::ReadActualDate(TKX_BarNode &bar, bool forecast, bool textForm, TDateTime date)
{
    TDateTime &target = forecast ? bar.ForecastEnd : bar.ActualStart;
    const quint8 left = forecast ? 2 : 1;
    // Once a key of the date is left to the reading thread, the later ones follow it there.
    if (m_apart && (m_group->actualDatesLeft & left)) {
        RecordApart({ItemRecord::ActualDate, forecast, textForm ? 1 : 0, date});
        return;
    }
    // The text form only fills a date not given yet; no date clears it; a date is taken only
    // inside the project frame.
    if (textForm && target != 0)
        return;
    if (date == 0) {
        target = 0;
        return;
    }
    // The reading thread may widen the frame meanwhile: a worker knows the frame as it was when
    // the workers started, and leaves a date outside that to the reading thread.
    const bool outside = m_apart ? OutsideFrame(date, m_frameStart, m_frameEnd)
                                 : OutsideFrame(date, m_document.ProjectStart(), m_document.ProjectEnd());
    if (!outside) {
        target = date;
    } else if (m_apart) {
        // The question is asked in the file's order: the section is read by the reading thread.
        if (m_document.FrameQuestion && !m_undoMode) {
            m_group->fallback = true;
            return;
        }
        RecordApart({ItemRecord::ActualDate, forecast, textForm ? 1 : 0, date});
        m_group->actualDatesLeft |= left;
    } else if (CheckFrame(bar, date, !forecast, bar.Row, true, false)) {
        // An actual date outside the frame is told as a loading problem and widens the frame as a
        // bar date does; kept out of it by the user, only the date is refused, not the bar.
        target = date;
    }
}

void TKX_PlanFile::ReadCoordination(TKX_BarNode &bar, const QString &text)
{
    if (m_apart) {
        // A coordination bar gathers the bars of the layer read before it: the reading thread
        // reads its section. So it does one whose coordination value would take the document's
        // default font or is formatted text.
        if (bar.Kind == bkCoordination ||
            (!text.isEmpty() && SetterValueNeedsReadingThread(bar, blkCoordination))) {
            m_group->fallback = true;
            return;
        }
        StoreCoordinationApart(bar, text);
        return;
    }
    bar.SetCoordination(text);
    // A coordination bar without a text of its own gathers nobody: every bar without one would
    // be its member.
    if (bar.Kind != bkCoordination || text.isEmpty())
        return;
    TKX_BarNodeItems &bars = bar.Collection();
    std::vector<TKX_BarNode *> members;
    for (const auto &other : bars)
        if (other.get() != &bar && other->CoordinationText() == text)
            members.push_back(other.get());
    // The coordination bar takes its members' span from the index of the members, which has to
    // know the parents set directly while reading.
    bars.HierarchyChanged();
    for (TKX_BarNode *member : members)
        member->SetCoordinationBar(&bar);
}

void TKX_PlanFile::ReadOldBarText(TKX_BarNode &bar, const QString &key, const QString &value)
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

void TKX_PlanFile::ReadOldNote(TKX_BarNode &bar, const QString &value, const Lines &lines, int &next)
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

namespace
{

// What reading a column value as the line holds it changes: nothing; only every "|" of
// formatted text into a line break; or more (the font name "MS Sans Serif" in any case as Qt
// folds it, which reads as "Arial"). A plain text keeps its "|" as read: it shows as a line
// break and is written back as it stands.
enum class ValueDecoding { None, LineBreaks, Full };

ValueDecoding DecodingOf(QStringView value)
{
    static constexpr QStringView kOldFont = u"MS Sans Serif";
    const bool formatted = value.startsWith(u"{\\rtf", Qt::CaseInsensitive);
    ValueDecoding found = ValueDecoding::None;
    for (qsizetype i = 0; i < value.size(); ++i) {
        const char16_t c = value[i].unicode();
        if (c == kLineBreakBar.front().unicode()) {
            if (formatted)
                found = ValueDecoding::LineBreaks;
        } else if ((c == u'M' || c == u'm') && value.sliced(i).startsWith(kOldFont, Qt::CaseInsensitive)) {
            return ValueDecoding::Full;
        }
    }
    return found;
}

// True when a column value as the line holds it changes on reading.
bool NeedsDecoding(QStringView value)
{
    return DecodingOf(value) != ValueDecoding::None;
}

// Whether a column of the link kind sets more of the bar than its value when read: columns of no
// kind (0), of kind 12 and the activity text do not.
bool SetsBarData(int linkKind)
{
    return linkKind != 0 && linkKind != 12 && linkKind != blkActivity;
}

// Formatted text is what begins with the RTF start; a text that only holds the letters "rtf"
// ("Ortfeuerwehr") is plain text.
bool IsFormattedValue(QStringView value)
{
    return value.trimmed().startsWith(u"{\\rtf", Qt::CaseInsensitive);
}

// A column's text read as tolerantly as ever (0 for an empty text); none for a text the strict
// reading refuses. The tolerant reading gives 0 for such a text as well as for a real 0, so
// only a 0 is asked of the strict one.
template <typename Strict>
std::optional<double> CheckedColumnValue(const QString &text, double tolerant, Strict accepted)
{
    if (tolerant == 0 && !text.isEmpty() && !accepted())
        return std::nullopt;
    return tolerant;
}

// A number of a cost column or the done percent; none for a text that is no number, not even
// one written under another locale.
std::optional<double> ColumnNumber(const QString &text)
{
    return CheckedColumnValue(text, StrToFloatSafe(text), [&text] { return StrToFloatFixDecimal(text).has_value(); });
}

// A time of day of a start or end time column; none for a text that is no time.
std::optional<TDateTime> ColumnTime(const QString &text)
{
    return CheckedColumnValue(text, StrToTimeSafe(text), [&text] { return TryStrToTime(text).has_value(); });
}

} // namespace

void TKX_PlanFile::ReadColumnValue(TKX_BarNode &bar, TKX_CalendarField &field, QStringView key,
                                   QStringView rawValue)
{
    // Most values hold neither a line-break mark nor the old font name: they are taken from
    // the line as they stand, without a copy.
    const QStringView trimmed = rawValue.trimmed();
    QString decoded;
    QStringView value = trimmed;
    const ValueDecoding decoding = DecodingOf(trimmed);
    // Formatted text kept as the file stores it takes every "|" as a line break itself: when
    // decoding would change no more, it is kept from the line without a decoded copy.
    const bool keptAsStored = decoding == ValueDecoding::LineBreaks && trimmed.startsWith(u"{\\rtf") &&
                              TKX_CalendarField::IsStoredRtf(trimmed);
    if (decoding != ValueDecoding::None && !keptAsStored) {
        decoded = IsFormattedValue(trimmed) ? DecodeLineText(trimmed.toString()) : trimmed.toString();
        decoded.replace(QStringLiteral("MS Sans Serif"), QStringLiteral("Arial"), Qt::CaseInsensitive);
        value = decoded;
    }
    // A value that cannot be taken on a worker: the reading thread reads the section itself.
    const auto leaveToReadingThread = [this] { m_group->fallback = true; };
    if (IsFormattedValue(value)) {
        if (field.GetDataType() == 0) {
            // A text column holding formatted text becomes a formatted-text column, for the bars
            // after this one as well. Workers make their bars from the profile's columns: they
            // are stopped before it changes, and the bars they made meanwhile are read again.
            if (m_apart)
                return leaveToReadingThread();
            m_workers.reset();
            field.GetProfileField()->SetDataType(6);
        }
        field.SetDataType(6);
    }
    field.SetStoredValue(value);

    const int linkKind = field.GetFieldType();
    if (!SetsBarData(linkKind))
        return;
    const QString text = field.DataType() == 6 && field.GetDataType() != 6 ? QString() : field.PlainText();
    // A text that is no number or time where the column needs one is reported and not applied.
    // Dates that are no dates read as none, whole numbers that are none as their defaults.
    const auto conversionFailed = [&] {
        if (m_apart)
            return leaveToReadingThread(); // the error takes its place among the others there
        QString message = QStringLiteral("SPALTE;ROW=") + QString::number(m_itemRow);
        message.append(QLatin1StringView(";ITEM=")).append(key);
        message.append(QLatin1StringView(";VALUE=")).append(value);
        m_document.LoadingErrors().AddError(message, lecColumnValue);
    };
    PendingDates &pending = PendingOf(bar);
    switch (linkKind) {
    case blkStartDate:
        pending.start = ParseDate(text);
        bar.StartDate = 0;
        if (pending.start == 0)
            bar.Kind = bkUndated;
        break;
    case blkEndDate:
        pending.end = ParseDate(text);
        bar.EndDate = 0;
        if (pending.end == 0)
            bar.Kind = bkUndated;
        break;
    case blkDuration:
        bar.Duration = StrToIntSafe(text, 1);
        break;
    case blkCosts:
    case blkSettledAmount:
    case blkSettledPercent:
        if (const std::optional<double> amount = ColumnNumber(text)) {
            // The setters work out the settled amount and share from one another.
            if (linkKind == blkCosts)
                bar.SetTotalAmount(*amount);
            else if (linkKind == blkSettledAmount)
                bar.SetSettledAmount(*amount);
            else
                bar.SetSettledPercent(*amount);
        } else {
            conversionFailed();
        }
        break;
    case blkCoordination:
        if (text.isEmpty())
            break;
        if (!m_apart) {
            bar.SetCoordination(text);
            break;
        }
        StoreCoordinationApart(bar, text);
        break;
    case blkDurationMinutes:
        bar.DurationMinutes = StrToIntSafe(text, 1);
        break;
    case blkStartTime:
    case blkEndTime: {
        const std::optional<TDateTime> time = ColumnTime(text);
        if (!time) {
            conversionFailed();
            break;
        }
        TDateTime &date = linkKind == blkStartTime ? pending.start : pending.end;
        if (date != 0)
            date = RoundToMillisecond(DateOf(date) + *time);
        break;
    }
    case blkWayStart:
    case blkWayEnd:
    case blkWayLength:
    case blkOutputRate:
        // Way start, way end, way length and performance belong to the bar's time-space item;
        // bars carry none yet.
        break;
    case blkActualStart:
        bar.ActualStart = ParseDate(text);
        break;
    case blkForecastEnd:
        bar.ForecastEnd = ParseDate(text);
        break;
    case blkReportDate:
        bar.ReportDate = ParseDate(text);
        break;
    case blkDonePercent:
        if (const std::optional<double> percent = ColumnNumber(text))
            bar.DonePercent = *percent;
        else
            conversionFailed();
        break;
    default:
        break;
    }
}

// ---- [LinkTabelle] -------------------------------------------------------------------------------

TKX_PlanFile::PendingDates &TKX_PlanFile::PendingOf(TKX_BarNode &bar)
{
    // A bar's keys follow one another: its entry is looked up once, not once per key. Entries
    // are added only here, so the one kept stays where it is until the next bar's is added.
    if (m_pendingBar != &bar) {
        m_pendingOfBar = &PendingSlotOf(bar);
        m_pendingBar = &bar;
    }
    return *m_pendingOfBar;
}

TKX_PlanFile::PendingDates &TKX_PlanFile::PendingSlotOf(TKX_BarNode &bar)
{
    // The bars of a layer are numbered in the order they are made: a bar's entry stands at its
    // number, without a look-up.
    const int layer = bar.GetLayerIndex();
    const int index = bar.Index();
    if (layer >= 0 && index >= 0) {
        if (size_t(layer) >= m_pending.size())
            m_pending.resize(size_t(layer) + 1);
        std::vector<PendingSlot> &entries = m_pending[size_t(layer)];
        if (size_t(index) >= entries.size()) {
            // A layer holds about a bar per row: room for that many at once, instead of copying
            // the entries each time they outgrow their room.
            if (size_t(index) >= entries.capacity())
                entries.reserve(std::max(size_t(index) * 2, size_t(std::max(0, m_document.RowCount())) + 1));
            entries.resize(size_t(index) + 1);
        }
        PendingSlot &slot = entries[size_t(index)];
        if (!slot.bar || slot.bar == &bar) {
            slot.bar = &bar;
            return slot.dates;
        }
    }
    return m_pendingElsewhere[&bar];
}

void TKX_PlanFile::ApplyPendingDates()
{
    // Dates parked by start and end columns of files without date keys; the bars' own keys
    // have consumed the others.
    const auto apply = [](TKX_BarNode &bar, const PendingDates &pending) {
        if (bar.GetLayer()->Category == latSollIstLayer)
            return;
        if (pending.start != 0) {
            bar.StartDate = pending.start;
            if (bar.Kind == bkUndated)
                bar.Kind = bkStandard;
        }
        if (pending.end != 0)
            bar.EndDate = pending.end;
        if (bar.StartDate > bar.EndDate && bar.EndDate > 0)
            std::swap(bar.StartDate, bar.EndDate);
    };
    for (const std::vector<PendingSlot> &entries : m_pending)
        for (const PendingSlot &slot : entries)
            if (slot.bar)
                apply(*slot.bar, slot.dates);
    for (auto it = m_pendingElsewhere.begin(); it != m_pendingElsewhere.end(); ++it)
        apply(*it.key(), *it);
    m_pending.clear();
    m_pendingElsewhere.clear();
    m_pendingBar = nullptr;
    m_pendingOfBar = nullptr;
    // The bars are read: a frame their dates widened gets its days before links are made.
    if (std::exchange(m_frameGrown, false))
        m_document.BuildDayList(m_document.ProjectStart(), m_document.ProjectEnd());
}

namespace
{

enum class LinkKey { None, From, To, Wait, ConTypeFrom, ConTypeTo, ConValueFrom, ConValueTo, DurationType, Layer, Color, Type };

// The name a key of a link record begins with. No name begins another, so the one the key
// begins with, if any, is the greatest name that does not come after the key.
LinkKey LinkKeyOf(const TKX_LineKey &key)
{
    static constexpr std::array<std::pair<std::string_view, LinkKey>, 11> kNames = {{
        {"BARCONTYPEFROM", LinkKey::ConTypeFrom},
        {"BARCONTYPETO", LinkKey::ConTypeTo},
        {"BARCONVALUEFROM", LinkKey::ConValueFrom},
        {"BARCONVALUETO", LinkKey::ConValueTo},
        {"LINKCOLOR", LinkKey::Color},
        {"LINKDAUERTYPE", LinkKey::DurationType},
        {"LINKLAYER", LinkKey::Layer},
        {"LINKNACH", LinkKey::To},
        {"LINKTYP", LinkKey::Type},
        {"LINKVON", LinkKey::From},
        {"LINKWERT", LinkKey::Wait},
    }};
    static_assert(KeyTableSorted(kNames));
    const std::string_view folded = key.Folded();
    auto it = std::upper_bound(kNames.begin(), kNames.end(), folded,
                               [](std::string_view text, const auto &entry) { return text < entry.first; });
    if (it == kNames.begin())
        return LinkKey::None;
    --it;
    return folded.starts_with(it->first) ? it->second : LinkKey::None;
}

} // namespace

// A link record as its lines give it; the link is made from it in the file's order.
struct TKX_PlanFile::LinkRecord {
    int fromRow = 0;
    int toRow = 0;
    int layer = 0;
    int wait = 0;
    int conValueFrom = 0;
    int conValueTo = 0;
    TColor color = -1;
    TKX_DurationType durationType = TKX_DurationType::WorkingDays;
    TKX_LinkType type = ltNone;
    quint8 conTypeFrom = 0;
    quint8 conTypeTo = 0;
};

namespace
{

// The meaning of a line of a link record, and its value.
LinkKey LinkKeyOfLine(QStringView line, QStringView &value)
{
    const qsizetype equals = line.indexOf(QLatin1Char('='));
    if (equals < 0)
        return LinkKey::None; // no key (also an empty line)
    value = line.sliced(equals + 1);
    return LinkKeyOf(TKX_LineKey(line.first(equals).trimmed()));
}

} // namespace

bool TKX_PlanFile::ReadLinkLine(QStringView line, LinkRecord &record)
{
    QStringView valueText;
    const LinkKey name = LinkKeyOfLine(line, valueText);
    if (name == LinkKey::None)
        return false;
    const int value = Int(valueText, 0);
    switch (name) {
    case LinkKey::From:
        record.fromRow = value;
        break;
    case LinkKey::To:
        record.toRow = value;
        break;
    case LinkKey::Wait:
        record.wait = value;
        break;
    case LinkKey::ConTypeFrom:
        record.conTypeFrom = quint8(Code(valueText, 2));
        break;
    case LinkKey::ConTypeTo:
        record.conTypeTo = quint8(Code(valueText, 2));
        break;
    case LinkKey::ConValueFrom:
        record.conValueFrom = value;
        break;
    case LinkKey::ConValueTo:
        record.conValueTo = value;
        break;
    case LinkKey::DurationType:
        record.durationType = DurationTypeCode(valueText);
        break;
    case LinkKey::Layer:
        record.layer = value;
        break;
    case LinkKey::Color:
        record.color = value;
        break;
    case LinkKey::Type:
        record.type = LinkTypeOf(FileCodeToLinkType(value));
        return true;
    case LinkKey::None:
        break;
    }
    return false;
}

bool TKX_PlanFile::EndsLinkRecord(QStringView line)
{
    QStringView value;
    return LinkKeyOfLine(line, value) == LinkKey::Type;
}

void TKX_PlanFile::ReadLinkRecord(const Lines &lines, int &next)
{
    LinkRecord record;
    // The record runs up to its LinkTyp key, the next section header or the end of the file.
    while (next < std::numeric_limits<int>::max() && lines.Has(size_t(next))) {
        const QStringView line = lines[size_t(next)];
        if (line.startsWith(QLatin1Char('[')))
            break;
        ++next;
        m_bytes += line.size() + 2;
        if (ReadLinkLine(line, record))
            break;
    }
    MakeLink(record);
}

void TKX_PlanFile::ReadLinkRecordsApart(std::span<const std::span<const QStringView>> lines,
                                        std::vector<LinkRecord> &records, qint64 &bytes)
{
    // The lines end with a record's last line, or at the end of the link table, where a record
    // without its LinkTyp key makes no link: it is passed on all the same, so that the link it
    // names is reported as on one thread.
    LinkRecord record;
    bool open = false;
    for (const std::span<const QStringView> span : lines) {
        for (const QStringView line : span) {
            bytes += line.size() + 2;
            open = open || !line.trimmed().isEmpty();
            if (!ReadLinkLine(line, record))
                continue;
            records.push_back(record);
            record = LinkRecord();
            open = false;
        }
    }
    if (open)
        records.push_back(record);
}

namespace
{

const char *const kLinkWithoutBarsText =
    "Verknüpfung von Pos. %d nach %d (Ebene %d) nicht möglich, "
    "da ein Vorgang oder der Verknüpfungstyp fehlt !!!";
const char *const kLinkOfUndatedText =
    "Verknüpfung von Pos. %d nach %d (Ebene %d) nicht möglich, da ein Vorgang ohne Termin ist !!!";

} // namespace

void TKX_PlanFile::MakeLink(const LinkRecord &record)
{
    const int layerIndex = record.layer;
    const TKX_CalendarLayer *layer = m_document.Layers().GetItem(layerIndex);
    TKX_BarNode *from = layer && layerIndex >= 0 ? MainBarOf(layerIndex, record.fromRow) : nullptr;
    TKX_BarNode *to = layer && layerIndex >= 0 ? MainBarOf(layerIndex, record.toRow) : nullptr;
    // A record that makes no link is named, so that a plan never loses a link unsaid.
    const char *lost = nullptr;
    if (!layer || layerIndex < 0 || record.type == ltNone || !from || !to)
        lost = kLinkWithoutBarsText;
    else if (from->Kind == bkUndated || to->Kind == bkUndated || from->StartDate == 0 || from->EndDate == 0)
        lost = kLinkOfUndatedText;
    if (lost) {
        m_document.LoadingErrors().AddError(
            QStringLiteral("LINK;") + QString::asprintf(lost, record.fromRow, record.toRow, layerIndex),
            lecLinkLost);
        return;
    }
    // A successor held by a negative link refuses further links that would have to move it. The
    // links of a stored plan stand together, whatever their order in the file (a save writes
    // them by their bars): those that hold come last.
    if (record.wait < 0) {
        m_heldLinks.push_back([this, record, from, to] { MakeLinkOf(record, from, to); });
        return;
    }
    MakeLinkOf(record, from, to);
}

void TKX_PlanFile::MakeLinkOf(const LinkRecord &record, TKX_BarNode *from, TKX_BarNode *to)
{
    // A colour of -1 follows the layer's link colour, also after the layer's changes: it is kept.
    TKX_LinkNode *link = TKX_LinkNode::Create(from, to, record.type, record.color, true);
    if (!link || !link->FromBar || !link->ToBar)
        return;
    link->BarConTypeFrom = record.conTypeFrom;
    link->BarConTypeTo = record.conTypeTo;
    link->SetBarConValueFrom(record.conValueFrom);
    link->SetBarConValueTo(record.conValueTo);
    link->SetWaitTimeType(record.durationType);
    // The bars keep the dates they were saved with: the waiting time is stored as read and the
    // float is what lies between the bars beyond it, instead of pulling the successor to the
    // waiting time. A negative waiting time holds the successor without float.
    const int wait = record.wait;
    link->WaitTime = wait;
    link->Buffer = wait < 0 ? 0 : std::max(0, link->GetFreeGap() - wait);
}

// ---- end of reading ------------------------------------------------------------------------------

void TKX_PlanFile::FinishReading()
{
    TKX_BarDocument &d = m_document;
    for (const auto &make : m_heldLinks)
        make();
    m_heldLinks.clear();
    // Parents were written directly while reading.
    for (const auto &layer : d.Layers())
        layer->Bars().HierarchyChanged();
    // Counterparts are bars of the same activity on other layers, and each side knows the
    // other: a damaged file can name a bar of the same layer or only one side, and a one-sided
    // tie would outlive the bar it points to.
    const auto tie = [](TKX_BarNode *bar, TKX_BarNode *other) {
        if (std::find(bar->Counterparts().begin(), bar->Counterparts().end(), other) ==
            bar->Counterparts().end())
            bar->EditCounterparts().push_back(other);
    };
    for (const RowRef &ref : m_counterpartRows) {
        TKX_BarNode *other = MainBarOf(ref.layer, ref.row);
        if (!other || other == ref.bar || other->GetLayer() == ref.bar->GetLayer())
            continue;
        tie(ref.bar, other);
        tie(other, ref.bar);
    }
    TKX_AnnotationSections(d).FinishReading();
    for (const RowRef &ref : m_siGeParents)
        ref.bar->StoreSiGeParent(MainBarOf(ref.layer, ref.row));
    for (const RowRef &ref : m_unterlageParents)
        ref.bar->StoreUnterlageParent(MainBarOf(ref.layer, ref.row));
    d.Recalculate(true);
    // Plans of the SiGe and Unterlage profiles group their bars by the values of their columns,
    // also where no chart shows the plan.
    d.UpdateUnterGrouping();
    d.UpdateSiGeGrouping();
    d.DoWhileLoad(m_bytes);
    UpdatePlanHeader();
    if (m_activeLayer >= 0 && m_activeLayer < d.Layers().Count())
        for (const auto &layer : d.Layers())
            layer->SetActive(layer->Index() == m_activeLayer);
    d.SetFileVersion(IsOldVersion(m_version) ? m_version : QStringLiteral("3.0"));
    d.ResetChangeCount();
}

// ---- bar sections on several threads -------------------------------------------------------------

// The worker threads and the runs of bar sections or link records handed to them, in batches
// of whole sections or records. The reading thread hands out batches a little ahead of where it
// reads and takes the groups of a batch once its worker is done with it. Lines of a batch stay at
// hand (the reader releases only lines before where it reads): a batch holds spans of the
// stream's blocks, which its worker reads while the reading thread goes on.
class TKX_PlanFile::ReadingWorkers
{
public:
    struct Batch {
        enum Kind : quint8 { Items, Links };
        Kind kind = Items;
        std::size_t first = 0;
        std::size_t end = 0;
        std::size_t headers = 0; // the section headers among the lines: at most one group each
        std::vector<std::span<const QStringView>> lines;
        std::vector<QStringView> copied; // the lines, where they are copied
        std::vector<ItemGroup> groups;
        std::vector<ItemRecord> records;
        std::vector<LinkRecord> links;
        qint64 bytes = 0; // of a batch of link records
        std::size_t cursor = 0;
        bool done = false;
        std::size_t worker = 0; // the one that read it
    };

    ReadingWorkers(TKX_PlanFile &reader, const Lines &lines, int workers)
        : m_lines(lines), m_batchLines(std::size_t(reader.m_batchLines))
    {
        const quint64 textFormats = TKX_ValueServices::FormatsStamp();
        for (int i = 0; i < workers; ++i) {
            auto apart = std::make_unique<TKX_PlanFile>(reader.m_document);
            apart->m_apart = true;
            apart->m_textFormats = textFormats;
            apart->m_version = reader.m_version;
            apart->m_dateFormat = reader.m_dateFormat;
            // The frame only grows while the bars are read: a date inside it now stays inside.
            apart->m_frameStart = reader.m_document.ProjectStart();
            apart->m_frameEnd = reader.m_document.ProjectEnd();
            apart->m_undoMode = reader.m_undoMode;
            apart->m_headerDone = true;
            apart->m_rowsSized = true;
            m_readers.push_back(std::move(apart));
        }
        m_spent.resize(m_readers.size());
        try {
            for (std::size_t i = 0; i < m_readers.size(); ++i)
                m_threads.emplace_back(&ReadingWorkers::Work, this, i);
        } catch (const std::system_error &) {
        }
        m_ahead = m_threads.size() * 3;
    }
    ~ReadingWorkers()
    {
        {
            std::lock_guard<std::mutex> guard(m_mutex);
            m_stop = true;
        }
        m_work.notify_all();
        for (std::thread &thread : m_threads)
            thread.join();
    }
    ReadingWorkers(const ReadingWorkers &) = delete;
    ReadingWorkers &operator=(const ReadingWorkers &) = delete;

    bool Running() const { return !m_threads.empty(); }

    // The group made for the section whose header is at the line (null when none was), once
    // its batch is read. A bar section begins a run when no batch is out.
    ItemGroup *GroupAt(std::size_t line)
    {
        SpendBefore(line);
        if (m_batches.empty()) {
            if (HeaderKindOf(m_lines[line], m_name) != HeaderKind::Item)
                return nullptr;
            OpenRun(Batch::Items, line);
        }
        if (m_batches.empty() || line < m_batches.front()->first)
            return nullptr;
        Batch &batch = *m_batches.front();
        Wait(batch);
        while (batch.cursor < batch.groups.size() && batch.groups[batch.cursor].first < line)
            ++batch.cursor;
        if (batch.cursor == batch.groups.size() || batch.groups[batch.cursor].first != line)
            return nullptr;
        ItemGroup &group = batch.groups[batch.cursor++];
        if (group.ownerIndex >= 0)
            group.owner = &batch.groups[size_t(group.ownerIndex)];
        group.records = batch.records.data();
        return &group;
    }

    // The batch of link records that begins at the line, once it is read; null at a section
    // header or the end of the text. A link record's line begins a run when no batch is out.
    const Batch *LinksAt(std::size_t line)
    {
        SpendBefore(line);
        if (m_batches.empty()) {
            if (!m_lines.Has(line) || m_lines[line].startsWith(QLatin1Char('[')))
                return nullptr;
            OpenRun(Batch::Links, line);
        }
        if (m_batches.empty() || m_batches.front()->first != line || m_batches.front()->kind != Batch::Links)
            return nullptr;
        Wait(*m_batches.front());
        return m_batches.front().get();
    }

private:
    void SpendBefore(std::size_t line)
    {
        while (!m_batches.empty() && m_batches.front()->end <= line) {
            Wait(*m_batches.front());
            Spend(std::move(m_batches.front()));
            m_batches.pop_front();
        }
        DispatchAhead();
    }

    void OpenRun(Batch::Kind kind, std::size_t line)
    {
        m_runKind = kind;
        m_dispatchedEnd = line;
        m_runOpen = true;
        DispatchAhead();
    }

    // Batches are handed out ahead of the reading thread so that the workers never run dry.
    // Beyond one for each worker, a batch is handed out only when its lines are decoded already:
    // the reading thread does not wait for the decoding to hand out work the workers do not need
    // yet, while batches it could take over are done.
    void DispatchAhead()
    {
        while (m_runOpen && m_batches.size() < m_ahead &&
               (m_batches.size() < m_threads.size() || m_lines.HasAtHand(m_dispatchedEnd + 2 * m_batchLines)))
            Dispatch();
    }

    // A batch the reading thread is done with goes back to the worker that read it, which
    // frees it before it takes the next one: its blocks come from that worker's heap, and
    // freeing them here would wait for the heap while the worker allocates from it. Bars left
    // unadded are freed here: a bar's freeing may look at its layer.
    void Spend(std::unique_ptr<Batch> batch)
    {
        for (ItemGroup &group : batch->groups)
            group.bar.reset();
        std::lock_guard<std::mutex> guard(m_mutex);
        m_spent[batch->worker].push_back(std::move(batch));
    }

    // Where the next batch of the run ends: a run of bar sections is cut at a bar section after
    // the batch size in lines and ends at a section other than bar, bar-text or note sections,
    // whose reading may change what the workers read with; a run of link records is cut after
    // the record that runs over the batch size and ends at any section header. Only the section
    // headers are looked at, and the lines where a cut falls.
    // headers: the headers between the first line and the end.
    std::size_t CutNext(std::size_t from, std::size_t &headers)
    {
        if (m_runKind == Batch::Items) {
            for (std::size_t header = from;; ++headers) {
                std::uint64_t head = 0;
                header = m_lines.NextBracketLine(header + 1, std::numeric_limits<std::size_t>::max(), &head);
                if (!m_lines.Has(header)) {
                    m_runOpen = false;
                    return header;
                }
                // Told by the head where it can: the header's text is then not touched here.
                const std::optional<HeaderKind> told = HeaderKindOfHead(head);
                const HeaderKind kind = told ? *told : HeaderKindOf(m_lines[header], m_name);
                if (kind == HeaderKind::Other) {
                    m_runOpen = false;
                    return header;
                }
                if (kind == HeaderKind::Item && header - from >= m_batchLines)
                    return header;
            }
        }
        std::size_t line = m_lines.NextBracketLine(from, from + m_batchLines);
        if (line < from + m_batchLines) {
            m_runOpen = false; // a section header or the end of the text
            return line;
        }
        for (; m_lines.Has(line); ++line) {
            const QStringView text = m_lines[line];
            if (text.startsWith(QLatin1Char('[')))
                break;
            if (EndsLinkRecord(text))
                return line + 1;
        }
        m_runOpen = false;
        return line;
    }

    void Dispatch()
    {
        const std::size_t from = m_dispatchedEnd;
        std::size_t headers = 0;
        const std::size_t end = CutNext(from, headers);
        m_dispatchedEnd = end;
        if (end <= from) {
            m_runOpen = false;
            return;
        }
        auto batch = std::make_unique<Batch>();
        batch->kind = m_runKind;
        batch->first = from;
        batch->end = end;
        batch->headers = headers + 1; // and the one it begins with
        // Where the reading thread decodes the blocks itself, it would soon write into blocks
        // whose lines a worker has just read: a batch then takes a copy of its lines instead.
        const bool copy = !m_lines.DecodesAhead();
        if (copy)
            batch->copied.reserve(end - from);
        for (std::size_t line = from; line < end;) {
            const std::span<const QStringView> span = m_lines.LinesFrom(line);
            const std::size_t taken = std::min(span.size(), end - line);
            if (taken == 0)
                break; // not at hand: cannot be, the lines up to the end were looked at
            if (copy)
                batch->copied.insert(batch->copied.end(), span.begin(), span.begin() + qsizetype(taken));
            else
                batch->lines.push_back(span.first(taken));
            line += taken;
        }
        if (copy)
            batch->lines.emplace_back(batch->copied);
        {
            std::lock_guard<std::mutex> guard(m_mutex);
            m_todo.push_back(batch.get());
        }
        m_work.notify_one();
        m_batches.push_back(std::move(batch));
    }

    void Wait(Batch &batch)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_done.wait(lock, [&batch] { return batch.done; });
    }

    void Work(std::size_t index)
    {
        TKX_PlanFile *reader = m_readers[index].get();
        std::vector<std::unique_ptr<Batch>> spent;
        while (true) {
            spent.clear();
            Batch *batch = nullptr;
            {
                std::unique_lock<std::mutex> lock(m_mutex);
                spent.swap(m_spent[index]);
                m_work.wait(lock, [this] { return m_stop || !m_todo.empty(); });
                if (m_stop)
                    return;
                batch = m_todo.front();
                m_todo.pop_front();
            }
            spent.clear();
            batch->worker = index;
            if (batch->kind == Batch::Links)
                ReadLinkRecordsApart(batch->lines, batch->links, batch->bytes);
            else {
                batch->groups.reserve(batch->headers);
                // Every value of the batch takes a font: its holders are counted once per batch.
                const TKX_ValueFontHolderBatch fontHolders;
                reader->ReadItemsApart(batch->lines, batch->first, batch->groups, batch->records);
                // The reading thread frees the bars it does not take while this one goes on.
                DropValueThreadShares();
            }
            {
                std::lock_guard<std::mutex> guard(m_mutex);
                batch->done = true;
            }
            m_done.notify_all();
        }
    }

    const Lines &m_lines;
    const std::size_t m_batchLines;
    std::vector<std::unique_ptr<TKX_PlanFile>> m_readers;
    std::vector<std::thread> m_threads;
    std::size_t m_ahead = 0;
    // The reading thread's.
    std::deque<std::unique_ptr<Batch>> m_batches;
    std::size_t m_dispatchedEnd = 0;
    bool m_runOpen = false;
    Batch::Kind m_runKind = Batch::Items;
    QString m_name;
    // Shared.
    std::mutex m_mutex;
    std::condition_variable m_work;
    std::condition_variable m_done;
    std::deque<Batch *> m_todo;
    std::vector<std::vector<std::unique_ptr<Batch>>> m_spent; // by worker
    bool m_stop = false;
};

bool TKX_PlanFile::StartWorkers(const Lines &lines)
{
    if (m_workers)
        return true;
    if (!m_headerDone || !m_rowsSized || m_version != QLatin1String("3.0"))
        return false;
    const int machine = std::clamp(QThread::idealThreadCount(), 1, 8);
    const int fitting = lines.SourceBytes() < kBytesForAllThreads ? std::min(machine - 1, 3) : machine - 1;
    const int workers = m_readingThreads > 0 ? std::min(m_readingThreads, 8) : std::max(1, fitting);
    auto made = std::make_shared<ReadingWorkers>(*this, lines, workers);
    if (!made->Running()) {
        m_readApart = false;
        return false;
    }
    m_workers = std::move(made);
    return true;
}

bool TKX_PlanFile::TakePrepared(const Lines &lines, std::size_t line, int &next)
{
    // Right after [Projektkopf] the header is completed first (StartSection).
    if (m_section == Section::Header)
        return false;
    if (!m_workers) {
        if (!m_headerDone || !m_rowsSized || m_version != QLatin1String("3.0") ||
            HeaderKindOf(lines[line], m_sectionName) != HeaderKind::Item || !StartWorkers(lines))
            return false;
    }
    ItemGroup *group = m_workers->GroupAt(line);
    if (!group || !AdoptGroup(*group, lines))
        return false;
    next = int(group->end);
    return true;
}

bool TKX_PlanFile::TakeLinkRecords(const Lines &lines, int &next)
{
    if (!StartWorkers(lines))
        return false;
    std::size_t line = std::size_t(next);
    const ReadingWorkers::Batch *batch = m_workers->LinksAt(line);
    if (!batch)
        return false;
    for (; batch; batch = m_workers->LinksAt(line)) {
        m_bytes += batch->bytes;
        for (const LinkRecord &record : batch->links)
            MakeLink(record);
        m_linksReadApart += qsizetype(batch->links.size());
        line = batch->end;
        lines.Release(line);
    }
    next = int(std::min<std::size_t>(line, std::numeric_limits<int>::max()));
    return true;
}

bool TKX_PlanFile::AdoptGroup(ItemGroup &group, const Lines &lines)
{
    if (group.fallback)
        return false;
    // What StartSection does for the header.
    const auto startSection = [this, &group](Section section) {
        m_bytes += group.headerBytes;
        m_document.DoWhileLoad(m_bytes);
        m_bytes += group.bytes - group.headerBytes;
        m_section = section;
        m_bar = nullptr;
        m_newBarInSection = false;
        m_oldBarText.reset();
        group.adopted = true;
    };
    if (group.owner) {
        // The bar-text section of the bar just added (or of none when its section made none).
        if (!group.owner->adopted)
            return false;
        startSection(Section::BarText);
        m_sideBar = group.owner->added;
        return true;
    }
    // The worker made a new bar: the reading thread would have gone on with a bar the row has.
    TKX_CalendarLayer *layer = m_document.Layers().GetItem(group.layer);
    TKX_CalendarRow *rowObject = layer ? layer->GetRow(group.row) : nullptr;
    if (rowObject && rowObject->HasBars())
        return false;
    startSection(Section::Item);
    m_itemRow = group.row;
    m_itemLayer = group.layer;
    if (!group.bar)
        return true;
    // The first serial the section names, unless it asks for the clock's, is taken as the bar
    // is added: it is the one the bar ends up with whenever it is free, and the clock's serial
    // is then not registered only to be given up again.
    const ItemRecord *records = group.records + group.firstRecord;
    const ItemRecord *recordsEnd = group.records + group.endRecord;
    const ItemRecord *serial = std::find_if(records, recordsEnd, [](const ItemRecord &record) {
        return record.kind == ItemRecord::Serial;
    });
    if (serial != recordsEnd && serial->value == 0)
        serial = recordsEnd;
    TKX_BarNode *bar = layer->Bars().AddBarMadeApart(std::move(group.bar), serial != recordsEnd ? serial->value : 0);
    group.fresh.Swap(*bar);
    bar->SetRow(group.row);
    group.fresh.Swap(*bar);
    PendingSlotOf(*bar) = group.pending;
    m_pendingBar = nullptr;
    m_pendingOfBar = nullptr;
    for (const ItemRecord *record = records; record != recordsEnd; ++record) {
        if (record != serial)
            ReplayRecord(group, *bar, *record, lines);
        else if (bar->Serial() != record->value) // the serial's text is looked up only then
            NoteSerial(*bar, record->value, SerialText(group, *record, lines));
    }
    for (const auto &[kind, ref] : group.refs)
        (kind == 0 ? m_counterpartRows : kind == 1 ? m_siGeParents : m_unterlageParents).push_back(ref);
    m_bar = bar;
    group.added = bar;
    ++m_barsReadApart;
    return true;
}

QStringView TKX_PlanFile::SerialText(const ItemGroup &group, const ItemRecord &record, const Lines &lines)
{
    return SplitAtEquals(lines[group.first + std::size_t(record.number)]).value;
}

void TKX_PlanFile::ReplayRecord(const ItemGroup &group, TKX_BarNode &bar, const ItemRecord &record,
                                const Lines &lines)
{
    switch (record.kind) {
    case ItemRecord::Frame:
        // A worker records a date outside the frame only where the document does not ask about
        // it: the bar stays.
        CheckFrame(bar, record.value, record.flag, record.number, false);
        break;
    case ItemRecord::NextStart:
        bar.GetLayer()->NextStart = record.value;
        break;
    case ItemRecord::RowHeight:
        bar.GetLayer()->GetRow(group.row)->SetHeight(record.number);
        break;
    case ItemRecord::Serial:
        ReadSerial(bar, record.value, SerialText(group, record, lines));
        break;
    case ItemRecord::Parent:
        if (record.flag)
            bar.ParentBar = nullptr;
        else
            TakeParent(bar, MainBarOf(group.layer, record.number), group.keyedAfterParent);
        break;
    case ItemRecord::FoldRow:
        FoldRowOf(bar);
        break;
    case ItemRecord::ActualDate:
        ReadActualDate(bar, record.flag, record.number != 0, record.value);
        break;
    }
}

void TKX_PlanFile::TakeParent(TKX_BarNode &bar, TKX_BarNode *parent, quint8 keyedAfter)
{
    if (parent && parent != &bar) {
        bar.ParentBar = parent;
        if (!(keyedAfter & ItemGroup::kLevel))
            bar.Level = quint8(std::min(parent->GetNestingLevel() + 1, 255));
        if (!(keyedAfter & ItemGroup::kExpand))
            bar.Expand = true;
        if (!(keyedAfter & ItemGroup::kHide))
            bar.Hide = false;
        parent->Visible = true;
        // The pieces of an interrupted bar are bars of its row, each with a section of its own.
        if (parent->Kind == bkTimeSpace)
            parent->Segments().ListBar(&bar);
    } else if (!bar.ParentBar && !(keyedAfter & ItemGroup::kLevel)) {
        bar.Level = 0;
    }
}

void TKX_PlanFile::RecordApart(ItemRecord record)
{
    m_records->push_back(record);
}

bool TKX_PlanFile::NeedsReadingThread(const TKX_CalendarField &field, QStringView value) const
{
    // A formatted value of a column that sets the bar's dates or numbers is turned into plain
    // text through Qt's text document, which stays on the reading thread.
    if (!SetsBarData(field.GetFieldType()))
        return false;
    const QStringView trimmed = value.trimmed();
    return field.DataType() == 6 || field.GetDataType() == 6 || NeedsDecoding(trimmed) ||
           IsFormattedValue(trimmed);
}

void TKX_PlanFile::CloseGroupApart()
{
    if (!m_group)
        return;
    if (TKX_BarNode *bar = m_group->bar.get()) {
        const auto it = m_pendingElsewhere.find(bar);
        if (it != m_pendingElsewhere.end()) {
            m_group->pending = *it;
            m_pendingElsewhere.erase(it);
        }
        // Its values are brought up to date here instead of on the reading thread.
        if (!m_group->fallback)
            TKX_ValueServices::UpdateBarFieldTextsApart(*bar, m_textFormats);
    }
    m_pendingBar = nullptr;
    m_pendingOfBar = nullptr;
    for (const RowRef &ref : m_counterpartRows)
        m_group->refs.emplace_back(0, ref);
    for (const RowRef &ref : m_siGeParents)
        m_group->refs.emplace_back(1, ref);
    for (const RowRef &ref : m_unterlageParents)
        m_group->refs.emplace_back(2, ref);
    m_counterpartRows.clear();
    m_siGeParents.clear();
    m_unterlageParents.clear();
    m_group->endRecord = m_records->size();
    m_group = nullptr;
    m_bar = nullptr;
    m_sideBar = nullptr;
    m_section = Section::None;
}

void TKX_PlanFile::ReadItemsApart(LineSpans lines, std::size_t first, std::vector<ItemGroup> &groups,
                                  std::vector<ItemRecord> &records)
{
    m_records = &records;
    // The groups are made in the order of the file; the last bar section's group may take the
    // bar-text section of its bar that follows it (after its note sections, which the reading
    // thread reads: a note takes its serial from the clock).
    int lastItem = -1;
    std::size_t index = first;
    for (const std::span<const QStringView> span : lines) {
        for (const QStringView line : span) {
            const std::size_t at = index++;
            if (line.startsWith(QLatin1Char('['))) {
                if (m_group)
                    m_group->end = at;
                CloseGroupApart();
                const HeaderKind kind = HeaderKindOf(line, m_sectionName);
                if (kind == HeaderKind::Item) {
                    lastItem = int(groups.size());
                    m_group = &groups.emplace_back();
                    m_group->row = SectionNumber(0, m_sectionName);
                    m_group->layer = std::max(0, SectionNumber(1, m_sectionName));
                    m_itemRow = m_group->row;
                    m_itemLayer = m_group->layer;
                    m_section = Section::Item;
                } else if (kind == HeaderKind::BarText && lastItem >= 0) {
                    // The bar SideSectionBar finds for the section is the owner's bar.
                    int layerIndex = SectionNumber(1, m_sectionName);
                    if (layerIndex < 0 || layerIndex >= m_document.Layers().Count())
                        layerIndex = 0;
                    const ItemGroup &owner = groups[size_t(lastItem)];
                    if (layerIndex == owner.layer && SectionNumber(0, m_sectionName) == owner.row) {
                        TKX_BarNode *target = owner.bar.get();
                        const bool fallback = owner.fallback;
                        m_group = &groups.emplace_back();
                        m_group->ownerIndex = lastItem;
                        m_group->fallback = fallback;
                        m_sideBar = target;
                        m_section = Section::BarText;
                    }
                    lastItem = -1;
                } else if (kind != HeaderKind::Note) {
                    lastItem = -1;
                }
                if (m_group) {
                    m_group->firstRecord = records.size();
                    m_group->first = at;
                    m_group->headerBytes = line.size() + 2;
                    m_group->bytes = m_group->headerBytes;
                }
                continue;
            }
            if (!m_group)
                continue;
            m_group->bytes += line.size() + 2;
            if (m_group->fallback || line.trimmed().isEmpty())
                continue;
            const auto [key, value] = SplitAtEquals(line);
            m_apartLine = at;
            if (m_section == Section::Item)
                ReadItemKey(key, value);
            else if (m_sideBar)
                m_sideBar->BarTexts().ReadKey(key, value);
        }
    }
    if (m_group)
        m_group->end = index;
    CloseGroupApart();
}
