/*
 * Draws small flags and file icons in code and hands them out by name. A table maps each name to a
 * painter function; LoadBitmapResource looks the name up and runs the painter on a fresh
 * transparent image. Stripes, NordicCross and Shield do not draw at once but return functions that
 * keep their colours and draw later, and Combined chains such functions. Within a picture later
 * strokes cover earlier ones, so the order of the drawing calls matters throughout.
 */
#include "foundation/resource_bitmaps.h"

#include <QColor>
#include <QHash>
#include <QPainter>
#include <QPolygon>

#include <functional>
#include <initializer_list>

namespace
{

constexpr int kSize = 16;
// A flag fills the width and twelve rows in the middle of its picture.
constexpr int kFlagTop = 2;
// Rows 2 to 13; the two rows above and the two below stay transparent.
constexpr int kFlagHeight = 12;

using Painter = std::function<void(QPainter &)>;

// Takes 0xRRGGBB and gives an opaque colour: 0xD52B1E becomes 213, 43, 30.
QColor Rgb(unsigned rgb)
{
    return QColor((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
}

const QColor kWhite = Rgb(0xFFFFFF);
const QColor kBlack = Rgb(0x000000);
const QColor kRed = Rgb(0xD52B1E);
const QColor kBlue = Rgb(0x0033A0);
const QColor kYellow = Rgb(0xFFCC00);

// The weight is a share of the sum of all weights in the flag, not a number of pixels.
struct Stripe {
    QColor color;
    int weight;
};

// Stripes with their relative sizes: across the flag, top to bottom, or along it, hoist to fly.
Painter Stripes(std::initializer_list<Stripe> stripes, bool across)
{
    // The array behind an initializer_list ends with the calling expression, while the returned
    // function runs much later, so it needs a copy of its own.
    std::vector<Stripe> list(stripes);
    return [list, across](QPainter &p) {
        int total = 0;
        for (const Stripe &s : list)
            total += s.weight;
        const int length = across ? kFlagHeight : kSize;
        int done = 0;
        for (const Stripe &s : list) {
            // Both edges come from the running sum of weights, so rounding leaves neither gap nor
            // overlap and the last stripe ends exactly at the edge. Three equal stripes over 16
            // columns have edges at 0, 5, 10 and 16, so they are 5, 5 and 6 wide. The weights must
            // add up to more than zero.
            const int from = done * length / total;
            done += s.weight;
            const int to = done * length / total;
            if (across)
                p.fillRect(0, kFlagTop + from, kSize, to - from, s.color);
            else
                p.fillRect(from, kFlagTop, to - from, kFlagHeight, s.color);
        }
    };
}

Painter HStripes(std::initializer_list<Stripe> stripes)
{
    return Stripes(stripes, true);
}

Painter VStripes(std::initializer_list<Stripe> stripes)
{
    return Stripes(stripes, false);
}

// A cross shifted towards the hoist, optionally with a border of another colour.
Painter NordicCross(QColor field, QColor cross, QColor border = QColor())
{
    return [=](QPainter &p) {
        p.fillRect(0, kFlagTop, kSize, kFlagHeight, field);
        // A default QColor is invalid and means no border. The border bars are four pixels wide
        // and the cross bars two, so one pixel shows on each side; the whole border must be down
        // before the cross, or it would cut through the cross at the crossing.
        if (border.isValid()) {
            p.fillRect(3, kFlagTop, 4, kFlagHeight, border);
            p.fillRect(0, kFlagTop + 4, kSize, 4, border);
        }
        p.fillRect(4, kFlagTop, 2, kFlagHeight, cross);
        p.fillRect(0, kFlagTop + 5, kSize, 2, cross);
    };
}

Painter Combined(std::initializer_list<Painter> parts)
{
    std::vector<Painter> list(parts);
    return [list](QPainter &p) {
        // The parts share one painter and run in list order, so a shield has to come after its
        // stripes.
        for (const Painter &part : list)
            part(p);
    };
}

void Swiss(QPainter &p)
{
    p.fillRect(0, kFlagTop, kSize, kFlagHeight, kRed);
    // Both bars are centred on the flag: two rows stay free above and below, four columns at
    // either side.
    p.fillRect(7, kFlagTop + 2, 2, 8, kWhite);
    p.fillRect(4, kFlagTop + 5, 8, 2, kWhite);
}

void Canada(QPainter &p)
{
    // The weights 1, 2, 1 make the white field columns 4 to 11, and the leaf, simplified to a
    // diamond, fits inside it.
    VStripes({{kRed, 1}, {kWhite, 2}, {kRed, 1}})(p);
    p.setPen(Qt::NoPen);
    p.setBrush(kRed);
    p.drawPolygon(QPolygon({QPoint(8, kFlagTop + 2), QPoint(11, kFlagTop + 6), QPoint(8, kFlagTop + 9),
                            QPoint(5, kFlagTop + 6)}));
}

void Czech(QPainter &p)
{
    HStripes({{kWhite, 1}, {kRed, 1}})(p);
    p.setPen(Qt::NoPen);
    p.setBrush(Rgb(0x11457E));
    // The tip lies at mid-width on the line where the white and red halves meet.
    p.drawPolygon(
        QPolygon({QPoint(0, kFlagTop), QPoint(8, kFlagTop + 6), QPoint(0, kFlagTop + kFlagHeight)}));
}

void Europe(QPainter &p)
{
    p.fillRect(0, kFlagTop, kSize, kFlagHeight, Rgb(0x003399));
    // A ring of stars, as dots.
    static const int ring[][2] = {{8, 2},  {10, 3}, {11, 5}, {11, 7}, {10, 9},
                                  {8, 10}, {6, 9},  {5, 7},  {5, 5},  {6, 3}};
    // The ring holds offsets from the top left corner of the flag, hence the added kFlagTop.
    for (const auto &xy : ring)
        p.fillRect(xy[0], kFlagTop + xy[1], 1, 1, Rgb(0xFFCC00));
}

void UnitedKingdom(QPainter &p)
{
    p.fillRect(0, kFlagTop, kSize, kFlagHeight, Rgb(0x012169));
    // The wide diagonals would otherwise spill over the corners into the transparent rows above
    // and below the flag.
    p.setClipRect(0, kFlagTop, kSize, kFlagHeight);
    p.setPen(QPen(kWhite, 3));
    p.drawLine(0, kFlagTop, kSize - 1, kFlagTop + kFlagHeight - 1);
    p.drawLine(0, kFlagTop + kFlagHeight - 1, kSize - 1, kFlagTop);
    p.setPen(QPen(Rgb(0xC8102E), 1));
    p.drawLine(0, kFlagTop, kSize - 1, kFlagTop + kFlagHeight - 1);
    p.drawLine(0, kFlagTop + kFlagHeight - 1, kSize - 1, kFlagTop);
    // The upright cross comes after both diagonals and hides their middle. Its white bars are four
    // pixels wide and the red ones two, which leaves a white rim of one pixel.
    p.fillRect(6, kFlagTop, 4, kFlagHeight, kWhite);
    p.fillRect(0, kFlagTop + 4, kSize, 4, kWhite);
    p.fillRect(7, kFlagTop, 2, kFlagHeight, Rgb(0xC8102E));
    p.fillRect(0, kFlagTop + 5, kSize, 2, Rgb(0xC8102E));
    p.setClipping(false);
}

void Georgia(QPainter &p)
{
    p.fillRect(0, kFlagTop, kSize, kFlagHeight, kWhite);
    p.fillRect(7, kFlagTop, 2, kFlagHeight, Rgb(0xFF0000));
    p.fillRect(0, kFlagTop + 5, kSize, 2, Rgb(0xFF0000));
}

void Greece(QPainter &p)
{
    const QColor blue = Rgb(0x0D5EAF);
    for (int i = 0; i < 9; ++i) {
        // Nine stripes share twelve rows, so their heights repeat as 1, 1, 2. Each stripe ends
        // where the next begins, and the even ones, first and last included, are blue.
        const int y0 = kFlagTop + i * kFlagHeight / 9;
        const int y1 = kFlagTop + (i + 1) * kFlagHeight / 9;
        p.fillRect(0, y0, kSize, y1 - y0, i % 2 == 0 ? blue : kWhite);
    }
    // A square of seven pixels has a middle row and column, which the one-pixel cross takes.
    p.fillRect(0, kFlagTop, 7, 7, blue);
    p.fillRect(3, kFlagTop, 1, 7, kWhite);
    p.fillRect(0, kFlagTop + 3, 7, 1, kWhite);
}

void Macedonia(QPainter &p)
{
    p.fillRect(0, kFlagTop, kSize, kFlagHeight, kRed);
    p.setPen(QPen(Rgb(0xF8E92E), 1));
    p.drawLine(0, kFlagTop, kSize - 1, kFlagTop + kFlagHeight - 1);
    p.drawLine(0, kFlagTop + kFlagHeight - 1, kSize - 1, kFlagTop);
    p.drawLine(8, kFlagTop, 8, kFlagTop + kFlagHeight - 1);
    p.drawLine(0, kFlagTop + 6, kSize - 1, kFlagTop + 6);
    // Drawn last, centred on column 8 and row 6 of the flag, to cover the point where the rays
    // cross.
    p.fillRect(6, kFlagTop + 4, 5, 5, Rgb(0xF8E92E));
}

void Portugal(QPainter &p)
{
    VStripes({{Rgb(0x046A38), 2}, {Rgb(0xDA291C), 3}})(p);
    // The two fields meet at column 6 (2 * 16 / 5), so the emblem in columns 5 to 7 straddles the
    // border.
    p.fillRect(5, kFlagTop + 4, 3, 4, Rgb(0xFFE900));
}

void Turkey(QPainter &p)
{
    p.fillRect(0, kFlagTop, kSize, kFlagHeight, Rgb(0xE30A17));
    p.setPen(Qt::NoPen);
    p.setBrush(kWhite);
    p.drawEllipse(3, kFlagTop + 3, 6, 6);
    p.setBrush(Rgb(0xE30A17));
    // The second ellipse, in the colour of the field and shifted to the right, cuts the white one
    // down to a crescent.
    p.drawEllipse(5, kFlagTop + 4, 5, 4);
    p.setBrush(kWhite);
    p.drawRect(10, kFlagTop + 5, 1, 1);
}

void UnitedStates(QPainter &p)
{
    // One row for each stripe gives twelve stripes, red first and white last.
    for (int i = 0; i < kFlagHeight; ++i)
        p.fillRect(0, kFlagTop + i, kSize, 1, i % 2 == 0 ? Rgb(0xB22234) : kWhite);
    p.fillRect(0, kFlagTop, 7, 7, Rgb(0x3C3B6E));
    // Odd positions 1, 3 and 5 in both directions give nine stars, with blue left around each of
    // them.
    for (int y = 1; y < 7; y += 2)
        for (int x = 1; x < 7; x += 2)
            p.fillRect(x, kFlagTop + y, 1, 1, kWhite);
}

// A small shield in the hoist half, for flags whose stripes alone are shared with another.
Painter Shield(QColor fill, QColor edge)
{
    return [=](QPainter &p) {
        // The inner block leaves a rim of one pixel; with fill and edge alike the shield is a
        // plain block.
        p.fillRect(3, kFlagTop + 3, 4, 5, edge);
        p.fillRect(4, kFlagTop + 4, 2, 3, fill);
    };
}

// The document behind the icons of the settings-file types: a sheet with a folded corner and a
// coloured band at its head.
void Sheet(QPainter &p, QColor band)
{
    p.setPen(Qt::NoPen);
    p.setBrush(kWhite);
    p.drawPolygon(QPolygon({QPoint(2, 0), QPoint(10, 0), QPoint(13, 3), QPoint(13, 15), QPoint(2, 15)}));
    p.setPen(QPen(Rgb(0x404040), 1));
    p.setBrush(Qt::NoBrush);
    // Runs once round the sheet and ends with the two inner lines of the fold. It leaves a thin
    // pen and no brush set in the painter, which the icons drawing on top start from.
    p.drawPolyline(QPolygon({QPoint(10, 0), QPoint(2, 0), QPoint(2, 15), QPoint(13, 15), QPoint(13, 3),
                             QPoint(10, 0), QPoint(10, 3), QPoint(13, 3)}));
    p.fillRect(3, 1, 7, 2, band);
}

void IconSystem(QPainter &p)
{
    Sheet(p, Rgb(0x1F3F8F));
    // A padlock: the supplied settings are protected.
    p.setPen(QPen(Rgb(0x505050), 1));
    // Sheet left no brush, so this is only an outline, the shackle; the body drawn next covers its
    // lower edge.
    p.drawRect(6, 6, 3, 3);
    p.fillRect(5, 9, 6, 5, Rgb(0xC09000));
    p.fillRect(7, 11, 2, 2, Rgb(0x404040));
}

void IconUserDef(QPainter &p)
{
    Sheet(p, Rgb(0x2E8B57));
    // A pen writing a line.
    p.setPen(QPen(Rgb(0x303030), 1));
    p.drawLine(4, 12, 9, 12);
    p.setPen(QPen(Rgb(0x1F5FBF), 2));
    p.drawLine(6, 11, 11, 6);
    // The tip comes last, so that it stays visible on top of the line.
    p.fillRect(5, 12, 1, 1, kBlack);
}

void IconTools(QPainter &p)
{
    Sheet(p, Rgb(0x707070));
    // A spanner.
    p.setPen(QPen(Rgb(0x505050), 2));
    p.drawLine(5, 13, 9, 9);
    p.setPen(Qt::NoPen);
    p.setBrush(Rgb(0x505050));
    p.drawEllipse(8, 5, 4, 4);
    p.setBrush(kWhite);
    // A white pixel at the right edge of the head opens the jaw.
    p.drawRect(10, 6, 1, 1);
}

void IconZivizav(QPainter &p)
{
    Sheet(p, Rgb(0xB03020));
    // Bars of a schedule.
    p.fillRect(4, 6, 4, 2, Rgb(0x1F5FBF));
    p.fillRect(6, 9, 5, 2, Rgb(0x1F5FBF));
    p.fillRect(9, 12, 3, 2, Rgb(0x1F5FBF));
}

void IconSige(QPainter &p)
{
    // A warning sign: health and safety.
    p.setPen(QPen(kBlack, 1));
    // This icon has no sheet under it, so it sets both pen and brush itself and the area around
    // the triangle stays transparent.
    p.setBrush(Rgb(0xFFD000));
    p.drawPolygon(QPolygon({QPoint(7, 1), QPoint(8, 1), QPoint(15, 14), QPoint(0, 14)}));
    p.fillRect(7, 5, 2, 5, kBlack);
    p.fillRect(7, 11, 2, 2, kBlack);
}

// The table is built on the first call and then kept unchanged, so references and iterators into
// it stay valid. Names must be entered in capitals, because lookups convert theirs to capitals
// first.
const QHash<QString, Painter> &Painters()
{
    static const QHash<QString, Painter> table = [] {
        QHash<QString, Painter> t;
        // Adds the prefix, so "CH" is found as "FLAG_CH"; the file icons further down are entered
        // without one.
        auto flag = [&t](const char *code, Painter painter) {
            t.insert(QStringLiteral("FLAG_") + QLatin1String(code), std::move(painter));
        };
        flag("A", HStripes({{Rgb(0xC8102E), 1}, {kWhite, 1}, {Rgb(0xC8102E), 1}}));
        flag("AND", VStripes({{Rgb(0x10069F), 1}, {Rgb(0xFEDD00), 1}, {Rgb(0xD50032), 1}}));
        flag("B", VStripes({{kBlack, 1}, {Rgb(0xFDDA24), 1}, {Rgb(0xEF3340), 1}}));
        flag("BG", HStripes({{kWhite, 1}, {Rgb(0x00966E), 1}, {Rgb(0xD62612), 1}}));
        flag("CAN", Canada);
        flag("CH", Swiss);
        flag("CZ", Czech);
        flag("D", HStripes({{kBlack, 1}, {Rgb(0xDD0000), 1}, {Rgb(0xFFCE00), 1}}));
        flag("DK", NordicCross(Rgb(0xC8102E), kWhite));
        flag("E", HStripes({{Rgb(0xAA151B), 1}, {Rgb(0xF1BF00), 2}, {Rgb(0xAA151B), 1}}));
        flag("EST", HStripes({{Rgb(0x0072CE), 1}, {kBlack, 1}, {kWhite, 1}}));
        flag("EUR", Europe);
        flag("F", VStripes({{Rgb(0x002395), 1}, {kWhite, 1}, {Rgb(0xED2939), 1}}));
        flag("FIN", NordicCross(kWhite, Rgb(0x002F6C)));
        // The shield sets this flag apart from plain blue and red stripes.
        flag("FL", Combined({HStripes({{Rgb(0x002B7F), 1}, {Rgb(0xCE1126), 1}}), Shield(kYellow, kYellow)}));
        flag("GB", UnitedKingdom);
        flag("GE", Georgia);
        flag("GR", Greece);
        flag("H", HStripes({{Rgb(0xCE2939), 1}, {kWhite, 1}, {Rgb(0x477050), 1}}));
        flag("I", VStripes({{Rgb(0x009246), 1}, {kWhite, 1}, {Rgb(0xCE2B37), 1}}));
        flag("IRL", VStripes({{Rgb(0x169B62), 1}, {kWhite, 1}, {Rgb(0xFF883E), 1}}));
        flag("IS", NordicCross(Rgb(0x02529C), Rgb(0xDC1E35), kWhite));
        flag("L", HStripes({{Rgb(0xEF3340), 1}, {kWhite, 1}, {Rgb(0x00A3E0), 1}}));
        flag("LT", HStripes({{Rgb(0xFDB913), 1}, {Rgb(0x006A44), 1}, {Rgb(0xC1272D), 1}}));
        flag("LV", HStripes({{Rgb(0x9E3039), 2}, {kWhite, 1}, {Rgb(0x9E3039), 2}}));
        flag("MC", HStripes({{Rgb(0xCE1126), 1}, {kWhite, 1}}));
        flag("MK", Macedonia);
        flag("N", NordicCross(Rgb(0xBA0C2F), Rgb(0x00205B), kWhite));
        flag("NL", HStripes({{Rgb(0xAE1C28), 1}, {kWhite, 1}, {Rgb(0x21468B), 1}}));
        flag("P", Portugal);
        flag("PL", HStripes({{kWhite, 1}, {Rgb(0xDC143C), 1}}));
        flag("RO", VStripes({{Rgb(0x002B7F), 1}, {Rgb(0xFCD116), 1}, {Rgb(0xCE1126), 1}}));
        flag("RUS", HStripes({{kWhite, 1}, {Rgb(0x0039A6), 1}, {Rgb(0xD52B1E), 1}}));
        flag("S", NordicCross(Rgb(0x006AA7), Rgb(0xFECC00)));
        flag("SK", Combined({HStripes({{kWhite, 1}, {Rgb(0x0B4EA2), 1}, {Rgb(0xEE1C25), 1}}),
                             Shield(Rgb(0xEE1C25), kWhite)}));
        flag("SLO", Combined({HStripes({{kWhite, 1}, {Rgb(0x005DA4), 1}, {Rgb(0xED1C24), 1}}),
                              Shield(Rgb(0x005DA4), Rgb(0xED1C24))}));
        flag("TR", Turkey);
        flag("UA", HStripes({{Rgb(0x0057B7), 1}, {Rgb(0xFFD700), 1}}));
        flag("USA", UnitedStates);
        flag("YU", HStripes({{kBlue, 1}, {kWhite, 1}, {kRed, 1}}));
        t.insert(QStringLiteral("SYSTEM"), IconSystem);
        t.insert(QStringLiteral("USERDEF"), IconUserDef);
        t.insert(QStringLiteral("TOOLS"), IconTools);
        t.insert(QStringLiteral("ZIVIZAV"), IconZivizav);
        t.insert(QStringLiteral("SIGE"), IconSige);
        return t;
    }();
    return table;
}

} // namespace

bool HasBitmapResource(const QString &name)
{
    // Blanks around the name and its letter case do not matter: " flag_ch " finds "FLAG_CH".
    return Painters().contains(name.trimmed().toUpper());
}

QImage LoadBitmapResource(const QString &name)
{
    const auto it = Painters().constFind(name.trimmed().toUpper());
    // An unknown name gives a null image, which callers can test with isNull().
    if (it == Painters().constEnd())
        return QImage();
    QImage image(kSize, kSize, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, and the painters do not cover all of them.
    image.fill(Qt::transparent);
    // Each picture gets a painter of its own, so a pen or brush left behind does not carry over
    // into the next one.
    QPainter painter(&image);
    (*it)(painter);
    // Painting has to end before the image is handed out, since the painter holds on to it until
    // then.
    painter.end();
    return image;
}
