/*
 * Keeps the head data of a plan (title, dates, calendar, profile, password and so on) and mirrors
 * it into an attached document. Values arrive through setters, from another header, or from the
 * plan file, whose kind is determined before its project section is read. The Loading flag
 * separates the two directions: while it is set, setters store the value here but do not write it
 * back into the document. The file reader collects values first and hands the document a batch at
 * the end, with the day list built last because it needs the final dates.
 */
#include "document/plan/plan_header.h"

#include "calendar/calendar_file.h"
#include "calendar/day_list.h"
#include "calendar/working_day.h"
#include "document/plan/bar_document.h"
#include "document/bars/bar_node.h"
#include "document/bars/bar_node_items.h"
#include "document/plan/calendar_layer.h"
#include "document/plan/calendar_layer_items.h"
#include "document/timespace/time_space_list.h"
#include "document/timespace/time_space_settings.h"
#include "foundation/conversion_helpers.h"
#include "foundation/date_helpers.h"
#include "foundation/file_lookup.h"
#include "foundation/number_format.h"
#include "foundation/password_scrambler.h"
#include "foundation/prompt.h"
#include "foundation/text_codec.h"

#include <QFile>
#include <QFileInfo>

#include <vector>

namespace
{

// Texts for m_productText, chosen by the detected file kind and not copied from the file's product
// line.
const QString kProductName = QStringLiteral("Brentwick Korvina");
const QString kOlderProductName = QStringLiteral("Tolvane Zivizavenplan");

// Reads one line of an 8-bit text file without its line end; empty at the end of the file.
QString ReadLine(QFile &file)
{
    if (file.atEnd())
        return {};
    QByteArray bytes = file.readLine();
    // A loop, because a line may end in two characters: "Title\r\n" loses first the \n, then the
    // \r.
    while (bytes.endsWith('\n') || bytes.endsWith('\r'))
        bytes.chop(1);
    return DecodeWindows1252(bytes);
}

QString WithDelimiter(const QString &folder)
{
    // An empty folder stays empty; adding a slash would turn "no folder" into the root folder.
    // Both slash styles count as already delimited, while "data" becomes "data/".
    if (folder.isEmpty() || folder.endsWith(QLatin1Char('/')) || folder.endsWith(QLatin1Char('\\')))
        return folder;
    return folder + QLatin1Char('/');
}

} // namespace

TKX_PlanHeader::TKX_PlanHeader() : m_timeSpace(std::make_unique<TKX_TSCalendarHeader>())
{
    // Weekdays run from 1 to 7 and sit at index 0 to 6. All seven slots are filled here, so
    // WorkingDay() can dereference them without a check.
    for (int weekday = 1; weekday <= 7; ++weekday)
        m_workingDays[size_t(weekday - 1)] = std::make_unique<TKX_WorkingDay>(nullptr, weekday);
}

TKX_PlanHeader::~TKX_PlanHeader()
{
    // The document is told before this header is gone, so that it need not keep a pointer to a
    // destroyed object.
    if (m_document)
        m_document->ForgetPlanHeader(this);
}

// Out-of-range weekdays are clamped, not rejected: 0 gives the entry for 1, and 9 gives the entry
// for 7.
TKX_WorkingDay &TKX_PlanHeader::WorkingDay(int weekday) const
{
    return *m_workingDays[size_t(std::clamp(weekday, 1, 7) - 1)];
}

// ---- setters -------------------------------------------------------------------------------------

void TKX_PlanHeader::SetFileName(const QString &name)
{
    // A given name is taken as it is. An empty one is replaced by a free default name, stored
    // without its folder.
    if (!name.isEmpty()) {
        m_fileName = name;
    } else {
        const QString folder = WithDelimiter(NormalizeStoredPath(DataFolder));
        QString candidate = QStringLiteral("NONAME.KVD");
        // Tries names until one is not found in the data folder. If NONAME.KVD and NONAME1.KVD
        // exist, the result is NONAME2.KVD. Without a data folder there is nothing to search, so
        // NONAME.KVD is used at once.
        for (int n = 1; !folder.isEmpty() && !FindInFolder(folder, candidate).isEmpty(); ++n)
            candidate = QStringLiteral("NONAME%1.KVD").arg(n);
        m_fileName = candidate;
    }
    Changed();
}

// The pattern of the simple setters: store the value, pass it to the document unless Loading is
// set, then call Changed() in either case.
void TKX_PlanHeader::SetTitle(const QString &title)
{
    m_title = title;
    if (m_document && !Loading)
        m_document->Title = title;
    Changed();
}

void TKX_PlanHeader::SetStartDate(TDateTime date)
{
    m_startDate = date;
    if (m_document && !Loading)
        m_document->SetProjectStart(date);
    // Runs without a document too, because the header has its own time-space settings that must
    // follow the dates. While Loading is set, the route is left alone.
    if (!Loading)
        PassDatesToRoute();
    Changed();
}

void TKX_PlanHeader::SetEndDate(TDateTime date)
{
    m_endDate = date;
    if (m_document && !Loading)
        m_document->SetProjectEnd(date);
    if (!Loading)
        PassDatesToRoute();
    Changed();
}

// Passes both dates on, even when only one of them changed, to the header's own route item and, if
// a document is attached, to the document's project item.
void TKX_PlanHeader::PassDatesToRoute()
{
    // The route of a time-space plan spans the plan's dates (its item is written with them).
    m_timeSpace->HeaderItem().SetStartDate(m_startDate);
    m_timeSpace->HeaderItem().SetEndDate(m_endDate);
    if (m_document) {
        m_document->TimeSpaceItems().ProjectItem()->SetStartDate(m_startDate);
        m_document->TimeSpaceItems().ProjectItem()->SetEndDate(m_endDate);
    }
}

void TKX_PlanHeader::SetProfileFile(const QString &fileName)
{
    m_profileFile = fileName;
    if (m_document && !Loading) {
        m_document->ProfileFile = fileName;
        // A new profile name alone is not enough for the document; the profile is also loaded at
        // once.
        m_document->LoadProfile(fileName);
    }
    Changed();
}

void TKX_PlanHeader::SetProfileName(const QString &name)
{
    m_profileName = name;
    if (m_document && !Loading)
        m_document->ProfileName = name;
    Changed();
}

void TKX_PlanHeader::SetSettingFile(const QString &fileName)
{
    m_settingFile = fileName;
    if (m_document && !Loading)
        m_document->SettingFile = fileName;
    Changed();
}

void TKX_PlanHeader::SetProjectLeader(const QString &leader)
{
    m_projectLeader = leader;
    if (m_document && !Loading)
        m_document->ProjectLeader = leader;
    Changed();
}

void TKX_PlanHeader::SetComment(const QString &comment)
{
    m_comment = comment;
    if (m_document && !Loading)
        m_document->Comment = comment;
    Changed();
}

void TKX_PlanHeader::SetProjectActive(bool active)
{
    m_projectActive = active;
    if (m_document && !Loading)
        m_document->ProjectActive = active;
    Changed();
}

void TKX_PlanHeader::SetVersionText(const QString &text)
{
    m_versionText = text;
    if (m_document && !Loading)
        m_document->SetFileVersion(text);
    Changed();
}

void TKX_PlanHeader::SetPassword(const QString &text)
{
    m_password = text;
    if (m_document && !Loading)
        m_document->PasswordText = text;
    Changed();
}

// Switches the calendar. If the document had none, the file is simply set. Otherwise bars whose
// start falls on a non-working day of the new calendar are moved. The working times are refreshed
// afterwards in both cases, even while Loading is set.
void TKX_PlanHeader::SetCalendarFile(const QString &fileName)
{
    m_calendarFile = fileName;
    if (m_document && !Loading) {
        if (m_document->CalendarFile().isEmpty()) {
            m_document->SetCalendarFile(fileName);
        } else {
            // The bars keep their durations across the calendar change.
            std::vector<std::pair<TKX_BarNode *, int>> durations;
            // Durations are collected before the switch, since the new calendar is in force once
            // SetCalendarFile() has run. The list holds plain pointers, so the bars must stay
            // alive until the loop below is done.
            for (const auto &layer : m_document->Layers()) {
                for (const auto &bar : layer->Bars())
                    durations.emplace_back(bar.get(), bar->Duration);
            }
            m_document->SetCalendarFile(fileName);
            // A bar that now starts on a non-working day moves to the next working day and
            // keeps its duration (with or without a chart: durations are model data).
            if (const TKX_DayList *days = m_document->DayList(); days && !days->IsEmpty()) {
                for (auto &[bar, duration] : durations) {
                    // Three kinds of bar stay where they are: those measured in calendar days,
                    // those without a start date, and those already starting on a working day.
                    if (bar->DurationType == TKX_DurationType::CalendarDays || bar->StartDate <= 0 ||
                        days->IsWorkingDay(bar->StartDate))
                        continue;
                    const std::optional<TDateTime> next = days->NextWorkingDay(true, 1, bar->StartDate);
                    if (!next)
                        continue;
                    // The start moves first, then the duration saved before the switch is set
                    // again. With a Monday to Friday calendar, a bar of duration 5 starting on
                    // Saturday begins on Monday and still has duration 5.
                    bar->SetStartDate(*next);
                    bar->SetDuration(0);
                    bar->SetDuration(duration);
                }
            }
        }
    }
    PushWorkingTimesFromCalendar();
    Changed();
}

// Copies the working times from the document's calendar into this header's seven days. A weekday
// that the calendar does not supply keeps the times it had.
void TKX_PlanHeader::PushWorkingTimesFromCalendar()
{
    if (!m_document)
        return;
    for (int weekday = 1; weekday <= 7; ++weekday) {
        if (const TKX_WorkingDay *day = m_document->Calendar().WorkingDay(weekday))
            m_workingDays[size_t(weekday - 1)]->SetWorkingTimes(WorkingTimesText(*day));
    }
}

// ---- files ---------------------------------------------------------------------------------------

QString TKX_PlanHeader::KeyOfLine(const QString &line)
{
    // The first equals sign splits the line, so a value may contain more of them: "PROJEKT=A=B"
    // gives the key PROJEKT and the value "A=B". Without an equals sign both helpers return an
    // empty text, and an empty key matches no entry in ReadHeader().
    const int pos = line.indexOf(QLatin1Char('='));
    return pos < 0 ? QString() : line.left(pos);
}

QString TKX_PlanHeader::ValueOfLine(const QString &line)
{
    const int pos = line.indexOf(QLatin1Char('='));
    return pos < 0 ? QString() : line.mid(pos + 1);
}

// Finds the kind of file from its first lines. Besides returning the kind it sets the read-only
// mark, the product and version texts and, if the file has one, the password. These side effects
// remain even if the caller then rejects the kind. A file that cannot be opened returns early and
// changes none of them.
int TKX_PlanHeader::CheckFileType(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return pfkUnknown;
    ReadOnlyMark = false;
    int result = pfkUnknown;
    const QString first = TrimControl(ReadLine(file)).toUpper();
    if (first == QStringLiteral("\"TOLVANE ZIVIZAVENPLAN VERSION:2\"")) {
        result = pfkOlderLine2;
    } else if (first == QStringLiteral("\"TOLVANE ZIVIZAVENPLAN VERSION:3\"")) {
        result = pfkOlderLine3;
    } else if (first == QLatin1String("[SYSTEM]")) {
        // The lines after [SYSTEM] are identified by position: product, version, computer,
        // protection. Each must therefore be read in this order, even the unused one. A file that
        // ends early yields empty lines and so stays unknown.
        const QString productLine = ReadLine(file);
        const QString versionLine = ReadLine(file);
        ReadLine(file); // the computer line
        const QString protection = ReadLine(file);
        const QString product = TrimControl(ValueOfLine(productLine)).toUpper();
        const QString version = TrimControl(ValueOfLine(versionLine)).toUpper();
        // The protection line holds either a password or the read-only mark. The password is
        // written directly to the member and the document, so it arrives there even while Loading
        // is set.
        if (protection.startsWith(QLatin1String("Passwort"))) {
            m_password = UnscramblePassword(ValueOfLine(protection));
            if (m_document)
                m_document->PasswordText = m_password;
        } else if (protection.left(10).toUpper() == QLatin1String("READONLY=1")) {
            ReadOnlyMark = true;
        }
        // Product and version must both match. A known product with another version stays
        // pfkUnknown.
        if (product == QLatin1String("BRENTWICK KORVINA")) {
            if (version == QLatin1String("3.0"))
                result = pfkPlan30;
            else if (version == QLatin1String("2.0"))
                result = pfkPlan20;
            else if (version == QLatin1String("1.0"))
                result = pfkPlan10;
        } else if (product == QLatin1String("KORVINA CLIPBOARD-FILE")) {
            if (version == QLatin1String("3.0"))
                result = pfkClipboard30;
        } else if (product == QStringLiteral("Brentwick Korvina UNDO Datei").toUpper()) {
            if (version == QLatin1String("3.0"))
                result = pfkUndo30;
        }
    }
    file.close();

    switch (result) {
    case pfkPlan10:
        m_productText = kProductName;
        SetVersionText(QStringLiteral("1.0"));
        break;
    case pfkPlan20:
        m_productText = kProductName;
        SetVersionText(QStringLiteral("2.0"));
        break;
    case pfkPlan30:
    case pfkClipboard30:
    case pfkUndo30:
        m_productText = kProductName;
        SetVersionText(QStringLiteral("3.0"));
        break;
    case pfkOlderLine2:
        m_productText = kOlderProductName;
        SetVersionText(QStringLiteral("2"));
        break;
    case pfkOlderLine3:
        m_productText = kOlderProductName;
        SetVersionText(QStringLiteral("3"));
        break;
    // An unknown kind is still given version 3.0. The message appears only for the kvd extension
    // in any letter case, so checking some other file stays silent.
    default:
        m_productText = QStringLiteral("unbekannt");
        SetVersionText(QStringLiteral("3.0"));
        if (QFileInfo(fileName).suffix().compare(QLatin1String("kvd"), Qt::CaseInsensitive) == 0) {
            CurrentPrompt().Tell(pkInformation,
                                 QStringLiteral("Unbekanntes KVD-Dateiformat, laden nicht möglich !!!\r\n"
                                                "Wahrscheinlich wurde die Datei mit einer neueren Korvina "
                                                "Version erstellt.\r\n"
                                                "Updateinformationen erhalten Sie unter ") +
                                     QLatin1String(kUpdateAddress));
        }
        break;
    }
    return result;
}

// Reads the project section of m_fileName and returns 0 on success. It returns -1 if the file is
// missing or its kind is not accepted, otherwise the file error, with 2 standing in when no error
// is reported. Clipboard files and the two older formats are recognised by CheckFileType() but
// refused here.
int TKX_PlanHeader::ReadHeader()
{
    if (m_fileName.isEmpty() || !QFileInfo::exists(m_fileName))
        return -1;
    const int kind = CheckFileType(m_fileName);
    if (kind != pfkPlan10 && kind != pfkPlan20 && kind != pfkPlan30 && kind != pfkUndo30)
        return -1;
    QFile file(m_fileName);
    const bool opened = file.open(QIODevice::ReadOnly);
    Changed();
    if (!opened)
        return file.error() == QFileDevice::NoError ? 2 : int(file.error());

    // The dates are those of this file: a header that read another plan before must not keep
    // that plan's frame (its start would win over a text date, its end hide a missing one).
    m_startDate = 0;
    m_endDate = 0;
    QString section;
    // At most 400 lines are read, with blank lines and section lines counted too. Normally the
    // loop ends sooner, at the first section that is neither [SYSTEM] nor [PROJEKTKOPF].
    for (int count = 0; count < 400 && !file.atEnd(); ++count) {
        const QString line = ReadLine(file);
        if (line.startsWith(QLatin1Char('['))) {
            section = line.toUpper();
            if (!QStringLiteral("[SYSTEM][PROJEKTKOPF]").contains(section))
                break;
            continue;
        }
        // Lines of [SYSTEM] are passed over, as CheckFileType() has already evaluated that
        // section.
        if (line.isEmpty() || section != QLatin1String("[PROJEKTKOPF]"))
            continue;
        const QString key = KeyOfLine(line).toUpper();
        const QString value = ValueOfLine(line);
        if (key == QLatin1String("PROJEKT")) {
            SetTitle(value);
        } else if (key == QLatin1String("DTDATUMVON")) {
            SetStartDate(StrToFloatSafe(value));
        } else if (key == QLatin1String("DATUMVON")) {
            // The text date is read with the format known at this moment, so a SHORTDATEFORMAT
            // line affects only the date lines that follow it.
            SetStartDate(DateOrParsed(value, SaveShortDateFormat, m_startDate));
        } else if (key == QLatin1String("DTDATUMBIS")) {
            SetEndDate(StrToFloatSafe(value));
        } else if (key == QLatin1String("DATUMBIS")) {
            SetEndDate(DateOrParsed(value, SaveShortDateFormat, m_endDate));
        } else if (key == QLatin1String("KALENDER")) {
            // Stored without SetCalendarFile(), which would switch the document's calendar in the
            // middle of reading and could move its bars. The document gets the name in the block
            // at the end.
            m_calendarFile = value;
        } else if (key == QLatin1String("PROFILNAME")) {
            m_profileName = value;
        } else if (key == QLatin1String("PROFILDATEI")) {
            m_profileFile = value;
        } else if (key == QLatin1String("SETTINGFILE")) {
            m_settingFile = value;
        } else if (key == QLatin1String("PROJLEADER")) {
            m_projectLeader = value;
        } else if (key == QLatin1String("COMMENT")) {
            m_comment = value;
        } else if (key == QLatin1String("ACTIVELAYER")) {
            // A value that is no whole number leaves the index as it was.
            if (const std::optional<int> index = TryStrToInt(value.trimmed()))
                ActiveLayerIndex = *index;
        } else if (key == QLatin1String("PROJEKTAKTIV")) {
            SetProjectActive(DigitToBool(value));
        } else if (key == QLatin1String("SHORTDATEFORMAT")) {
            SaveShortDateFormat = value;
        }
    }
    file.close();

    if (m_settingFile.isEmpty())
        m_settingFile = WithDelimiter(DataFolder) + QStringLiteral("brent.set");
    // The flag must be taken before the substitute is filled in, as a missing end date could not
    // be told apart later. A start of 45000 without an end gives 48700.
    WithoutEndDate = m_endDate == 0;
    if (WithoutEndDate)
        m_endDate = m_startDate + 3700;

    // Loading is set so that a header setter called during this block would not write back into
    // the document. The day list comes last because it depends on the calendar and on both dates,
    // including a substituted end.
    if (m_document) {
        Loading = true;
        m_document->SettingFile = m_settingFile;
        m_document->Title = m_title;
        m_document->SetProjectStart(m_startDate);
        m_document->SetProjectEnd(m_endDate);
        m_document->SetCalendarFile(m_calendarFile);
        m_document->ProjectActive = m_projectActive;
        m_document->ProfileFile = m_profileFile;
        m_document->LoadProfile(m_profileFile);
        m_document->PasswordText = m_password;
        m_document->BuildDayList(m_startDate, m_endDate);
        Loading = false;
    }
    return 0;
}

// Copies through the setters where they exist, so an attached document receives the values as
// well. Plain fields are assigned directly and stay in this header.
void TKX_PlanHeader::GetPropFrom(const TKX_PlanHeader &other)
{
    SetFileName(other.FileName());
    SetTitle(other.Title());
    SetStartDate(other.StartDate());
    SetEndDate(other.EndDate());
    SetCalendarFile(other.CalendarFile());
    SetProfileFile(other.ProfileFile());
    SetProjectLeader(other.ProjectLeader());
    SetSettingFile(other.SettingFile());
    DataFolder = other.DataFolder;
    SetComment(other.Comment());
    SetProjectActive(other.ProjectActive());
    SetPassword(other.Password());
    FurtherText = other.FurtherText;
    TemplateFile = other.TemplateFile;
    TemplateProject = other.TemplateProject;
    // The header's own copy is filled first, since the document's settings are then assigned from
    // it and not from the other header.
    m_timeSpace->Assign(other.TimeSpace());
    if (m_document && !Loading)
        m_document->TimeSpaceItems().Settings().Assign(*m_timeSpace);
}
