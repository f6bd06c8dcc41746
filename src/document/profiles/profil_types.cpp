/*
 * Turns the numbers and type names of profiles into captions and icons, and holds the text rules
 * the profile classes share. The number captions come from tables whose position is the number
 * itself; a number outside them gives an empty text. Type names are searched in kTypes, where the
 * position is the type index. Those comparisons are exact, so a name must already be in upper
 * case, which TKX_ProfilHeader::SetProfilType ensures for its own type through UpperAscii.
 */
#include "document/profiles/profil_types.h"

#include "foundation/file_lookup.h"
#include "foundation/resource_bitmaps.h"

#include <QColor>

#include <array>

namespace
{

// The position is the link kind: entry 24, "Unterlage - Anlage", belongs to lkUnterlagePlant. An
// entry inserted in the middle would shift the captions of all later kinds.
const std::array<const char *, 43> kLinkCaptions = {
    "<keine>",
    "von Datum",
    "bis Datum",
    "Dauer",
    "Adressfeld",
    "Kosten",
    "Kosten abgerechnet",
    "Kosten abger. %",
    "Koordination",
    "Dauer in Minuten",
    "Startzeit",
    "Endzeit",
    "formatierter Text",
    "Vorgangsspalte",
    "SiGe - Gewerk",
    "SiGe - Tätigkeit",
    "SiGe - Gefährdung",
    "SiGe - Lösung",
    "SiGe - Bestimmungen",
    "SiGe - Regelwerk / Ordnungsnummer",
    "SiGe - Langtext Gewerk",
    "SiGe - Langtext Tätigkeit",
    "SiGe - Langtext Gefährdung",
    "SiGe - Langtext Lösung",
    "Unterlage - Anlage",
    "Unterlage - Bauteil",
    "Unterlage - Arbeit",
    "Unterlage - Gefahr",
    "Unterlage - Lösung",
    "Unterlage - Langtext Anlage",
    "Unterlage - Langtext Bauteil",
    "Unterlage - Langtext Arbeit",
    "Unterlage - Langtext Gefahr",
    "Unterlage - Langtext Lösung",
    "Zeit-Wege - Weg Start",
    "Zeit-Wege - Weg Ende",
    "Zeit-Wege - Weg Distanz",
    "Zeit-Wege - Leistungsansatz",
    "Ist - Startdatum",
    "Ist - Prognosedatum",
    "Ist - Rückmeldedatum",
    "Ist - Erledigt in %",
    "Link Info",
};

const std::array<const char *, 7> kDataTypeCaptions = {
    "Text", "numerisch Ganzzahl", "numerisch", "Datum", "Grafik", "Zeit", "formatierter Text",
};

const std::array<const char *, 4> kAlignmentCaptions = {
    "linksbündig",
    "linksbündig Gliederung",
    "rechtsbündig",
    "zentriert",
};

struct TypeEntry {
    const char *name;
    const char *caption;
};

// The order fixes the values of ProfilTypeIndex. PT_UNKNOWN is not listed, so it gets index 0 and
// the caption "Benutzerspezifisch".
const std::array<TypeEntry, 7> kTypes = {{
    {kPtZivizav, "Zivizavenplan"},
    {kPtSige, "SiGe-Plan"},
    {kPtUnter, "SiGe-Unterlage"},
    {kPtProjekt, "Projektplan"},
    {kPtMsp, "Microsoft Project Profil"},
    {kPtUser, "Benutzerspezifisch"},
    {kPtTimeSpace, "Zeit-Wege Planung"},
}};

// A small bar chart in the type's colour: a frame, a header strip and three bars.
QImage DrawTypeIcon(QRgb accent, bool diagonal)
{
    QImage img(16, 16, QImage::Format_ARGB32);
    // A new QImage has undefined pixels; filling it first leaves the outermost ring, rows and
    // columns 0 and 15, transparent.
    img.fill(Qt::transparent);
    const QRgb frame = qRgb(64, 64, 64);
    const QRgb paper = qRgb(255, 255, 255);
    for (int y = 1; y < 15; ++y)
        for (int x = 1; x < 15; ++x)
            img.setPixel(x, y, (x == 1 || x == 14 || y == 1 || y == 14) ? frame : paper);
    for (int x = 2; x < 14; ++x)
        img.setPixel(x, 3, frame);
    if (diagonal) {
        // Way over time: a rising line.
        for (int i = 0; i < 9; ++i) {
            // Two pixels per row make the line thicker; it runs from (3,12) up to (12,4) and stays
            // inside the frame.
            img.setPixel(3 + i, 12 - i, accent);
            img.setPixel(4 + i, 12 - i, accent);
        }
        return img;
    }
    // Each bar is given as first x, last x and upper row: {3, 8, 5} fills columns 3 to 8 in rows 5
    // and 6. The next bar starts at row 8, which leaves row 7 blank between them.
    const int bars[3][3] = {{3, 8, 5}, {6, 12, 8}, {4, 10, 11}};
    for (const auto &b : bars)
        for (int x = b[0]; x <= b[1]; ++x) {
            img.setPixel(x, b[2], accent);
            img.setPixel(x, b[2] + 1, accent);
        }
    return img;
}

} // namespace

QString LinkKindCaption(int kind)
{
    if (kind < 0 || kind >= static_cast<int>(kLinkCaptions.size()))
        return {};
    return QString::fromUtf8(kLinkCaptions[kind]);
}

QStringList LinkKindCaptions()
{
    QStringList out;
    for (const char *c : kLinkCaptions)
        out.append(QString::fromUtf8(c));
    return out;
}

bool IsFixedLinkKind(int kind)
{
    return (kind >= 1 && kind <= 3) || (kind >= 9 && kind <= 11) || (kind >= 14 && kind <= 17) ||
           (kind >= 24 && kind <= 28) || kind == 42;
}

QString DataTypeCaption(int dataType)
{
    if (dataType < 0 || dataType >= static_cast<int>(kDataTypeCaptions.size()))
        return {};
    return QString::fromUtf8(kDataTypeCaptions[dataType]);
}

QString AlignmentIndexCaption(int index)
{
    if (index < 0 || index >= static_cast<int>(kAlignmentCaptions.size()))
        return {};
    return QString::fromUtf8(kAlignmentCaptions[index]);
}

QString FieldPosCaption(int fieldPos)
{
    if (fieldPos == 0)
        return QStringLiteral("links vom Balkenplan");
    if (fieldPos == 1)
        return QStringLiteral("rechts vom Balkenplan");
    return {};
}

QStringList ProfilTypeNames()
{
    QStringList out;
    for (const TypeEntry &t : kTypes)
        out.append(QLatin1String(t.name));
    return out;
}

QString GetProfilTypeCaption(const QString &type)
{
    for (const TypeEntry &t : kTypes)
        if (type == QLatin1String(t.name))
            return QString::fromUtf8(t.caption);
    return QStringLiteral("Benutzerspezifisch");
}

int ProfilTypeIndex(const QString &type)
{
    for (int i = 0; i < static_cast<int>(kTypes.size()); ++i)
        if (type == QLatin1String(kTypes[i].name))
            return i;
    // PT_ZIVIZAV gives 0 too, so the index alone does not tell an unlisted name from that type.
    return 0;
}

QImage ProfilTypeIcon(const QString &type)
{
    // A bitmap resource named like the type wins; the drawn icons below serve only when there is
    // none. An empty name is not looked up and ends in the null image.
    if (!type.isEmpty() && HasBitmapResource(type))
        return LoadBitmapResource(type);
    if (type == QLatin1String(kPtZivizav))
        return DrawTypeIcon(qRgb(0, 96, 192), false);
    if (type == QLatin1String(kPtSige))
        return DrawTypeIcon(qRgb(224, 160, 0), false);
    if (type == QLatin1String(kPtUnter))
        return DrawTypeIcon(qRgb(192, 64, 0), false);
    if (type == QLatin1String(kPtProjekt))
        return DrawTypeIcon(qRgb(0, 144, 64), false);
    if (type == QLatin1String(kPtMsp))
        return DrawTypeIcon(qRgb(96, 64, 160), false);
    if (type == QLatin1String(kPtTimeSpace))
        return DrawTypeIcon(qRgb(0, 128, 160), true);
    if (type == QLatin1String(kPtUnknown))
        return DrawTypeIcon(qRgb(128, 128, 128), false);
    return {};
}

// Works on a copy and lowers the codes of a-z by 32, so "a" (97) becomes "A" (65) while "ä" stays.
// Unlike toUpper, which turns "ß" into "SS", it keeps the length.
QString UpperAscii(const QString &text)
{
    QString out = text;
    for (QChar &c : out)
        if (c >= u'a' && c <= u'z')
            c = QChar(c.unicode() - 32);
    return out;
}

bool SameNameIgnoringCase(const QString &a, const QString &b)
{
    // The equal length also keeps b.at(i) in range in the loop below.
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        char16_t x = a.at(i).unicode();
        char16_t y = b.at(i).unicode();
        if (x >= u'a' && x <= u'z')
            x -= 32;
        if (y >= u'a' && y <= u'z')
            y -= 32;
        if (x != y)
            return false;
    }
    return true;
}

QString ProfileFolderPath(const QString &folder)
{
    QString f = NormalizeStoredPath(folder);
    // An empty folder must stay empty: the lists take it as no folder set, while a lone "/" would
    // name the root.
    if (!f.isEmpty() && !f.endsWith(u'/'))
        f += u'/';
    return f;
}

int MajorVersion(const QString &version)
{
    const QString t = version.trimmed();
    qsizetype i = 0;
    // isDigit also accepts digits of other scripts; the limit of 128 leaves only 0 to 9.
    while (i < t.size() && t.at(i).isDigit() && t.at(i).unicode() < 128)
        ++i;
    if (i == 0)
        return -1;
    bool ok = false;
    const int v = t.left(i).toInt(&ok);
    // A run of digits too large for an int also gives -1.
    return ok ? v : -1;
}

QString OneLineText(const QString &text)
{
    QString t = text;
    // The pair has to go first; otherwise "A\r\nB" would get two blanks instead of one.
    t.replace(QLatin1String("\r\n"), QLatin1String(" "));
    t.replace(u'\r', u' ');
    t.replace(u'\n', u' ');
    return t;
}
