/*
 * Reads the first lines of the calendar files in a folder and keeps name, country, code and flag
 * for selection lists. ScanFolder makes a header per file, lets ReadHeader fill it, sorts the
 * result and drops doubles. Country and code go through the same functions as in the full
 * calendar, so both show the same flags.
 */
#include "calendar/calendar_header.h"

#include "calendar/calendar_file.h"
#include "foundation/text_codec.h"
#include "foundation/text_compare.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

TKX_CalendarHeader::TKX_CalendarHeader() : m_flag(16, 16, QImage::Format_ARGB32)
{
    m_flag.fill(Qt::transparent);
}

void TKX_CalendarHeader::SetCountry(const QString &country)
{
    StoreCountry(m_country, m_flag, country);
}

void TKX_CalendarHeader::SetCountryCode(const QString &code)
{
    StoreCountryCode(m_countryCode, m_flag, code);
}

bool TKX_CalendarHeader::ReadHeader()
{
    QFile file(m_fileName);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // Only the head of the file: five lines are at most a few hundred bytes.
    const QStringList lines = SplitTextLines(DecodeWindows1252(file.read(4096)));
    for (int i = 0; i < std::min<qsizetype>(5, lines.size()); ++i) {
        const QString &line = lines[i];
        const QString upper = line.toUpper();
        // Without "=" indexOf gives -1 and mid(0) the whole line, which is harmless: the keys
        // tested below all contain "=".
        const QString value = line.mid(line.indexOf(u'=') + 1);
        if (upper.contains(QLatin1String("KALENDER=")))
            m_name = value;
        else if (upper.contains(QLatin1String("LAND=")))
            SetCountry(value);
        else if (upper.contains(QLatin1String("LANDKZ=")))
            SetCountryCode(value);
    }
    return true;
}

TKX_CalendarHeaderList::TKX_CalendarHeaderList() = default;

TKX_CalendarHeaderList::~TKX_CalendarHeaderList() = default;

void TKX_CalendarHeaderList::ScanFolder()
{
    // The old headers are destroyed here, so pointers from GetHeader must not be kept across a
    // scan.
    m_headers.clear();
    if (m_folder.isEmpty())
        return;
    const QDir dir(m_folder);
    std::vector<std::unique_ptr<TKX_CalendarHeader>> read;
    for (const QString &file :
         dir.entryList({QStringLiteral("*.cal")}, QDir::Files, QDir::Name | QDir::IgnoreCase)) {
        if (QFileInfo(file).suffix().compare(QLatin1String("CAL"), Qt::CaseInsensitive) != 0)
            continue;
        auto header = std::make_unique<TKX_CalendarHeader>();
        header->SetFileName(dir.filePath(file));
        // The result is not checked: a file that cannot be opened is entered with empty name and
        // country.
        header->ReadHeader();
        read.push_back(std::move(header));
    }
    auto key = [](const TKX_CalendarHeader &h) { return h.Country() + h.Name(); };
    // The stable sort keeps files with equal keys in file name order, so the first of them is the
    // one listed.
    std::stable_sort(read.begin(), read.end(), [&key](const auto &a, const auto &b) {
        return CompareTextIgnoringCase(key(*a), key(*b)) < 0;
    });
    for (auto &header : read) {
        // Equal keys are neighbours after sorting, so comparing with the last header taken is
        // enough.
        if (!m_headers.empty() && CompareTextIgnoringCase(key(*m_headers.back()), key(*header)) == 0)
            continue;
        m_headers.push_back(std::move(header));
    }
}

const TKX_CalendarHeader *TKX_CalendarHeaderList::GetHeader(int index) const
{
    if (index < 0 || index >= Count())
        return nullptr;
    return m_headers[index].get();
}
