#include "document/planfile/plan_file_reader.h"
#include "document/planfile/plan_item_keys.h"

// [Layer<n>], [CalRow<row>_<layer>] and [Item<row>_<layer>]: layers, rows, bars and their
// column values.

using namespace PlanFileReading;

// ---- [Layer<n>] and [CalRow<row>_<layer>] ------------------------------------------------------

void TKX_PlanFileReader::ReadLayerKey(const QString &section, const QString &key, const QString &value)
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

void TKX_PlanFileReader::ReadRowKey(const QString &section, const QString &key, const QString &value)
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

TKX_BarNode *TKX_PlanFileReader::SideSectionBar(const QString &section) const
{
    // "[NOTIZ12_0]": row 12 of layer 0; a layer that does not exist means layer 0. The section's
    // keys all go to this bar: it is found once, not once per key.
    int layerIndex = SectionNumber(1, section);
    if (layerIndex < 0 || layerIndex >= m_document.Layers().Count())
        layerIndex = 0;
    return MainBarOf(layerIndex, SectionNumber(0, section));
}

void TKX_PlanFileReader::UpdatePlanHeader()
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

TKX_BarNode *TKX_PlanFileReader::MainBarOf(int layerIndex, int row) const
{
    if (layerIndex < 0)
        return nullptr;
    const TKX_CalendarLayer *layer = m_document.Layers().GetItem(layerIndex);
    const TKX_CalendarRow *rowObject = layer ? layer->GetRow(row) : nullptr;
    return rowObject ? rowObject->GetMainBar() : nullptr;
}


bool TKX_PlanFileReader::CheckFrame(TKX_BarNode &bar, TDateTime date, bool start, int row, bool ask, bool freeRefused)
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

void TKX_PlanFileReader::FreeRefusedBar(TKX_BarNode &bar)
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
    for (std::vector<RowRef> *refs : {&m_refs.counterparts, &m_refs.siGeParents, &m_refs.unterlageParents})
        std::erase_if(*refs, [&bar](const RowRef &ref) { return ref.bar == &bar; });
    bar.Collection().DeleteBar(&bar);
    m_bar = nullptr;
    // What the section says further describes the bar refused: without a row it is passed
    // over, and does not make a bar of its remaining keys.
    m_itemRow = 0;
}


void TKX_PlanFileReader::ReadItemKey(QStringView key, QStringView value, const Lines *lines, int *next)
{
    const int row = m_itemRow;
    const int layerIndex = m_itemLayer;
    TKX_CalendarLayer *layer = m_document.Layers().GetItem(layerIndex);
    if (!layer || row < 1 || row > layer->GetRowCount() || layer->Category == latSollIstLayer)
        return;
    TKX_CalendarRow *rowObject = layer->GetRow(row);
    // Keys are compared without regard to case and without an upper-case copy: a plan holds
    // millions of them.
    const TKX_LineKey folded(key);

    if (!m_bar) {
        // The bar of the row: its last bar, unless the row holds a time-space bar, whose
        // sections each begin a bar of their own.
        const TKX_BarNode *main = rowObject->GetMainBar();
        if (rowObject->HasBars() && !(main && main->Kind == bkTimeSpace) && !m_newBarInSection)
            m_bar = rowObject->Bars().back();
    }
    if (!m_bar) {
        if (!CreatesBar(folded, value))
            return;
        m_bar = layer->Bars().AddBar();
        m_bar->SetRow(row);
        StartBar(*m_bar, m_document.ShowBuffer, layer->ColStandardbalken);
    }
    TKX_BarNode &bar = *m_bar;
    PendingOf(bar);
    ItemKey name = ItemKeyOf(folded);
    // Bar texts inside the bar section belong to version 2.0 files only, notes to 1.0 and 2.0.
    if ((name == ItemKey::OldBarText && m_version != QLatin1String("2.0")) ||
        (name == ItemKey::OldNote && !IsOldVersion(m_version)))
        name = ItemKey::Unknown;
    if (name == ItemKey::OldNote && !(lines && next))
        name = ItemKey::Unknown;
    if (name == ItemKey::OldBarText)
        return ReadOldBarText(bar, key.toString().toUpper(), value.toString());
    if (name == ItemKey::OldNote)
        return ReadOldNote(bar, value.toString(), *lines, *next);
    m_keyRow = rowObject;
    BarKeys<TKX_PlanFileReader>::Read(*this, bar, name, key, value, row, layerIndex, layer->ColStandardbalken);
}

// ---- what the bar keys do beyond the bar ---------------------------------------------------------

const TKX_DayList *TKX_PlanFileReader::Days() const
{
    return m_document.DayList();
}

const QString &TKX_PlanFileReader::Currency() const
{
    return m_document.Currency;
}

bool TKX_PlanFileReader::TurnColumnFormatted(TKX_CalendarField &field)
{
    // Workers make their bars from the profile's columns: they are stopped before it changes.
    m_workers.reset();
    field.GetProfileField()->SetDataType(6);
    m_turnedColumns.push_back(field.GetProfileField());
    return true;
}

void TKX_PlanFileReader::FormatValuesAfterTurn()
{
    // A column turns formatted at the first formatted value the file gives: plain values read
    // before it stay plain. A save writes the bars by layer and row, not in the order the file
    // gave them, and reading the save turns the column at its first formatted value in that
    // order: the plain values after it are made formatted text now, as reading the save makes
    // them, so that the first save gives the bytes of the second. A 1.0 or 2.0 plan is no
    // other: it is saved as a 3.0 plan, by layer and row.
    if (m_turnedColumns.empty())
        return;
    using Place = std::pair<int, int>; // layer, row
    for (TKX_ProfilField *column : m_turnedColumns) {
        const auto valueOf = [column](const TKX_BarNode &bar) -> TKX_CalendarField * {
            const TKX_CalendarFieldList &values = bar.FieldValues();
            for (int i = 0; i < values.Count(); ++i)
                if (values.At(i)->GetProfileField() == column)
                    return values.At(i);
            return nullptr;
        };
        std::optional<Place> turn;
        for (const auto &layer : m_document.Layers()) {
            if (layer->Category == latSollIstLayer)
                continue; // not saved
            for (int i = 0; i < layer->Bars().Count(); ++i) {
                const TKX_BarNode *bar = layer->Bars().GetItem(i);
                const TKX_CalendarField *value = valueOf(*bar);
                const Place place{layer->Index(), bar->Row};
                if (value && value->DataType() == 6 && (!turn || place < *turn))
                    turn = place;
            }
        }
        if (!turn)
            continue;
        for (const auto &layer : m_document.Layers())
            for (int i = 0; i < layer->Bars().Count(); ++i) {
                TKX_BarNode *bar = layer->Bars().GetItem(i);
                TKX_CalendarField *value = valueOf(*bar);
                if (!value || value->DataType() == 6 || Place{layer->Index(), bar->Row} <= *turn)
                    continue;
                // The text the save holds, read as reading it takes it.
                const QString stored = value->FileText();
                value->SetDataType(6);
                value->SetStoredValue(stored);
            }
    }
    m_turnedColumns.clear();
}

void TKX_PlanFileReader::RefuseColumnValue(QStringView key, QStringView value)
{
    QString message = QStringLiteral("SPALTE;ROW=") + QString::number(m_itemRow);
    message.append(QLatin1StringView(";ITEM=")).append(key);
    message.append(QLatin1StringView(";VALUE=")).append(value);
    m_document.LoadingErrors().AddError(message, lecColumnValue);
}

void TKX_PlanFileReader::SetCoordinationValue(TKX_BarNode &bar, const QString &text)
{
    bar.SetCoordination(text);
}

void TKX_PlanFileReader::ReadDuration(TKX_BarNode &bar, int days)
{
    // A bar with neither start nor end starts where the layer's bars go on (after its last
    // group), else on the first working day after the project start.
    const TKX_DayList *dayList = m_document.DayList();
    if (bar.StartDate == 0 && bar.EndDate == 0) {
        const TDateTime projectStart = m_document.ProjectStart();
        const TKX_CalendarLayer *layer = bar.GetLayer();
        if (layer && layer->NextStart > 0)
            bar.StartDate = layer->NextStart;
        else if (dayList && !dayList->IsEmpty())
            bar.StartDate =
                dayList->NextWorkingDay(m_document.StartAtWHours, 1, projectStart).value_or(projectStart);
        else
            bar.StartDate = projectStart;
    }
    TakeDuration(dayList, m_document.AutoWorkingStarts, bar, days);
}

void TKX_PlanFileReader::ReadHide(TKX_BarNode &bar, bool hide)
{
    bar.SetHide(hide);
}

void TKX_PlanFileReader::ReadLevel(TKX_BarNode &bar, quint8 level)
{
    // A level of 0 takes the bar out of its group, whose dates its children give again: the
    // index of the children has to know the parents set directly while reading.
    if (level == 0 && bar.Level != 0 && bar.ParentBar)
        bar.Collection().HierarchyChanged();
    bar.SetLevel(level);
}

void TKX_PlanFileReader::ReadNextStart(TKX_BarNode &bar, TDateTime start)
{
    bar.GetLayer()->NextStart = start;
}

void TKX_PlanFileReader::ReadParent(TKX_BarNode &bar, QStringView value, int layerIndex)
{
    // Undated bars keep their group too: the plan writes it for them.
    if (value.trimmed().isEmpty())
        bar.ParentBar = nullptr;
    else
        TakeParent(bar, MainBarOf(layerIndex, Int(value)), 0);
}

void TKX_PlanFileReader::ReadSerialKey(TKX_BarNode &bar, QStringView value)
{
    ReadSerial(bar, StrToFloatSafe(value.trimmed()), value);
}

void TKX_PlanFileReader::ReadRowHeight(TKX_BarNode &, int height)
{
    m_keyRow->SetHeight(height);
}

void TKX_PlanFileReader::FoldRowOf(const TKX_BarNode &bar) const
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

void TKX_PlanFileReader::ReadAmount(TKX_BarNode &bar, double amount, bool settled) const
{
    const double percent = bar.SettledPercent;
    if (settled)
        bar.SetSettledAmount(amount);
    else
        bar.SetTotalAmount(amount);
    KeepStoredPercent(bar, percent);
}

void TKX_PlanFileReader::ReadSerial(TKX_BarNode &bar, double serial, QStringView stored)
{
    if (serial == 0)
        bar.MakeSerial(ClockNow());
    else if (bar.IsSerialFree(serial))
        bar.SetSerial(serial);
    NoteSerial(bar, serial, stored);
}

void TKX_PlanFileReader::NoteSerial(TKX_BarNode &bar, double serial, QStringView stored)
{
    // Other sections of the read (a paste's time-space items) name the bar by the stored serial.
    if (bar.Serial() != serial)
        m_document.AddPastedSerial(stored.trimmed().toString(), &bar);
}

void TKX_PlanFileReader::ReadActualDate(TKX_BarNode &bar, bool forecast, bool textForm, TDateTime date)
{
    TDateTime &target = forecast ? bar.ForecastEnd : bar.ActualStart;
    // A date is taken only inside the project frame.
    if (ActualDateSettled(target, textForm, date))
        return;
    if (!OutsideFrame(date, m_document.ProjectStart(), m_document.ProjectEnd())) {
        target = date;
    } else if (CheckFrame(bar, date, !forecast, bar.Row, true, false)) {
        // An actual date outside the frame is told as a loading problem and widens the frame as a
        // bar date does; kept out of it by the user, only the date is refused, not the bar.
        target = date;
    }
}

void TKX_PlanFileReader::ReadCoordination(TKX_BarNode &bar, const QString &text)
{
    bar.SetCoordination(text);
    // A coordination bar without a text of its own gathers nobody: every bar without one would
    // be its member. Symbols are the same whatever the case of their letters, as when the
    // coordination bars were built.
    if (bar.Kind != bkCoordination || text.isEmpty())
        return;
    TKX_BarNodeItems &bars = bar.Collection();
    std::vector<TKX_BarNode *> members;
    for (const auto &other : bars)
        if (other.get() != &bar && QString::compare(other->CoordinationText(), text, Qt::CaseInsensitive) == 0)
            members.push_back(other.get());
    // The coordination bar takes its members' span from the index of the members, which has to
    // know the parents set directly while reading.
    bars.HierarchyChanged();
    for (TKX_BarNode *member : members)
        member->SetCoordinationBar(&bar);
}
