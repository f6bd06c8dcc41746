#pragma once

// What the parts of the plan reader share: the line helpers, the section kinds and the records
// that workers hand to the reading thread. Private to the reader's files.

#include "document/planfile/plan_file_reader.h"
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

namespace PlanFileReading
{

// More rows than any plan has: a damaged row count must not allocate without bound.
inline constexpr int kMaxRows = 1000000;

// The key (trimmed) and the value of a line, as views into it; a line without "=" has neither.
struct KeyAndValue {
    QStringView key;
    QStringView value;
};

inline KeyAndValue SplitAtEquals(QStringView line)
{
    const qsizetype equals = line.indexOf(QLatin1Char('='));
    if (equals < 0)
        return {};
    return {line.first(equals).trimmed(), line.sliced(equals + 1)};
}

inline int Int(QStringView value, int def = 0)
{
    return StrToIntSafe(value, def);
}

// Booleans: "0", empty and non-numeric values are false unless the key says otherwise.
inline bool Bool(QStringView value, bool emptyValue = false)
{
    if (value.trimmed().isEmpty())
        return emptyValue;
    return Int(value, 0) != 0;
}

// A day number as written (DT keys), rounded to the millisecond; 0 for no number.
inline TDateTime DayNumber(QStringView value)
{
    return RoundToMillisecond(StrToFloatSafe(value.trimmed()));
}

inline bool IsEmptyOrZero(QStringView value)
{
    const QStringView trimmed = value.trimmed();
    return trimmed.isEmpty() || trimmed == u"0";
}

// Enumerations stored as their ordinal: an unknown code reads as the first member.
inline int Code(QStringView value, int highest)
{
    const int code = Int(value, 0);
    return code >= 0 && code <= highest ? code : 0;
}

inline TKX_DurationType DurationTypeCode(QStringView value)
{
    const int code = Int(value, 0);
    for (const TKX_DurationType type : {TKX_DurationType::CalendarDays, TKX_DurationType::ActualWorkingDays})
        if (code == int(type))
            return type;
    return TKX_DurationType::WorkingDays;
}

inline bool StartsWith(const QString &text, const char *prefix)
{
    return text.startsWith(QLatin1String(prefix), Qt::CaseInsensitive);
}

inline bool IsOldVersion(const QString &version)
{
    return version == QLatin1String("1.0") || version == QLatin1String("2.0");
}

// The working time of a plan's day that neither the plan nor its calendar gives: 8:00 to 12:00
// and 13:00 to 18:00.
inline QString UsualWorkingTimes()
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
inline QString PathInFolder(QString folder, const QString &name)
{
    while (folder.endsWith(QLatin1Char('/')) || folder.endsWith(QLatin1Char('\\')))
        folder.chop(1);
    return QDir::toNativeSeparators(folder + QLatin1Char('/') + name);
}

inline qint64 RowKey(int layer, int row)
{
    return (qint64(layer) << 32) | quint32(row);
}

// Positions of the bar texts of version 1.0/2.0 bar sections: 0 in, 1 left, 2 right; this
// program writes above and below as 4 and 5. Any other value is the position none.
inline int PositionOfOldCode(int code)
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

} // namespace PlanFileReading

namespace PlanFileReading
{

enum class HeaderKind { Other, Item, Note, BarText };

// The kind of a section header as StartSection tells them apart.
inline HeaderKind HeaderKindOf(QStringView line, QString &upper)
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
inline std::optional<HeaderKind> HeaderKindOfHead(std::uint64_t head)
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

} // namespace PlanFileReading

namespace PlanFileReading
{

// What a worker's bar section did to the document, done by the reading thread when it adds
// the bar.
struct ItemRecord {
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
struct ItemGroup {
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

} // namespace PlanFileReading

namespace PlanFileReading
{

// What reading a column value as the line holds it changes: nothing; only every "|" of
// formatted text into a line break; or more (the font name "MS Sans Serif" in any case as Qt
// folds it, which reads as "Arial"). A plain text keeps its "|" as read: it shows as a line
// break and is written back as it stands.
enum class ValueDecoding { None, LineBreaks, Full };

inline ValueDecoding DecodingOf(QStringView value)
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
inline bool NeedsDecoding(QStringView value)
{
    return DecodingOf(value) != ValueDecoding::None;
}

// Whether a column of the link kind sets more of the bar than its value when read: columns of no
// kind (0), of kind 12 and the activity text do not.
inline bool SetsBarData(int linkKind)
{
    return linkKind != 0 && linkKind != 12 && linkKind != blkActivity;
}

// Formatted text is what begins with the RTF start; a text that only holds the letters "rtf"
// ("Ortfeuerwehr") is plain text.
inline bool IsFormattedValue(QStringView value)
{
    return value.trimmed().startsWith(u"{\\rtf", Qt::CaseInsensitive);
}

// A column's text read as tolerantly as ever (0 for an empty text); none for a text the strict
// reading refuses. The tolerant reading gives 0 for such a text as well as for a real 0, so
// only a 0 is asked of the strict one.
template <typename Strict>
inline std::optional<double> CheckedColumnValue(const QString &text, double tolerant, Strict accepted)
{
    if (tolerant == 0 && !text.isEmpty() && !accepted())
        return std::nullopt;
    return tolerant;
}

// A number of a cost column or the done percent; none for a text that is no number, not even
// one written under another locale.
inline std::optional<double> ColumnNumber(const QString &text)
{
    return CheckedColumnValue(text, StrToFloatSafe(text), [&text] { return StrToFloatFixDecimal(text).has_value(); });
}

// A time of day of a start or end time column; none for a text that is no time.
inline std::optional<TDateTime> ColumnTime(const QString &text)
{
    return CheckedColumnValue(text, StrToTimeSafe(text), [&text] { return TryStrToTime(text).has_value(); });
}

} // namespace PlanFileReading

namespace PlanFileReading
{

// A link record as its lines give it; the link is made from it in the file's order.
struct LinkRecord {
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

// Reads a line of a link record into it; true when the line ends the record (its LinkTyp).
bool ReadLinkLine(QStringView line, LinkRecord &record);
bool EndsLinkRecord(QStringView line);

// Lines handed to a worker: spans of the line stream's blocks.
using LineSpans = std::span<const std::span<const QStringView>>;

// The link records of the lines, read apart from the document; bytes counts the lines.
void ReadLinkRecords(LineSpans lines, std::vector<LinkRecord> &records, qint64 &bytes);

} // namespace PlanFileReading
