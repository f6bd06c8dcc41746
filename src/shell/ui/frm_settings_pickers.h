#pragma once

#include "foundation/types.h"

#include <QColor>

#include <functional>
#include <optional>

class QComboBox;
class QIcon;
class QTreeWidgetItem;

// The picture drop-downs of the settings dialogs: colours with their German names and a
// custom-colour entry, and the five pen styles.

// The colour dialog the custom entry opens: the chosen colour, nothing when cancelled. Tests
// replace it; the default is Qt's colour dialog.
using TKX_ColorChooser = std::function<std::optional<QColor>(const QColor &start)>;
TKX_ColorChooser &ColorChooser();

// The 16 x 16 picture of a colour entry: a black-edged square of the colour; for -1 (the custom
// entry) a square of four coloured triangles.
QIcon ColorImage(TColor color);
// Clears the drop-down and fills it with "(Auswahl Benutzerdefiniert)" (value -1) and the 20
// standard colours, each with a 16 x 16 swatch; the values are the colour numbers.
void FillColorImageItems(QComboBox *box);
// Adds a colour entry unless one with that value is there already.
void AddColorImageItem(QComboBox *box, TColor color, const QString &description);
// Shows the colour, added as "(Benutzerdefiniert)" when not listed yet.
void SetColorValue(QComboBox *box, TColor color);
// The colour shown; -1 for the custom entry.
TColor ColorValue(const QComboBox *box);
// The custom entry was chosen: the colour dialog starts with the given colour (the drop-down's
// value when it is -1); the chosen colour, or the given one when cancelled (0 for -1), is added
// when new, shown and returned.
TColor SelectCustomColor(QComboBox *box, TColor color);

// Clears the drop-down and adds the pen styles 0-4 (solid, dash, dot, dash-dot, dash-dot-dot)
// as 64 x 16 pictures of a line in the colour and width (pixels) given.
void FillPenStyleItems(QComboBox *box, TColor color = 0, int width = 1);

// Adds the eight brush styles 0-7 (solid, clear, horizontal, vertical, forward diagonal, backward
// diagonal, cross, diagonal cross) as 64 x 16 pictures of a black rectangle filled in that style;
// each item's data is its style, its tool tip the style's German name. The list shows all eight.
void FillBrushStyleItems(QComboBox *box);

// Focuses the node's tree, selects and focuses the node and scrolls it into view; nothing for none.
void SelectTreeNode(QTreeWidgetItem *node);
