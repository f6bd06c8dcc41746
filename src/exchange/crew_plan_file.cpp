#include "exchange/crew_plan_file.h"

#include "foundation/conversion_helpers.h"
#include "foundation/date_format.h"
#include "foundation/date_helpers.h"

#include <QFile>
#include <QFileInfo>
#include <QXmlStreamReader>

#include <algorithm>

namespace
{

// Dates are written in the short date format; one that cannot be read is no date.
TDateTime CrewDate(const QString &text)
{
    return TryStrToDate(QStringView(text).trimmed()).value_or(0);
}

int CrewInteger(const QString &text)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    return ok ? value : 0;
}

// The element names are compared without regard to case, as the crew-planning program wrote
// them in either.
enum class CrewElement { Other, Planung, Unternehmer, Kolonne, Projekt };

CrewElement ElementOf(QStringView name)
{
    const auto is = [name](const char *text) { return name.compare(QLatin1String(text), Qt::CaseInsensitive) == 0; };
    if (is("PLANUNG"))
        return CrewElement::Planung;
    if (is("UNTERNEHMER"))
        return CrewElement::Unternehmer;
    if (is("KOLONNE"))
        return CrewElement::Kolonne;
    if (is("PROJEKT"))
        return CrewElement::Projekt;
    return CrewElement::Other;
}

// An attribute by its exact name (names are case-sensitive), its entities decoded.
QString Attribute(const QXmlStreamAttributes &attributes, const char *name)
{
    for (const QXmlStreamAttribute &attribute : attributes)
        if (attribute.name() == QLatin1String(name))
            return attribute.value().toString();
    return {};
}

} // namespace

TKX_KolonnenPlanung::TKX_KolonnenPlanung() : m_earliestStart(Today() + 4000)
{
}

int TKX_KolonnenPlanung::LoadFromFile(const QString &fileName)
{
    m_error.clear();
    if (!QFileInfo::exists(fileName)) {
        m_error = QStringLiteral("Die Datei %1 wurde nicht gefunden.").arg(fileName);
        return -1;
    }
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        m_error = QStringLiteral("Die Datei %1 kann nicht gelesen werden: %2").arg(fileName, file.errorString());
        return int(file.error());
    }
    return LoadFromBytes(file.readAll());
}

int TKX_KolonnenPlanung::LoadFromBytes(const QByteArray &bytes)
{
    m_items.clear();
    m_earliestStart = Today() + 4000;
    m_latestEnd = 0;
    m_error.clear();
    QXmlStreamReader xml(bytes);
    bool declared = false;
    bool planning = false;
    // What is read is kept only when the whole file reads: a damaged file builds nothing.
    std::vector<TKX_Unternehmer> items;
    TDateTime earliest = m_earliestStart;
    TDateTime latest = 0;
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (token == QXmlStreamReader::StartDocument) {
            declared = !xml.documentVersion().isEmpty();
            continue;
        }
        if (token != QXmlStreamReader::StartElement)
            continue;
        if (!declared) {
            m_error = QStringLiteral("Zeile 1, Spalte 1: Die Datei beginnt nicht mit einer XML-Deklaration.");
            return -2;
        }
        const QXmlStreamAttributes attributes = xml.attributes();
        switch (ElementOf(xml.name())) {
        case CrewElement::Planung:
            planning = true;
            break;
        case CrewElement::Unternehmer: {
            planning = true;
            TKX_Unternehmer contractor;
            contractor.Name = Attribute(attributes, "Name");
            contractor.Eur = StrToFloatSafe(Attribute(attributes, "EUR"));
            contractor.Kenn = CrewInteger(Attribute(attributes, "Kenn"));
            items.push_back(std::move(contractor));
            break;
        }
        case CrewElement::Kolonne: {
            planning = true;
            // A crew belongs to the contractor read last; one before any contractor is dropped.
            if (items.empty())
                break;
            TKX_Kolonne crew;
            crew.Name = Attribute(attributes, "Name");
            crew.Platz = CrewInteger(Attribute(attributes, "Platz"));
            items.back().Kolonnen.push_back(std::move(crew));
            break;
        }
        case CrewElement::Projekt: {
            planning = true;
            TKX_KolProjekt project;
            project.Kurz = Attribute(attributes, "Kurz");
            project.Lang = Attribute(attributes, "Lang");
            project.Start = CrewDate(Attribute(attributes, "Start"));
            project.Ende = CrewDate(Attribute(attributes, "Ende"));
            project.Sach = Attribute(attributes, "Sach");
            // Its dates count even when there is no crew to take it.
            earliest = std::min(earliest, project.Start);
            latest = std::max(latest, project.Ende);
            if (!items.empty() && !items.back().Kolonnen.empty())
                items.back().Kolonnen.back().Projekte.push_back(std::move(project));
            break;
        }
        case CrewElement::Other:
            break;
        }
    }
    if (xml.hasError()) {
        // Where the reader stopped; a file that ends early stops before the first column.
        const QString why = xml.error() == QXmlStreamReader::PrematureEndOfDocumentError
                                ? QStringLiteral("Die Datei endet, bevor alle Elemente geschlossen sind.")
                                : QStringLiteral("Die Datei ist kein gültiges XML (%1).").arg(xml.errorString());
        m_error = QStringLiteral("Zeile %1, Spalte %2: %3")
                      .arg(xml.lineNumber())
                      .arg(std::max<qint64>(1, xml.columnNumber()))
                      .arg(why);
        return -2;
    }
    if (!declared) {
        m_error = QStringLiteral("Die Datei beginnt nicht mit einer XML-Deklaration.");
        return -2;
    }
    if (!planning) {
        m_error = QStringLiteral("Die Datei enthält keine Kolonnenplanung.");
        return -2;
    }
    m_items = std::move(items);
    m_earliestStart = earliest;
    m_latestEnd = latest;
    return 0;
}
