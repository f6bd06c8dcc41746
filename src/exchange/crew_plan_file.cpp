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

// An attribute by its exact name (names are case-sensitive), its entities decoded.
QString Attribute(const QXmlStreamAttributes &attributes, const char *name)
{
    for (const QXmlStreamAttribute &attribute : attributes)
        if (attribute.name() == QLatin1String(name))
            return attribute.value().toString();
    return {};
}

// What the reader could not take of an element's attributes, each named with its line and
// attribute, as a damaged file names where it fails.
class CrewFaults
{
public:
    CrewFaults(QStringList &faults, qint64 line) : m_faults(faults), m_line(line) {}

    void Add(const char *attribute, const QString &why)
    {
        m_faults << QStringLiteral("Zeile %1, %2: %3").arg(m_line).arg(QLatin1String(attribute), why);
    }

    int Integer(const QString &text, const char *attribute)
    {
        if (text.trimmed().isEmpty())
            return 0;
        bool ok = false;
        const int value = text.trimmed().toInt(&ok);
        if (!ok)
            Add(attribute, QString::fromUtf8("„%1“ ist keine ganze Zahl; es gilt 0.").arg(text));
        return ok ? value : 0;
    }

    // An amount takes "," or "." as its decimal mark.
    double Amount(const QString &text, const char *attribute)
    {
        const double value = StrToFloatSafe(text);
        if (value == 0 && !text.trimmed().isEmpty() && !StrToFloatFixDecimal(text.trimmed())) {
            Add(attribute, QString::fromUtf8("„%1“ ist keine Zahl; es gilt 0.").arg(text));
            return 0;
        }
        return value;
    }

private:
    QStringList &m_faults;
    const qint64 m_line;
};

// Dates are written in the short date format: 0 for a missing one, none for one that cannot be
// read.
std::optional<TDateTime> CrewDate(const QString &text)
{
    const QStringView trimmed = QStringView(text).trimmed();
    if (trimmed.isEmpty())
        return 0;
    return TryStrToDate(trimmed);
}

// A project's dates: both, or none (an entry without dates). A date that cannot be read, one
// date alone or an end before the start cannot be put on the chart as the planning meant it:
// the project keeps no date, and each such fault is told.
void TakeProjectDates(TKX_KolProjekt &project, const QXmlStreamAttributes &attributes, CrewFaults &faults)
{
    const QString startText = Attribute(attributes, "Start");
    const QString endText = Attribute(attributes, "Ende");
    const std::optional<TDateTime> start = CrewDate(startText);
    const std::optional<TDateTime> end = CrewDate(endText);
    if (start == 0 && end == 0)
        return;
    const QString undated = QStringLiteral(" Das Projekt wird ein Eintrag ohne Termin.");
    const auto tell = [&](const char *attribute, const QString &text, const std::optional<TDateTime> &date,
                          const char *missing) {
        if (!date)
            faults.Add(attribute, QString::fromUtf8("„%1“ ist kein gültiges Datum.").arg(text) + undated);
        else if (*date == 0)
            faults.Add(attribute, QString::fromUtf8(missing) + undated);
    };
    tell("Start", startText, start, "Der Start fehlt.");
    tell("Ende", endText, end, "Das Ende fehlt.");
    if (!start || !end || *start == 0 || *end == 0)
        return;
    if (DateOf(*end) < DateOf(*start)) {
        faults.Add("Ende", QStringLiteral("Das Ende %1 liegt vor dem Start %2.").arg(endText.trimmed(), startText.trimmed()) +
                               undated);
        return;
    }
    project.Start = *start;
    project.Ende = *end;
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
    m_faults.clear();
    QXmlStreamReader xml(bytes);
    bool declared = false;
    bool planning = false;
    // What is read is kept only when the whole file reads: a damaged file builds nothing.
    std::vector<TKX_Unternehmer> items;
    TDateTime earliest = m_earliestStart;
    TDateTime latest = 0;
    QStringList faults;
    while (!xml.atEnd()) {
        // An element begins where the token before it ended (the blanks before it are a token).
        const qint64 line = xml.lineNumber();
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
        CrewFaults fault(faults, line);
        switch (ElementOf(xml.name())) {
        case CrewElement::Planung:
            planning = true;
            break;
        case CrewElement::Unternehmer: {
            planning = true;
            TKX_Unternehmer contractor;
            contractor.Name = Attribute(attributes, "Name");
            contractor.Eur = fault.Amount(Attribute(attributes, "EUR"), "EUR");
            contractor.Kenn = fault.Integer(Attribute(attributes, "Kenn"), "Kenn");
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
            crew.Platz = fault.Integer(Attribute(attributes, "Platz"), "Platz");
            items.back().Kolonnen.push_back(std::move(crew));
            break;
        }
        case CrewElement::Projekt: {
            planning = true;
            TKX_KolProjekt project;
            project.Kurz = Attribute(attributes, "Kurz");
            project.Lang = Attribute(attributes, "Lang");
            TakeProjectDates(project, attributes, fault);
            project.Sach = Attribute(attributes, "Sach");
            // Its dates count even when there is no crew to take it; a project without dates
            // has none to count.
            if (project.Start != 0) {
                earliest = std::min(earliest, project.Start);
                latest = std::max(latest, project.Ende);
            }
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
    m_faults = std::move(faults);
    return 0;
}
