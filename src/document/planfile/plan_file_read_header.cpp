#include "document/planfile/plan_file_reader.h"
#include "document/planfile/plan_file_reading.h"
#include "document/planfile/plan_item_keys.h"
#include "document/plan/frame_bound.h"

#include <cmath>

// [Projektkopf]: the head values, profile, calendar and working times.

using namespace PlanFileReading;

// ---- [Projektkopf] -------------------------------------------------------------------------------

TDateTime TKX_PlanFileReader::ParseDate(QStringView text) const
{
    return m_dateFormat.Parse(text);
}

void TKX_PlanFileReader::ReadHeaderKey(const QString &rawKey, const QString &value)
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
    } else if (key == QLatin1String("SHOWTREEVIEW")) {
        // Kept for the table that the window couples after reading, and given to one coupled now.
        d.TreeViewShown = Bool(value, true);
        if (d.Chart().Table().HasTable())
            d.Chart().Table().SetTreeView(d.TreeViewShown);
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
            // Never below the rows the bar sections name: in older files, and in a damaged file
            // whose header follows bars already read (fewer rows would free them while the
            // reader still holds them).
            bool barsRead = false;
            for (const auto &layer : d.Layers())
                barsRead = barsRead || layer->Bars().Count() > 0;
            if (m_version != QLatin1String("3.0") || barsRead)
                rows = std::max(rows, d.RowCount());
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
        // The bars are counted with the working times of the first head, and the save writes
        // those: a later head (of a damaged file) leaves them.
        if (weekday < 1 || weekday > 7 || m_headerDone)
            return;
        m_workingTimes[size_t(weekday - 1)] = value;
        if (TKX_PlanHeader *header = d.PlanHeader()) {
            header->WorkingDay(weekday).TakeWorkingTimes(value);
            header->OwnWorkingTimes = true;
        }
    }
    // Any other key (the bar range) is not the document's.
}

void TKX_PlanFileReader::ApplyColumnKeys()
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

void TKX_PlanFileReader::TakeBarDatesIntoFrame()
{
    const TKX_BarDocument &d = m_document;
    for (const auto &layer : d.Layers())
        if (layer->Category != latSollIstLayer)
            for (const auto &bar : layer->Bars())
                if (bar->Kind != bkUndated)
                    for (const bool start : {true, false}) {
                        const TDateTime date = start ? bar->StartDate : bar->EndDate;
                        const double day = std::floor(date);
                        // A date that would stretch the frame beyond a century stays outside; the
                        // loading errors tell it where its key met a frame.
                        if (date != 0 && OutsideFrame(date, d.ProjectStart(), d.ProjectEnd()) &&
                            !FrameTooLong(std::min(d.ProjectStart(), day), std::max(d.ProjectEnd(), day)))
                            CheckFrame(*bar, date, start, bar->Row, false, false);
                    }
}

void TKX_PlanFileReader::CompleteHeader()
{
    TKX_BarDocument &d = m_document;
    // A head that names no start or no end (a later head of a damaged file) leaves the plan the
    // days it has: the frame begins or ends with them, as the plan is saved, and dates outside
    // them widen it.
    if (const TKX_DayList *days = d.DayList(); days && !days->IsEmpty()) {
        if (d.ProjectStart() == 0)
            d.SetProjectStart(days->GetStartDateTime());
        if (d.ProjectEnd() == 0)
            d.SetProjectEnd(days->GetEndDateTime());
    }
    // Only 0 is no date: a frame before 1900 has negative day numbers.
    const auto hasFrame = [&d] {
        return d.ProjectStart() != 0 && d.ProjectEnd() != 0 && d.ProjectEnd() >= d.ProjectStart();
    };
    // A frame that ends before it starts (a damaged file) ends on its first day: the plan gets
    // days, and dates outside them widen the frame on the first read as on every later one.
    if (d.ProjectStart() != 0 && d.ProjectEnd() != 0 && d.ProjectEnd() < d.ProjectStart())
        d.SetProjectEnd(std::floor(d.ProjectStart()));
    // Bars read before the head (a damaged file) widen its frame as they widen the frame of the
    // plan's save, whose head comes first.
    if (hasFrame())
        TakeBarDatesIntoFrame();
    const auto frameDays = [&d, &hasFrame] {
        // The days of the frame, unless the plan has them already.
        const TKX_DayList *days = d.DayList();
        const bool sameDays = days && days->Count() > 0 && days->GetDay(0)->Date == d.ProjectStart() &&
                              days->GetDay(days->Count() - 1)->Date == d.ProjectEnd();
        if (hasFrame() && !sameDays)
            d.BuildDayList(d.ProjectStart(), d.ProjectEnd());
    };
    if (m_headerDone) {
        // A later head (a damaged file) that changes the frame gives the bars after it the days
        // the head of the plan's save gives them.
        CutTooLongFrame(d);
        frameDays();
        return;
    }
    m_headerDone = true;
    CutTooLongFrame(d);
    const bool framed = hasFrame();
    if (m_undoMode) {
        // Only the frame can differ from the plan in memory: a change of the frame undone
        // needs the days of the frame it goes back to.
        frameDays();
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

void TKX_PlanFileReader::CompleteProfile()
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

void TKX_PlanFileReader::CompleteCalendar()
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

void TKX_PlanFileReader::CompleteWorkingTimes()
{
    TKX_BarDocument &d = m_document;
    TKX_PlanHeader *header = d.PlanHeader();
    const bool carried = std::any_of(m_workingTimes.begin(), m_workingTimes.end(),
                                     [](const std::optional<QString> &text) { return text.has_value(); });
    if (header)
        header->OwnWorkingTimes = carried;
    else
        d.OwnWorkingTimeTexts = m_workingTimes; // for the save, as read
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

