/*
 * Fills combo boxes with small drawn icons for colours, pen styles and brush styles, and reads or
 * sets the chosen colour. The value travels as item data, so lookups go by number and not by the
 * text shown. Colours are stored as qint64, with -1 standing for the custom entry. A colour the
 * list lacks is appended before it is selected. A separate helper brings a tree node into view.
 */
#include "shell/ui/frm_settings_pickers.h"

#include "foundation/brush_bitmap.h"
#include "foundation/brush_style.h"
#include "foundation/color_table.h"
#include "foundation/control_helpers.h"
#include "platform/windows_pen_style.h"

#include <QColorDialog>
#include <QComboBox>
#include <QPainter>
#include <QPixmap>
#include <QTreeWidget>

#include <array>

QIcon ColorImage(TColor color)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    if (color == TColor(-1)) {
        // The custom entry: the square cut by its diagonals into four coloured triangles.
        const QPointF centre(8, 8);
        const QPointF tl(0, 0), tr(16, 0), br(16, 16), bl(0, 16);
        const std::array<std::pair<std::array<QPointF, 3>, QColor>, 4> parts = {{
            {{tl, tr, centre}, Qt::yellow},
            {{tr, br, centre}, QColor(0, 128, 128)},
            {{br, bl, centre}, Qt::green},
            {{bl, tl, centre}, Qt::red},
        }};
        painter.setPen(Qt::NoPen);
        for (const auto &[points, fill] : parts) {
            painter.setBrush(fill);
            painter.drawPolygon(points.data(), 3);
        }
        return QIcon(pixmap);
    }
    // With the one-pixel pen a 15 by 15 rectangle outlines pixels 0 to 15 and so fills the
    // 16-pixel icon; a size of 16 would push the right and bottom edges outside.
    painter.setPen(Qt::black);
    painter.setBrush(TColorToQColor(color));
    painter.drawRect(0, 0, 15, 15);
    return QIcon(pixmap);
}

// Returns a reference to one static function object, so assigning to it replaces the colour dialog
// for later calls of SelectCustomColor. An empty optional means that no colour was chosen.
TKX_ColorChooser &ColorChooser()
{
    static TKX_ColorChooser chooser = [](const QColor &start) -> std::optional<QColor> {
        const QColor chosen = QColorDialog::getColor(start);
        if (!chosen.isValid())
            return std::nullopt;
        return chosen;
    };
    return chooser;
}

void FillColorImageItems(QComboBox *box)
{
    box->clear();
    box->addItem(ColorImage(TColor(-1)), QStringLiteral("(Auswahl Benutzerdefiniert)"), qint64(-1));
    for (const TKX_NamedColor &color : StandardColors())
        box->addItem(ColorImage(color.Color), QString::fromUtf8(color.Name), qint64(color.Color));
}

void AddColorImageItem(QComboBox *box, TColor color, const QString &description)
{
    // A colour already listed keeps its first entry and description.
    if (box->findData(qint64(color)) >= 0)
        return;
    box->addItem(ColorImage(color), description, qint64(color));
}

// Adding first guarantees that findData finds an index, so the box never ends up without a
// selection here.
void SetColorValue(QComboBox *box, TColor color)
{
    AddColorImageItem(box, color, QStringLiteral("(Benutzerdefiniert)"));
    box->setCurrentIndex(box->findData(qint64(color)));
}

TColor ColorValue(const QComboBox *box)
{
    // Without a current item the data is invalid and converts to 0, so the answer is then colour
    // 0, not -1.
    return TColor(box->currentData().toLongLong());
}

TColor SelectCustomColor(QComboBox *box, TColor color)
{
    // -1 is no real colour: the dialog then starts from the box's current colour, or from 0 if
    // that is -1 too.
    const TColor start = color == TColor(-1) ? ColorValue(box) : color;
    TColor result = color == TColor(-1) ? 0 : color;
    const TKX_ColorChooser &chooser = ColorChooser();
    if (const std::optional<QColor> chosen = chooser ? chooser(TColorToQColor(start == TColor(-1) ? 0 : start))
                                                     : std::nullopt)
        result = RGBColor(chosen->red(), chosen->green(), chosen->blue());
    SetColorValue(box, result);
    return result;
}

void FillPenStyleItems(QComboBox *box, TColor color, int width)
{
    box->clear();
    box->setIconSize(QSize(64, 16));
    for (int style = 0; style <= 4; ++style) {
        QPixmap pixmap(64, 16);
        pixmap.fill(Qt::white);
        QPainter painter(&pixmap);
        // Widths below 1 are drawn as 1.
        painter.setPen(QPen(TColorToQColor(color), std::max(1, width), WindowsPenStyle(style)));
        painter.drawLine(0, 8, 63, 8);
        // The painter must let go of the pixmap before the icon takes it.
        painter.end();
        box->addItem(QIcon(pixmap), QString(), style);
    }
}

void FillBrushStyleItems(QComboBox *box)
{
    // Indexed by the style value, so the order must follow the brush style constants.
    static constexpr std::array<const char *, 8> kNames = {
        "Voll", "Leer", "Horizontal", "Vertikal", "Diagonal", "Diagonal rückwärts", "Kreuz", "Diagonalkreuz"};
    box->setIconSize(QSize(64, 16));
    for (int style = bsSolid; style <= bsDiagCross; ++style) {
        QPixmap pixmap(64, 16);
        pixmap.fill(Qt::white);
        QPainter painter(&pixmap);
        // One less than the pixmap each way, leaving room for the frame's right and bottom lines.
        // bsClear gets the frame alone.
        const QRectF inside(0, 0, 63, 15);
        if (style == bsSolid)
            painter.fillRect(inside, Qt::black);
        else if (style != bsClear)
            FillPattern(painter, inside, BrushStyleToPattern(style), 0, PatternPitchPixels);
        painter.setPen(Qt::black);
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(inside);
        painter.end();
        box->addItem(QIcon(pixmap), QString(), style);
        box->setItemData(box->count() - 1, QString::fromUtf8(kNames[size_t(style)]), Qt::ToolTipRole);
    }
    box->setMaxVisibleItems(8);
}

// Does nothing for a null node or one that belongs to no tree.
void SelectTreeNode(QTreeWidgetItem *node)
{
    if (!node)
        return;
    QTreeWidget *tree = node->treeWidget();
    if (!tree)
        return;
    tree->setFocus();
    tree->setCurrentItem(node);
    node->setSelected(true);
    tree->scrollToItem(node);
}
