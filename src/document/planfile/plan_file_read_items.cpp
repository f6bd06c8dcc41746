#include "document/planfile/plan_file.h"
#include "document/planfile/plan_file_reading.h"

// [Layer<n>], [CalRow<row>_<layer>] and [Item<row>_<layer>]: layers, rows, bars and their
// column values.

using namespace PlanFileReading;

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

