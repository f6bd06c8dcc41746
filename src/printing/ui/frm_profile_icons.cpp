// The small pictures of the profile editor's tree and tool bar, drawn here so that they look the
// same on every desktop and need no files.
#include "printing/ui/frm_profile.h"

#include <QIcon>
#include <QPainter>
#include <QPixmap>

#include <cmath>
#include <string>

namespace
{

constexpr int kProfileIconSize = 16;

// A sheet of paper with its top right corner folded, at x, y.
void ProfileIconSheet(QPainter &p, int x, int y, int w, int h, const QColor &lines)
{
    QPolygon sheet;
    sheet << QPoint(x, y) << QPoint(x + w - 4, y) << QPoint(x + w, y + 4) << QPoint(x + w, y + h) << QPoint(x, y + h);
    p.setPen(QColor(80, 80, 80));
    p.setBrush(Qt::white);
    p.drawPolygon(sheet);
    p.drawLine(x + w - 4, y, x + w - 4, y + 4);
    p.drawLine(x + w - 4, y + 4, x + w, y + 4);
    p.setPen(lines);
    for (int ly = y + 5; ly < y + h - 1; ly += 2)
        p.drawLine(x + 2, ly, x + w - 3, ly);
}

// A small table: a header row in the accent colour and three columns; one column marked when
// wanted.
void ProfileIconTable(QPainter &p, const QColor &accent, int markedColumn)
{
    const QRect table(1, 2, 13, 11);
    p.setPen(QColor(80, 80, 80));
    p.setBrush(Qt::white);
    p.drawRect(table);
    if (markedColumn >= 0)
        p.fillRect(QRect(2 + markedColumn * 4, 3, 4, 10), accent.lighter(150));
    p.fillRect(QRect(2, 3, 12, 3), accent);
    p.setPen(QColor(120, 120, 120));
    p.drawLine(5, 3, 5, 12);
    p.drawLine(9, 3, 9, 12);
    p.drawLine(2, 9, 13, 9);
}

QPixmap ProfileIconCanvas()
{
    QPixmap pixmap(kProfileIconSize, kProfileIconSize);
    pixmap.fill(Qt::transparent);
    return pixmap;
}

// Image numbers as the tree keeps them: 0 column caption, 1 form caption, 2 form, 3 column; a
// selected node shows the picture 5 places further, drawn in the warm accent of a selection.
QPixmap ProfileDrawNodeImage(int image)
{
    QPixmap pixmap = ProfileIconCanvas();
    QPainter p(&pixmap);
    const bool selected = image >= 5;
    const QColor accent = selected ? QColor(230, 140, 20) : QColor(60, 110, 190);
    switch (image % 5) {
    case 0:
        ProfileIconTable(p, accent, -1);
        break;
    case 1:
        ProfileIconSheet(p, 4, 1, 10, 11, Qt::lightGray);
        ProfileIconSheet(p, 1, 4, 10, 11, accent);
        break;
    case 2:
        ProfileIconSheet(p, 2, 1, 11, 14, accent);
        break;
    default:
        ProfileIconTable(p, accent, 1);
        break;
    }
    if (selected) {
        // A small pointer at the left edge marks the node being edited.
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(200, 30, 30));
        p.drawPolygon(QPolygon({QPoint(0, 12), QPoint(4, 14), QPoint(0, 16)}));
    }
    return pixmap;
}

QPixmap ProfileDrawCommandImage(const std::string &name)
{
    QPixmap pixmap = ProfileIconCanvas();
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    if (name == "acCopy") {
        ProfileIconSheet(p, 5, 0, 10, 11, QColor(60, 110, 190));
        ProfileIconSheet(p, 1, 4, 10, 11, QColor(60, 110, 190));
    } else if (name == "acDelete") {
        p.setPen(QPen(QColor(200, 30, 30), 3, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(3, 3, 12, 12);
        p.drawLine(12, 3, 3, 12);
    } else {
        // New: a sheet with a yellow star at its corner.
        ProfileIconSheet(p, 1, 2, 10, 13, QColor(60, 110, 190));
        p.setPen(QColor(170, 120, 0));
        p.setBrush(QColor(255, 210, 40));
        QPolygonF star;
        for (int i = 0; i < 10; ++i) {
            const double r = i % 2 == 0 ? 4.5 : 2;
            const double a = -M_PI / 2 + i * M_PI / 5;
            star << QPointF(11.5 + r * std::cos(a), 4.5 + r * std::sin(a));
        }
        p.drawPolygon(star);
    }
    return pixmap;
}

} // namespace

void TfrmProfile::DrawImages()
{
    for (int image : {0, 1, 2, 3, 5, 6, 7, 8})
        m_nodeImages[size_t(image)] = QIcon(ProfileDrawNodeImage(image));
}

QIcon TfrmProfile::CommandImage(const char *name)
{
    return QIcon(ProfileDrawCommandImage(name));
}
