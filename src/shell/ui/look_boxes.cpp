/*
 * Fills colour pick lists and selects colours in them by the Windows colour value each item
 * carries as data.
 */
#include "shell/ui/look_boxes.h"

#include "foundation/control_helpers.h"

#include <QComboBox>
#include <QIcon>
#include <QPixmap>

namespace
{

QIcon SwatchIcon(TColor color)
{
    QPixmap swatch(16, 12);
    swatch.fill(ColorOfWindowsValue(color));
    return QIcon(swatch);
}

} // namespace

QColor ColorOfWindowsValue(TColor color)
{
    // Red sits in the lowest byte: 0x0000FF is red, 0xFF0000 is blue.
    return QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
}

TColor WindowsValueOfColor(const QColor &color)
{
    return TColor(color.red() | (color.green() << 8) | (color.blue() << 16));
}

void FillColorBox(QComboBox &box)
{
    box.clear();
    for (const TKX_NamedColor &named : StandardColors())
        box.addItem(SwatchIcon(named.Color), QString::fromUtf8(named.Name), named.Color);
    box.addItem(QStringLiteral("Benutzerdefiniert ..."), -1);
}

void ShowColorInBox(QComboBox &box, TColor color)
{
    int index = box.findData(color);
    if (index < 0) {
        // Inserting before the last item keeps "Benutzerdefiniert ..." at the end; max covers an
        // empty box, where count() - 1 is -1.
        box.insertItem(std::max(box.count() - 1, 0), SwatchIcon(color), QStringLiteral("(Benutzerdefiniert)"), color);
        index = box.findData(color);
    }
    box.setCurrentIndex(index);
}

