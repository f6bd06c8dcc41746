#pragma once

#include "foundation/types.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

// A crew-planning file: the contractors of a site, their crews and the projects each crew works
// on, with dates, as the crew-planning program writes them (XML elements PLANUNG, UNTERNEHMER,
// KOLONNE and PROJEKT, one element per line, the data in attributes).

// A project has both dates (the end not before the start) or none: an entry without dates.
struct TKX_KolProjekt {
    QString Kurz;
    QString Lang;
    TDateTime Start = 0;
    TDateTime Ende = 0;
    QString Sach;
};

struct TKX_Kolonne {
    QString Name;
    int Platz = 0;
    std::vector<TKX_KolProjekt> Projekte;
};

struct TKX_Unternehmer {
    QString Name;
    double Eur = 0;
    int Kenn = 0;
    std::vector<TKX_Kolonne> Kolonnen;
};

class TKX_KolonnenPlanung
{
public:
    TKX_KolonnenPlanung();

    // Reads the file; 0 when it was read, -1 when it does not exist, -2 when it holds no crew
    // planning (no XML declaration, not well-formed, or none of its elements), the file system's
    // error code when it cannot be opened. Error() then names the fault, with its line and column
    // where the text has one.
    int LoadFromFile(const QString &fileName);
    // Reads the bytes of a file; 0 or -2 as above.
    int LoadFromBytes(const QByteArray &bytes);

    int Count() const { return static_cast<int>(m_items.size()); }
    const TKX_Unternehmer &GetItem(int index) const { return m_items[size_t(index)]; }
    const std::vector<TKX_Unternehmer> &Items() const { return m_items; }
    // The earliest project start (initially today + 4000 days) and the latest end (initially 0),
    // over every project with dates read, also those that belong to no crew.
    TDateTime EarliestStart() const { return m_earliestStart; }
    TDateTime LatestEnd() const { return m_latestEnd; }
    const QString &Error() const { return m_error; }
    // What a file that was read held but could not be taken as written, one text per fault with
    // its line and attribute: a number that is none (taken as 0), a date that is none, one date
    // without the other or an end before the start (the project becomes an entry without dates).
    const QStringList &Faults() const { return m_faults; }

private:
    std::vector<TKX_Unternehmer> m_items;
    TDateTime m_earliestStart = 0;
    TDateTime m_latestEnd = 0;
    QString m_error;
    QStringList m_faults;
};
