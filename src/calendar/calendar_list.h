#pragma once

#include <QString>
#include <QStringList>

#include <memory>
#include <set>
#include <vector>

#include "foundation/country_list.h"

class TKX_CalendarFile;

// All calendars of the calendar folder, sorted by country name and calendar name, as the
// calendar editor works on them: edits stay in memory until SaveAll.
class TKX_CalendarList
{
public:
    TKX_CalendarList();
    ~TKX_CalendarList();
    TKX_CalendarList(const TKX_CalendarList &) = delete;
    TKX_CalendarList &operator=(const TKX_CalendarList &) = delete;

    // The calendar folder; set by the owner before scanning.
    QString Folder() const { return m_folder; }
    void SetFolder(const QString &folder);
    // The countries of the folder's country.cnt.
    const TKX_CountryList &Countries() const { return m_countries; }
    // File name (without folder) of the standard calendar.
    QString SelectedName() const { return m_selectedName; }

    // Frees all calendars and empties the sorted names, the deletion marks and the countries.
    void Clear();
    int Count() const { return static_cast<int>(m_calendars.size()); }
    // The calendar at an index; null out of range.
    TKX_CalendarFile *GetCalendar(int index) const;
    // Appends a calendar (a new one of the editor); returns its index.
    int Add(std::unique_ptr<TKX_CalendarFile> calendar);

    // Reads country.cnt and every "*.CAL" file of the folder (the extension in any letter case).
    // A file that fails to read is listed with what was read. A second calendar with the same
    // country and name is not listed.
    void ScanFolder();

    // Makes the calendar with that file name (compared without folder and letter case) the
    // standard one.
    void SetSelected(const QString &fileName);
    // Marks the calendar for deletion, or takes the mark off.
    void ToggleDelete(int index);
    bool IsMarkedForDeletion(int index) const { return m_deleteMarks.count(index) > 0; }
    // Whether a save deleted the calendar's file; such a calendar stays gone.
    bool IsRemoved(int index) const { return m_removed.count(index) > 0; }
    // Number of calendars with changes (those whose file a save deleted left out).
    int ModifiedCount() const;
    // First calendar whose file name equals the path without regard to case; -1 when none.
    int IndexOfFile(const QString &path) const;
    // Deletes the files of the calendars marked for deletion and saves the modified ones. Goes
    // on past a failure; false when any file could not be deleted or written, with the reasons
    // (one line each) in *errors.
    bool SaveAll(QStringList *errors = nullptr);

private:
    QString m_folder;
    TKX_CountryList m_countries;
    QStringList m_sortedNames; // country name + calendar name of the listed calendars
    std::set<int> m_deleteMarks;
    std::set<int> m_removed; // deleted by a save; never written again
    QString m_selectedName;
    std::vector<std::unique_ptr<TKX_CalendarFile>> m_calendars;
};
