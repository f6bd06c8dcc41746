#include "document/planfile/plan_clipboard.h"

#include "document/timespace/time_space_list.h"

#include "calendar/day_list.h"
#include "document/bars/bar_node.h"
#include "document/bars/bar_node_items.h"
#include "document/core/move_request.h"
#include "document/plan/bar_document.h"
#include "document/plan/calendar_layer.h"
#include "document/plan/calendar_layer_items.h"
#include "document/plan/calendar_row.h"
#include "document/plan/month_bounds.h"
#include "document/planfile/plan_bytes.h"
#include "document/planfile/plan_file_reader.h"
#include "document/planfile/plan_file_writer.h"
#include "document/plan/plan_header.h"
#include "document/scheduling/link_node.h"
#include "document/scheduling/link_scheduler.h"
#include "foundation/conversion_helpers.h"
#include "foundation/date_helpers.h"
#include "foundation/file_lookup.h"
#include "foundation/number_format.h"
#include "foundation/path_macros.h"
#include "foundation/prompt.h"
#include "foundation/text_codec.h"
#include "platform/clipboard_port.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_set>

namespace
{

const char *const kWrongFormat = "Falsches Clipboard Dateiformat !!!";
const char *const kClipboardSaveFailed = "Fehler beim Speichern der Datei %1 !\r\n%2";
const char *const kAskProfile = "Plan-Profil der Zwischenablage-Daten ist unterschiedlichdes aktuellen Plan Profils "
                                "!\r\n\r\nWenn Sie die Daten trotzdem einfügen kann es zu Datenverlust kommen "
                                "!\r\nDaten einfügen ?";

// A paste never reaches beyond this many rows below its target row (a damaged file could name
// any row).
constexpr int kMaxPasteSpan = 100000;
constexpr int kMaxRow = 1000000;
// Nor does it widen the project frame by more than a hundred years.
constexpr double kMaxFrameWidening = 36525;

// "[Item12_0]" and its side sections "[NOTIZ12_0]", "[BARTEXT12_0]", "[CalRow12_0]".
struct RowSection {
    QString name; // upper case
    int row = 0;
    int layer = 0;
    QString rest; // after the layer number
};

std::optional<RowSection> ParseRowSection(const QString &line)
{
    static const QRegularExpression pattern(QStringLiteral("^\\[([A-Za-z]+)(\\d{1,9})_(\\d{1,9})([^\\]]*)\\]\\s*$"));
    const QRegularExpressionMatch match = pattern.match(line);
    if (!match.hasMatch())
        return std::nullopt;
    return RowSection{match.captured(1).toUpper(), match.captured(2).toInt(), match.captured(3).toInt(),
                      match.captured(4)};
}

bool IsBarSection(const QString &name)
{
    return name == QLatin1String("ITEM") || name == QLatin1String("NOTIZ") || name == QLatin1String("BARTEXT");
}

// One record of the link table: its keys without their number, in file order.
struct LinkRecord {
    std::vector<std::pair<QString, QString>> keys;
    QString Value(const char *name) const
    {
        for (const auto &[key, value] : keys)
            if (key.compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
                return value;
        return QString();
    }
    void Set(const char *name, const QString &newValue)
    {
        for (auto &[key, value] : keys)
            if (key.compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
                value = newValue;
    }
};

// The link records of the lines from..to (exclusive) of a [LinkTabelle] section, grouped by the
// number after each key.
std::vector<LinkRecord> ParseLinkRecords(const QStringList &lines, int from, int to)
{
    static const QRegularExpression pattern(QStringLiteral("^\\s*([A-Za-z]+)(\\d{1,9})\\s*=(.*)$"));
    std::vector<LinkRecord> records;
    QHash<QString, size_t> byNumber;
    for (int i = from; i < to; ++i) {
        const QRegularExpressionMatch match = pattern.match(lines[i]);
        if (!match.hasMatch())
            continue;
        const QString number = match.captured(2);
        auto it = byNumber.find(number);
        if (it == byNumber.end()) {
            it = byNumber.insert(number, records.size());
            records.emplace_back();
        }
        records[*it].keys.emplace_back(match.captured(1), match.captured(3));
    }
    return records;
}

// The records as the link table writes them, numbered from 0 without gaps.
void WriteLinkRecords(QStringList &out, const std::vector<LinkRecord> &records)
{
    if (records.empty())
        return;
    out << QStringLiteral("[LinkTabelle]");
    for (size_t n = 0; n < records.size(); ++n)
        for (const auto &[key, value] : records[n].keys)
            out << key + QString::number(n) + QLatin1Char('=') + value;
    out << QString();
}

// The record of a link as the link table writes it, in the layer given.
LinkRecord LinkRecordOf(const TKX_LinkNode &link, int layerIndex)
{
    const auto number = [](int value) { return QString::number(value); };
    LinkRecord record;
    record.keys = {{QStringLiteral("LinkVon"), number(link.FromBar->Row)},
                   {QStringLiteral("LinkNach"), number(link.ToBar->Row)},
                   {QStringLiteral("LinkWert"), number(link.WaitTime)},
                   {QStringLiteral("BarConTypeFrom"), number(link.BarConTypeFrom)},
                   {QStringLiteral("BarConTypeTo"), number(link.BarConTypeTo)},
                   {QStringLiteral("BarConValueFrom"), number(link.BarConValueFrom)},
                   {QStringLiteral("BarConValueTo"), number(link.BarConValueTo)},
                   {QStringLiteral("LINKDAUERTYPE"), number(int(link.DurationType))},
                   {QStringLiteral("LinkLayer"), number(layerIndex)},
                   {QStringLiteral("LinkColor"), number(int(link.Color))},
                   {QStringLiteral("LinkTyp"), number(LinkTypeToFileCode(int(link.LinkType)))}};
    return record;
}

// Keys of a bar section that name another bar by its row.
bool IsRowReference(const QString &key)
{
    return key.compare(QLatin1String("SammelBalken"), Qt::CaseInsensitive) == 0 ||
           key.compare(QLatin1String("BalkenSIGEParent"), Qt::CaseInsensitive) == 0 ||
           key.compare(QLatin1String("BalkenULParent"), Qt::CaseInsensitive) == 0;
}

bool IsCounterpartKey(const QString &key)
{
    return key.startsWith(QLatin1String("BalkenKinder"), Qt::CaseInsensitive);
}

// The end of the section that begins at line index start (the next header or the end).
int SectionEnd(const QStringList &lines, int start)
{
    int end = start + 1;
    while (end < lines.size() && !lines[end].startsWith(QLatin1Char('[')))
        ++end;
    return end;
}

// The lines of a bar section with its row references mapped (dropped when the row is not in
// the map); counterparts on other layers are not carried along. A parent row that the paste's
// offset would shift above the first row is named as stored.
void AppendBarSection(QStringList &out, const QStringList &lines, int from, int to,
                      const QHash<int, int> &rowMap, int offset)
{
    for (int i = from; i < to; ++i) {
        const QString &line = lines[i];
        const QString key = TKX_PlanHeader::KeyOfLine(line).trimmed();
        if (IsCounterpartKey(key))
            continue;
        if (IsRowReference(key)) {
            bool ok = false;
            const int row = TKX_PlanHeader::ValueOfLine(line).trimmed().toInt(&ok);
            if (!ok)
                continue;
            if (rowMap.contains(row))
                out << key + QLatin1Char('=') + QString::number(rowMap.value(row));
            else if (row + qint64(offset) < 1 &&
                     key.compare(QLatin1String("SammelBalken"), Qt::CaseInsensitive) == 0)
                out << line;
            continue;
        }
        out << line;
    }
}

} // namespace

// ---- names ---------------------------------------------------------------------------------------

QString TKX_PlanClipboard::FreeClipboardFileName(const QString &folder, const QString &name)
{
    QString base = folder;
    if (!base.isEmpty() && !base.endsWith(QLatin1Char('/')) && !base.endsWith(QLatin1Char('\\')))
        base += QLatin1Char('/');
    for (int n = 0;; ++n) {
        const QString candidate = base + QString::number(n) + name;
        if (!QFileInfo::exists(candidate))
            return candidate;
    }
}

QString TKX_PlanClipboard::GetFreeClipboardFileName() const
{
    const QString folder =
        m_document.ClipboardFolder.isEmpty() ? ExpandPathMacros(QStringLiteral("%TEMP%")) : m_document.ClipboardFolder;
    return FreeClipboardFileName(folder, m_document.ClipboardFileName);
}

// ---- copy ----------------------------------------------------------------------------------------

QStringList TKX_PlanClipboard::ClipboardLines(const std::vector<TKX_BarNode *> &bars)
{
    TKX_BarDocument &d = m_document;
    const TKX_CalendarLayer *active = d.GetActiveLayer();
    const int activeIndex = active ? active->Index() : 0;
    const TKX_DayList *days = d.DayList();
    TDateTime start = days && !days->IsEmpty() ? days->GetEndDateTime() : 999999.99;
    TDateTime end = days && !days->IsEmpty() ? days->GetStartDateTime() : 0;
    QHash<int, int> rows; // copied rows, mapped onto themselves
    for (const TKX_BarNode *bar : bars) {
        if (!bar || bar->GetLayer() != active)
            continue;
        rows.insert(bar->Row, bar->Row);
        if (bar->Kind != bkUndated) {
            if (bar->StartDate > 0)
                start = std::min(start, bar->StartDate);
            end = std::max(end, bar->EndDate);
        }
    }

    QStringList out;
    out << QStringLiteral("[System]") << QStringLiteral("Type=") + QLatin1String(kClipboardType)
        << QStringLiteral("Version=3.0") << QStringLiteral("Computer=") + d.ComputerName
        << QStringLiteral("Profil=") + StoredFileName(d.ProfileFile) << QStringLiteral("Quelle=") + d.FileName()
        << QStringLiteral("ProjStart=") + FloatToStr(start) << QStringLiteral("ProjEnde=") + FloatToStr(end)
        << QString();

    // The sections of the copied rows as the plan file writes them, row by row: the cost follows
    // the rows copied, not the plan.
    std::vector<int> rowList(rows.keyBegin(), rows.keyEnd());
    std::sort(rowList.begin(), rowList.end());
    QStringList sections;
    for (const int row : rowList) {
        sections.clear();
        AppendRowSections(sections, *active, row);
        for (int i = 0; i < sections.size();) {
            const int endOfSection = SectionEnd(sections, i);
            if (const auto section = ParseRowSection(sections[i].trimmed())) {
                if (IsBarSection(section->name)) {
                    out << sections[i];
                    AppendBarSection(out, sections, i + 1, endOfSection, rows, 0);
                } else if (section->name == QLatin1String("CALROW")) {
                    out << sections.mid(i, endOfSection - i);
                }
            }
            i = endOfSection;
        }
    }

    // The links of the active layer between copied rows, as the link table writes them.
    std::vector<LinkRecord> links;
    for (const int row : rowList) {
        const TKX_CalendarRow *rowObject = active->GetRow(row);
        if (!rowObject)
            continue;
        for (const TKX_BarNode *bar : rowObject->Bars())
            for (const TKX_LinkNode *link : bar->OutLinks)
                if (link->FromBar && link->ToBar && rows.contains(link->ToBar->Row))
                    links.push_back(LinkRecordOf(*link, activeIndex));
    }
    WriteLinkRecords(out, links);
    // In a time-space plan the copied bars take their way with them (not the project's route).
    if (d.GetPlanType() == kTimeSpacePlanType) {
        const std::vector<const TKX_BarNode *> copied(bars.begin(), bars.end());
        d.TimeSpaceItems().WriteSection(out, &copied);
    }
    return out;
}

void TKX_PlanClipboard::AppendRowSections(QStringList &lines, const TKX_CalendarLayer &layer, int row) const
{
    const TKX_CalendarRow *rowObject = layer.GetRow(row);
    if (!rowObject)
        return;
    const TKX_PlanFileWriter writer(m_document);
    const int layerIndex = layer.Index();
    // The writer's own sections, as the plan file has them.
    TKX_PlanBytes out(4096);
    if (rowObject->OwnSettings())
        writer.WriteRowSection(out, *rowObject, layerIndex);
    TKX_BarNode *main = rowObject->GetMainBar();
    if (layer.Category != latSollIstLayer && main) {
        const auto write = [&](TKX_BarNode &bar) {
            writer.WriteItemSection(out, bar, row, layerIndex);
            writer.WriteBarSideSections(out, bar, row, layerIndex);
        };
        write(*main);
        // A time-space row holds one section per bar, any other row its main bar alone.
        if (main->Kind == bkTimeSpace)
            for (TKX_BarNode *bar : rowObject->Bars())
                if (bar != main)
                    write(*bar);
    }
    lines += SplitTextLines(DecodeWindows1252(out.Take()));
}

bool TKX_PlanClipboard::CopyToClipboardFile(const QString &fileName, const std::vector<TKX_BarNode *> &bars)
{
    QString error;
    if (!WriteTextFileLines(fileName, ClipboardLines(bars), &error)) {
        CurrentPrompt().Tell(pkWarning, QString::fromUtf8(kClipboardSaveFailed).arg(fileName, error));
        return false;
    }
    m_document.NoteClipboardFile(fileName);
    return true;
}

// ---- paste ---------------------------------------------------------------------------------------

bool TKX_PlanClipboard::PasteClipboardFile(const QString &fileName, int row, std::vector<TKX_BarNode *> &list)
{
    const auto lines = ReadTextFileLines(fileName);
    if (!lines)
        return false;
    return PasteLines(*lines, row, list);
}

bool TKX_PlanClipboard::PasteLines(const QStringList &lines, int row, std::vector<TKX_BarNode *> &list)
{
    TKX_BarDocument &d = m_document;
    TKX_CalendarLayer *active = d.GetActiveLayer();
    if (!active || row < 1 || row > kMaxRow)
        return false;

    // [System] first, naming a clipboard file of version 3.0.
    int first = 0;
    while (first < lines.size() && lines[first].trimmed().isEmpty())
        ++first;
    QString type, version, profile;
    // NaN while the clipboard gives no (plausible) date: plain numbers rather than optionals,
    // which GCC's optimiser took for used uninitialised.
    constexpr TDateTime kNoDate = std::numeric_limits<TDateTime>::quiet_NaN();
    TDateTime copiedStart = kNoDate, copiedEnd = kNoDate;
    if (first < lines.size() && lines[first].trimmed().compare(QLatin1String("[System]"), Qt::CaseInsensitive) == 0) {
        for (int i = first + 1; i < lines.size() && !lines[i].startsWith(QLatin1Char('[')); ++i) {
            const QString key = TKX_PlanHeader::KeyOfLine(lines[i]).trimmed().toUpper();
            const QString value = TKX_PlanHeader::ValueOfLine(lines[i]).trimmed();
            if (key == QLatin1String("TYPE"))
                type = value;
            else if (key == QLatin1String("VERSION"))
                version = value;
            else if (key == QLatin1String("PROFIL"))
                profile = value;
            else if (key == QLatin1String("PROJSTART") && !value.isEmpty())
                copiedStart = StrToFloatSafe(value);
            else if (key == QLatin1String("PROJENDE") && !value.isEmpty())
                copiedEnd = StrToFloatSafe(value);
        }
    }
    if (type.compare(QLatin1String(kClipboardType), Qt::CaseInsensitive) != 0 || version != QLatin1String("3.0")) {
        CurrentPrompt().Tell(pkInformation, QString::fromUtf8(kWrongFormat));
        return false;
    }

    // First pass: where each bar section's row goes. The first fixes the offset.
    QHash<int, int> rowMap;
    std::vector<int> newRows;
    int offset = 0;
    bool offsetSet = false;
    // Bar sections of the file (a time-space row has one per bar).
    int barSections = 0;
    for (const QString &line : lines) {
        if (!line.startsWith(QLatin1Char('[')))
            continue;
        const auto section = ParseRowSection(line.trimmed());
        if (!section || section->name != QLatin1String("ITEM"))
            continue;
        if (rowMap.contains(section->row)) {
            ++barSections;
            continue;
        }
        if (!offsetSet) {
            offset = row - section->row;
            offsetSet = true;
        }
        const int newRow = section->row + offset;
        if (newRow < 1 || newRow < row - kMaxPasteSpan || newRow > row + kMaxPasteSpan || newRow > kMaxRow)
            continue;
        rowMap.insert(section->row, newRow);
        newRows.push_back(newRow);
        ++barSections;
    }
    if (newRows.empty())
        return false;

    // The plan's profile and frame: the user may stop the paste before anything changed.
    if (profile.compare(StoredFileName(d.ProfileFile), Qt::CaseInsensitive) != 0 &&
        CurrentPrompt().Ask(pkWarning, QString::fromUtf8(kAskProfile), pbYes | pbNo, prYes) != prYes)
        return false;
    const TKX_DayList *days = d.DayList();
    TDateTime frameStart = d.ProjectStart() > 0 ? d.ProjectStart() : (days ? days->GetStartDateTime() : 0);
    TDateTime frameEnd = d.ProjectEnd() > 0 ? d.ProjectEnd() : (days ? days->GetEndDateTime() : 0);
    // A copied range far outside the frame is taken for damage, not for a frame to build.
    const auto plausible = [&](TDateTime date) {
        return std::isfinite(date) && date > frameStart - kMaxFrameWidening && date < frameEnd + kMaxFrameWidening;
    };
    if (!plausible(copiedStart))
        copiedStart = kNoDate;
    if (!plausible(copiedEnd))
        copiedEnd = kNoDate;
    bool frameChanged = false;
    if (std::isfinite(copiedStart) && copiedStart > 0 && frameStart > 0 &&
        std::floor(copiedStart) < std::floor(frameStart)) {
        if (CurrentPrompt().Ask(pkConfirmation, QString::fromUtf8(kAskFrameStart), pbYes | pbNo,
                                prYes) != prYes)
            return false;
        frameStart = FirstDayOfMonth(copiedStart);
        frameChanged = true;
    }
    if (std::isfinite(copiedEnd) && frameEnd > 0 && std::floor(copiedEnd) > std::floor(frameEnd)) {
        if (CurrentPrompt().Ask(pkConfirmation, QString::fromUtf8(kAskFrameEnd), pbYes | pbNo,
                                prYes) != prYes)
            return false;
        frameEnd = LastDayOfMonth(copiedEnd);
        frameChanged = true;
    }
    if (frameChanged) {
        d.SetProjectStart(frameStart);
        d.SetProjectEnd(frameEnd);
        d.BuildDayList(frameStart, frameEnd);
    }

    // Two empty rows at the end of the plan for every bar section pasted: the rows that the
    // block below pushes down always find rows to go to, and the plan keeps room below the
    // pasted rows as it had before.
    d.SetRowCount(d.RowCount() + 2 * barSections);
    // Empty rows for the block of the new rows, in every layer.
    const int top = *std::min_element(newRows.begin(), newRows.end());
    const int bottom = *std::max_element(newRows.begin(), newRows.end());
    if (top <= d.RowCount()) {
        d.ClearRowSelections();
        active->SelectRow(top);
        for (const auto &layer : d.Layers())
            if (layer.get() != active)
                layer->CopyRowSelection(*active);
        d.InsertEmptyRows(top - 1, bottom - 1);
        d.ClearRowSelections();
    }
    if (bottom > d.RowCount())
        d.SetRowCount(bottom);

    // Second pass: the bar sections under their new rows in the active layer, and the links
    // among them. Row sections and other sections are not taken.
    const QString activeIndex = QString::number(active->Index());
    QStringList pasted;
    for (int i = 0; i < lines.size();) {
        const int end = SectionEnd(lines, i);
        if (const auto section = ParseRowSection(lines[i].trimmed())) {
            if (IsBarSection(section->name) && rowMap.contains(section->row)) {
                pasted << QStringLiteral("[%1%2_%3%4]")
                              .arg(section->name, QString::number(rowMap.value(section->row)), activeIndex, section->rest);
                AppendBarSection(pasted, lines, i + 1, end, rowMap, offset);
            }
        } else if (lines[i].trimmed().compare(QLatin1String("[LinkTabelle]"), Qt::CaseInsensitive) == 0) {
            std::vector<LinkRecord> kept;
            for (LinkRecord &record : ParseLinkRecords(lines, i + 1, end)) {
                bool fromOk = false, toOk = false;
                const int from = record.Value("LinkVon").trimmed().toInt(&fromOk);
                const int to = record.Value("LinkNach").trimmed().toInt(&toOk);
                if (!fromOk || !toOk || !rowMap.contains(from) || !rowMap.contains(to))
                    continue;
                record.Set("LinkVon", QString::number(rowMap.value(from)));
                record.Set("LinkNach", QString::number(rowMap.value(to)));
                record.Set("LinkLayer", activeIndex);
                kept.push_back(std::move(record));
            }
            WriteLinkRecords(pasted, kept);
        } else if (lines[i].trimmed().compare(QLatin1String("[TimeSpaceItems]"), Qt::CaseInsensitive) == 0 &&
                   d.GetPlanType() == kTimeSpacePlanType) {
            // The items of the pasted bars find them by their copied serials. Another plan
            // has no use for them (and would keep them as foreign content).
            pasted << lines.mid(i, end - i);
        }
        i = end;
    }
    const QString fileVersion = d.FileVersion();
    TKX_PlanFileReader(d).ReadPlan(pasted);
    d.SetFileVersion(fileVersion);

    std::unordered_set<TKX_BarNode *> listed(list.begin(), list.end());
    for (const int newRow : newRows) {
        const TKX_CalendarRow *target = active->GetRow(newRow);
        TKX_BarNode *bar = target ? target->GetMainBar() : nullptr;
        if (bar && listed.insert(bar).second)
            list.push_back(bar);
    }
    // The paste is done: a refusal met while reading it (reported as a loading problem) ends here.
    d.LinkScheduler().ClearRefusal();
    d.DocumentChanged();
    return true;
}

// ---- the commands --------------------------------------------------------------------------------

void TKX_PlanClipboard::CollectSelected(std::vector<TKX_BarNode *> &bars) const
{
    bars.clear();
    const TKX_CalendarLayer *active = m_document.GetActiveLayer();
    if (!active)
        return;
    std::unordered_set<TKX_BarNode *> taken;
    std::vector<TKX_BarNode *> children;
    for (int r = 1; r <= active->GetRowCount(); ++r) {
        const TKX_CalendarRow *row = active->GetRow(r);
        if (!row)
            continue;
        for (TKX_BarNode *bar : row->Bars()) {
            if (!bar->Selected || !taken.insert(bar).second)
                continue;
            bars.push_back(bar);
            if (bar->Kind == bkGroup || bar->Kind == bkMulti) {
                children.clear();
                active->GetChildBars(bar, children, 1);
                for (TKX_BarNode *child : children)
                    if (taken.insert(child).second)
                        bars.push_back(child);
            }
        }
    }
}

bool TKX_PlanClipboard::CopySelectedToClipboard()
{
    std::vector<TKX_BarNode *> bars;
    CollectSelected(bars);
    if (bars.empty())
        return false;
    const QString fileName = GetFreeClipboardFileName();
    if (!CopyToClipboardFile(fileName, bars))
        return false;
    return CurrentClipboard().SetBarFilePath(fileName);
}

bool TKX_PlanClipboard::CutSelectedToClipboard()
{
    std::vector<TKX_BarNode *> bars;
    CollectSelected(bars);
    // The bars go only once their copy is safe in the file and on the clipboard.
    if (bars.empty() || !CopySelectedToClipboard())
        return false;
    TKX_CalendarLayer *active = m_document.GetActiveLayer();
    for (auto it = bars.rbegin(); it != bars.rend(); ++it)
        active->Bars().DeleteBar(*it);
    m_document.DocumentChanged();
    return true;
}

bool TKX_PlanClipboard::PasteFromClipboard(int row, std::vector<TKX_BarNode *> &list)
{
    const auto path = CurrentClipboard().BarFilePath();
    if (!path || !QFileInfo(*path).isFile())
        return false;
    return PasteClipboardFile(*path, row, list);
}

bool TKX_PlanClipboard::DuplicateSelectedBars(int rowOffset, int days, std::vector<TKX_BarNode *> &list)
{
    std::vector<TKX_BarNode *> bars;
    CollectSelected(bars);
    list.clear();
    if (bars.empty())
        return false;
    const int targetRow = bars.front()->Row + rowOffset;
    const QString fileName = GetFreeClipboardFileName();
    if (!CopyToClipboardFile(fileName, bars))
        return false;
    const bool pasted = PasteClipboardFile(fileName, targetRow, list);
    QFile::remove(fileName); // never on the clipboard: nobody else reads it
    if (!pasted)
        return false;
    if (days != 0) {
        // Every target from the start the bar was pasted with (moving one may push another).
        std::vector<std::pair<TKX_BarNode *, TDateTime>> targets;
        for (TKX_BarNode *bar : list)
            if (!bar->ParentBar && bar->Kind != bkUndated && bar->StartDate > 0)
                targets.emplace_back(bar, bar->StartDate + days);
        for (const auto &[bar, date] : targets) {
            TKX_MoveRequest request;
            request.Date = date;
            request.Direction = days > 0 ? TKX_MoveDirection::Later : TKX_MoveDirection::Earlier;
            bar->MoveWithSuccessors(request);
        }
        m_document.DocumentChanged();
    }
    return true;
}
