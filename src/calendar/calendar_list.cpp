/*
 * Keeps the calendars of a folder loaded and carries out their deletion and saving together.
 * ScanFolder loads the files, matches country names and codes with the country list and appends
 * what is not yet listed. Deleting has two steps: ToggleDelete sets a mark, and SaveAll removes
 * the file. Marks and removals are held as indexes into m_calendars, so a removed calendar keeps
 * its place there until Clear.
 */
#include "calendar/calendar_list.h"

#include "calendar/calendar_file.h"
#include "foundation/file_lookup.h"
#include "foundation/text_compare.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace
{

// An empty folder stays empty instead of becoming "/", which ScanFolder relies on to do nothing.
QString WithDelimiter(const QString &folder)
{
    if (folder.isEmpty() || folder.endsWith(u'/') || folder.endsWith(u'\\'))
        return folder;
    return folder + u'/';
}

} // namespace

TKX_CalendarList::TKX_CalendarList() = default;

TKX_CalendarList::~TKX_CalendarList() = default;

void TKX_CalendarList::SetFolder(const QString &folder)
{
    m_folder = WithDelimiter(folder);
}

// Calendars and index sets must go together, or old marks would hit newly loaded calendars. Folder
// and selected name are kept for the next scan.
void TKX_CalendarList::Clear()
{
    m_calendars.clear();
    m_sortedNames.clear();
    m_deleteMarks.clear();
    m_removed.clear();
    m_countries.Clear();
}

TKX_CalendarFile *TKX_CalendarList::GetCalendar(int index) const
{
    if (index < 0 || index >= Count())
        return nullptr;
    return m_calendars[index].get();
}

int TKX_CalendarList::Add(std::unique_ptr<TKX_CalendarFile> calendar)
{
    m_calendars.push_back(std::move(calendar));
    return Count() - 1;
}

void TKX_CalendarList::ScanFolder()
{
    if (m_folder.isEmpty())
        return;
    // The countries have to be loaded before the calendars, whose names and codes are looked up in
    // them below.
    const QString countryFile = FindInFolder(m_folder, QStringLiteral("country.cnt"));
    if (!countryFile.isEmpty())
        m_countries.LoadFromFile(countryFile);

    struct Found {
        QString key;
        std::unique_ptr<TKX_CalendarFile> calendar;
    };
    std::vector<Found> found;
    const QStringList files =
        QDir(m_folder).entryList({QStringLiteral("*.cal")}, QDir::Files, QDir::Name | QDir::IgnoreCase);
    for (const QString &file : files) {
        if (QFileInfo(file).suffix().compare(QLatin1String("CAL"), Qt::CaseInsensitive) != 0)
            continue;
        auto calendar = std::make_unique<TKX_CalendarFile>();
        const QString path = QDir(m_folder).filePath(file);
        calendar->SetFileName(path);
        // A false result does not drop the calendar; it is listed with whatever could be read.
        calendar->LoadFromFile(path);
        // The code takes precedence: if the list knows it, the list's name replaces the one in the
        // file, without counting a change. The name is looked up just for calendars without a
        // code.
        if (!calendar->CountryCode().isEmpty()) {
            if (const TKX_Country *country = m_countries.FindByCode(calendar->CountryCode()))
                calendar->SetCountry(country->Name);
        } else {
            const int index = m_countries.IndexOfName(calendar->Country());
            const TKX_Country *country = m_countries.Country(index);
            if (country && country->Code.compare(calendar->CountryCode(), Qt::CaseInsensitive) != 0) {
                // The next SaveAll writes the code into the file.
                calendar->SetCountryCode(country->Code);
                // SetCountryCode counts no change itself, and SaveAll skips calendars without one.
                calendar->Changed();
            }
        }
        // The key is built after the country was matched, so two files that spell the country
        // differently but share code and name count as the same calendar.
        const QString key = calendar->Country() + calendar->Name();
        const bool listed =
            std::any_of(m_sortedNames.cbegin(), m_sortedNames.cend(),
                        [&key](const QString &k) { return CompareTextIgnoringCase(k, key) == 0; }) ||
            std::any_of(found.cbegin(), found.cend(),
                        [&key](const Found &f) { return CompareTextIgnoringCase(f.key, key) == 0; });
        // The loaded copy is discarded here; its file stays on disk.
        if (listed)
            continue;
        found.push_back(Found{key, std::move(calendar)});
    }
    // Just the new finds are sorted. They go behind the calendars already present, whose indexes
    // therefore stay valid.
    std::stable_sort(found.begin(), found.end(), [](const Found &a, const Found &b) {
        return CompareTextIgnoringCase(a.key, b.key) < 0;
    });
    for (Found &f : found) {
        // This covers a name selected before the scan; SetSelected itself updates the calendars
        // that are already loaded.
        if (!m_selectedName.isEmpty())
            f.calendar->SetIsStandard(
                QFileInfo(f.calendar->FileName()).fileName().compare(m_selectedName, Qt::CaseInsensitive) ==
                0);
        m_sortedNames.append(f.key);
        m_calendars.push_back(std::move(f.calendar));
    }
}

void TKX_CalendarList::SetSelected(const QString &fileName)
{
    const QString name = StoredFileName(fileName);
    if (name == m_selectedName)
        return;
    m_selectedName = name;
    for (const auto &calendar : m_calendars)
        calendar->SetIsStandard(StoredFileName(calendar->FileName()).compare(name, Qt::CaseInsensitive) == 0);
}

void TKX_CalendarList::ToggleDelete(int index)
{
    if (index < 0 || index >= Count() || IsRemoved(index))
        return;
    // erase returns the number of marks taken away: 1 means the mark was set and is now gone, 0
    // means it was not set, so it is inserted.
    if (!m_deleteMarks.erase(index))
        m_deleteMarks.insert(index);
}

int TKX_CalendarList::ModifiedCount() const
{
    int count = 0;
    // A calendar marked for deletion still counts while its file has not been removed.
    for (int i = 0; i < Count(); ++i)
        count += m_calendars[i]->IsModified() && !m_removed.count(i) ? 1 : 0;
    return count;
}

int TKX_CalendarList::IndexOfFile(const QString &path) const
{
    for (int i = 0; i < Count(); ++i) {
        // The texts are compared as stored, so a path with other delimiters is not found.
        if (m_calendars[i]->FileName().compare(path, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

bool TKX_CalendarList::SaveAll(QStringList *errors)
{
    bool ok = true;
    for (int i = 0; i < Count(); ++i) {
        TKX_CalendarFile &calendar = *m_calendars[i];
        // The mark is tested before the changes, so a calendar both changed and marked is deleted
        // without being written first.
        if (IsMarkedForDeletion(i)) {
            const QString file = calendar.FileName();
            // A calendar without a file, such as a new one whose file name is still a folder,
            // passes as deleted.
            if (QFileInfo(file).isFile() && !QFile::remove(file)) {
                ok = false;
                if (errors)
                    errors->append(file);
                continue; // the mark stays: the next save tries again
            }
            m_deleteMarks.erase(i);
            // Gone for good: a calendar changed before it was deleted must not be written back
            // by the next save.
            m_removed.insert(i);
        } else if (calendar.IsModified() && !m_removed.count(i)) {
            QString error;
            // A new calendar passes its folder here and gets its generated name from the save.
            // Success resets the change count; after a failure it stays, so the next SaveAll tries
            // again while the loop goes on with the other calendars.
            if (!calendar.SaveToFile(calendar.FileName(), &error)) {
                ok = false;
                if (errors)
                    errors->append(error.isEmpty() ? calendar.FileName() : error);
            }
        }
    }
    return ok;
}
