/*
 * Reads the display name and type of the settings files in a folder and offers them as entries of
 * a picture drop-down. The list's constructor finds the files, lets a header read each one, makes
 * its name unique and inserts it at its sorted place. Look-ups are binary searches over that
 * order, so a name must be final before its header goes in. Building a list can write to disk,
 * because a changed name is saved into its file.
 */
#include "foundation/settings_header.h"

#include "foundation/ini_file.h"
#include "foundation/resource_bitmaps.h"
#include "foundation/text_compare.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace
{

const QString kUserDef = QStringLiteral("USERDEF");

QImage BlankIcon()
{
    QImage icon(16, 16, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined pixels, so it must be filled.
    icon.fill(Qt::transparent);
    return icon;
}

// The run of digits that ends just before the first "." of a file name; empty when none.
QString DigitSuffix(const QString &fileName)
{
    // "Profile12.set" gives "12". The first dot counts, so "Plan.3.set" gives an empty text.
    qsizetype end = fileName.indexOf(u'.');
    if (end < 0)
        end = fileName.size();
    qsizetype start = end;
    while (start > 0 && fileName.at(start - 1).isDigit())
        --start;
    return fileName.mid(start, end - start);
}

} // namespace

// ---- TKX_SettingFileHeader ------------------------------------------------------------------

TKX_SettingFileHeader::TKX_SettingFileHeader(const QString &filePath)
    : FilePath(filePath), m_icon(BlankIcon())
{
    ReadHeader();
}

void TKX_SettingFileHeader::ReadHeader()
{
    if (!QFileInfo(FilePath).isFile())
        return;
    TKX_IniFile ini;
    if (!ini.Load(FilePath))
        return;
    const QString system = QStringLiteral("System");
    Name = ini.ReadString(system, QStringLiteral("Name"));
    const QString typ = ini.ReadString(system, QStringLiteral("Typ"));
    // The type is empty at first, and SetTyp returns at once for an equal text. Passing an empty
    // type on would therefore leave the blank icon in place.
    SetTyp(typ.isEmpty() ? kUserDef : typ);
}

void TKX_SettingFileHeader::SetTyp(const QString &typ)
{
    // The stored type is upper case, so the same type in lower case passes this test and loads its
    // picture again, with the same result.
    if (typ == m_typ)
        return;
    m_typ = typ.toUpper();
    m_icon = LoadBitmapResource(m_typ);
    if (m_icon.isNull())
        m_icon = LoadBitmapResource(kUserDef);
}

// ---- TKX_SettingFileHeaderList --------------------------------------------------------------

TKX_SettingFileHeaderList::TKX_SettingFileHeaderList(const QString &folder) : m_folder(folder)
{
    if (folder.isEmpty())
        return;
    QDir dir(folder);
    QStringList names;
    for (const QString &name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System))
        if (name.endsWith(QLatin1String(".SET"), Qt::CaseInsensitive))
            names.append(name);
    std::sort(names.begin(), names.end(), [](const QString &a, const QString &b) {
        const int c = QString::compare(a, b, Qt::CaseInsensitive);
        // Names that differ only in case are ordered by exact comparison, so the order, and with
        // it the suffixes, does not depend on how the folder lists them.
        return c != 0 ? c < 0 : a < b;
    });

    for (const QString &fileName : names) {
        auto header = std::make_unique<TKX_SettingFileHeader>(dir.filePath(fileName));
        if (IndexOf(header->Name) >= 0) {
            const QString digits = DigitSuffix(fileName);
            int counter = 1;
            // With "Plan" taken, the file "P7.SET" gets "Plan 7", and "Plan 7 7" if that is taken
            // too. A file without digits gets "Plan 1", then "Plan 1 2", as each round extends the
            // name reached so far.
            while (IndexOf(header->Name) >= 0) {
                const QString suffix = digits.isEmpty() ? QString::number(counter++) : digits;
                header->Name += QLatin1Char(' ') + suffix;
            }
            // The file carries the unique name from now on.
            TKX_IniFile ini(header->FilePath);
            ini.WriteString(QStringLiteral("System"), QStringLiteral("Name"), header->Name);
            ini.Save();
        }
        Add(std::move(header));
    }
}

TKX_SettingFileHeaderList::~TKX_SettingFileHeaderList() = default;

const TKX_SettingFileHeader *TKX_SettingFileHeaderList::Header(int index) const
{
    if (index < 0 || index >= Count())
        return nullptr;
    return m_headers[index].get();
}

int TKX_SettingFileHeaderList::IndexOf(const QString &name) const
{
    const auto it =
        std::lower_bound(m_headers.begin(), m_headers.end(), name, [](const auto &h, const QString &n) {
            return CompareTextIgnoringCase(h->Name, n) < 0;
        });
    if (it != m_headers.end() && CompareTextIgnoringCase((*it)->Name, name) == 0)
        return static_cast<int>(it - m_headers.begin());
    return -1;
}

void TKX_SettingFileHeaderList::Add(std::unique_ptr<TKX_SettingFileHeader> header)
{
    // Must compare names just as IndexOf does, or its binary search would miss entries.
    const auto it = std::upper_bound(
        m_headers.begin(), m_headers.end(), header->Name,
        [](const QString &n, const auto &h) { return CompareTextIgnoringCase(n, h->Name) < 0; });
    m_headers.insert(it, std::move(header));
}

void TKX_SettingFileHeaderList::Clear()
{
    m_headers.clear();
}

// ---- Drop-down entries ----------------------------------------------------------------------

std::vector<TKX_ImageComboEntry> ProfileImageComboEntries(const TKX_SettingFileHeaderList &headers)
{
    std::vector<TKX_ImageComboEntry> entries;
    entries.reserve(headers.Count());
    for (int i = 0; i < headers.Count(); ++i) {
        const TKX_SettingFileHeader *h = headers.Header(i);
        // Each pixel must be a plain 32-bit value for the row access and the exact colour
        // comparison below.
        QImage icon = h->Icon().convertToFormat(QImage::Format_ARGB32);
        // Row 15 is the bottom row of a picture 16 pixels high. The test keeps the pixel read
        // inside the image and leaves smaller or null pictures as they are.
        if (icon.width() > 0 && icon.height() > 15) {
            // The picture's bottom-left colour is its background.
            const QRgb background = icon.pixel(0, 15);
            for (int y = 0; y < icon.height(); ++y) {
                auto *row = reinterpret_cast<QRgb *>(icon.scanLine(y));
                for (int x = 0; x < icon.width(); ++x)
                    if (row[x] == background)
                        row[x] = qRgba(0, 0, 0, 0);
            }
        }
        entries.push_back(TKX_ImageComboEntry{icon, h->FilePath, h->Name});
    }
    return entries;
}
