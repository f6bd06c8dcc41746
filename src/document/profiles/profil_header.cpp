/*
 * Reads the name and type of profile files from their first lines and keeps the results as a
 * sorted pick list. ScanFolder makes one header for each file that ProfileFilesInFolder returns,
 * lets it read itself and then sorts. The active file may be set before or after the scan, since
 * both steps compare the file names and set the mark.
 */
#include "document/profiles/profil_header.h"

#include "document/profiles/profil_list.h"
#include "document/profiles/profil_types.h"
#include "foundation/file_lookup.h"
#include "foundation/text_codec.h"

#include <QFileInfo>

#include <algorithm>

void TKX_ProfilHeader::SetProfilType(const QString &type)
{
    m_profilType = UpperAscii(type);
    m_icon = ProfilTypeIcon(m_profilType);
}

void TKX_ProfilHeader::ReadHeader()
{
    const QString path = ResolveStoredPath(m_fileName);
    const auto lines = path.isEmpty() ? std::nullopt : ReadTextFileLines(path);
    if (!lines) {
        SetProfilType(QLatin1String(kPtUser));
        return;
    }
    // The scan knows no sections: the [System] key "Type" does not match "TYP=", and the
    // first "Profil=" line is the first line of [Profil] in the files the program writes.
    QString type;
    const int count = std::min<int>(static_cast<int>(lines->size()), 80);
    for (int i = 0; i < count; ++i) {
        const QString &line = lines->at(i);
        const QString upper = line.toUpper();
        if (upper.contains(QLatin1String("TYP="))) {
            // The text after the first "=" is taken untrimmed: in "Typ=PT_SIGE" it stands at 3, so
            // mid(4) gives "PT_SIGE". A later match before the name line replaces an earlier one.
            type = line.mid(line.indexOf(u'=') + 1);
        } else if (upper.contains(QLatin1String("PROFIL="))) {
            m_profilName = line.mid(line.indexOf(u'=') + 1);
            break;
        }
    }
    SetProfilType(type.isEmpty() ? QLatin1String(kPtZivizav) : type);
}

TKX_ProfilHeaderList::TKX_ProfilHeaderList() = default;

TKX_ProfilHeaderList::~TKX_ProfilHeaderList() = default;

void TKX_ProfilHeaderList::SetFolder(const QString &folder)
{
    m_folder = ProfileFolderPath(folder);
}

void TKX_ProfilHeaderList::SetActiveFile(const QString &fileName)
{
    m_selectedFile = StoredFileName(fileName);
    // A header's FileName holds the folder too, so only its last part is compared; an empty active
    // name clears every mark.
    for (const auto &h : m_headers)
        h->SetSelected(!m_selectedFile.isEmpty() &&
                       QFileInfo(h->FileName()).fileName().compare(m_selectedFile, Qt::CaseInsensitive) == 0);
}

void TKX_ProfilHeaderList::ScanFolder()
{
    if (m_folder.isEmpty())
        return;
    for (const QString &file : ProfileFilesInFolder(m_folder)) {
        auto header = std::make_unique<TKX_ProfilHeader>();
        // SetFolder leaves m_folder ending in "/", so the two parts join without a separator.
        header->SetFileName(m_folder + file);
        header->ReadHeader();
        header->SetSelected(!m_selectedFile.isEmpty() &&
                            file.compare(m_selectedFile, Qt::CaseInsensitive) == 0);
        m_headers.push_back(std::move(header));
    }
    // Sorts the whole list, including headers from earlier scans; the sort is stable, so equal
    // names keep their order.
    std::stable_sort(m_headers.begin(), m_headers.end(), [](const auto &a, const auto &b) {
        return a->ProfilName().compare(b->ProfilName(), Qt::CaseInsensitive) < 0;
    });
}

TKX_ProfilHeader *TKX_ProfilHeaderList::GetHeader(int index) const
{
    if (index < 0 || index >= Count())
        return nullptr;
    return m_headers[index].get();
}

QStringList TKX_ProfilHeaderList::Names() const
{
    QStringList out;
    for (const auto &h : m_headers)
        out.append(h->ProfilName());
    return out;
}
