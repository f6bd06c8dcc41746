/*
 * Checks the brush style entries of a combo box by counting the black pixels of their icons, and
 * the selecting of a tree node by comparing its rectangle with the viewport. The two pixel helpers
 * work together: one fetches an icon as an image in a fixed format, the other counts inside its
 * frame.
 */
#include "shell/ui/frm_settings_pickers.h"

#include <QComboBox>
#include <QIcon>
#include <QImage>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace
{

// The fixed format makes pixels comparable with qRgb() whatever the icon was painted in.
QImage BrushPicture(const QComboBox &box, int index)
{
    return box.itemIcon(index).pixmap(QSize(64, 16)).toImage().convertToFormat(QImage::Format_RGB32);
}

// Leaves out a border of two pixels so that the frame does not count: 60 columns by 12 rows
// remain. Only pure black is counted.
int BlackPixelsInside(const QImage &picture)
{
    int black = 0;
    for (int y = 2; y < 14; ++y)
        for (int x = 2; x < 62; ++x)
            black += picture.pixel(x, y) == qRgb(0, 0, 0) ? 1 : 0;
    return black;
}

} // namespace

TEST(PicturePickers, BrushStylesAreEightBlackFillPicturesWithTheirStyleAsValue)
{
    QComboBox box;
    FillBrushStyleItems(&box);
    ASSERT_EQ(box.count(), 8);
    EXPECT_EQ(box.maxVisibleItems(), 8);
    EXPECT_EQ(box.iconSize(), QSize(64, 16));
    const QStringList names{"Voll", "Leer", "Horizontal", "Vertikal", "Diagonal", "Diagonal rückwärts", "Kreuz",
                            "Diagonalkreuz"};
    for (int i = 0; i < 8; ++i) {
        // The value equals the row.
        EXPECT_EQ(box.itemData(i).toInt(), i);
        EXPECT_EQ(box.itemData(i, Qt::ToolTipRole).toString(), names[i]);
    }
    // 12 rows of 60 pixels: 720 for a full picture, so a hatch has to stay below 360.
    const int inside = 12 * 60;
    // Solid is black all over, clear white inside its frame, the hatches lie in between.
    EXPECT_EQ(BlackPixelsInside(BrushPicture(box, 0)), inside);
    EXPECT_EQ(BlackPixelsInside(BrushPicture(box, 1)), 0);
    EXPECT_EQ(BrushPicture(box, 1).pixel(0, 8), qRgb(0, 0, 0)); // the frame
    for (int i = 2; i < 8; ++i) {
        const int black = BlackPixelsInside(BrushPicture(box, i));
        EXPECT_GT(black, 0) << i;
        EXPECT_LT(black, inside / 2) << i;
    }
    // Horizontal lines: whole rows black, whole rows white; vertical the other way round.
    const QImage horizontal = BrushPicture(box, 2);
    const QImage vertical = BrushPicture(box, 3);
    // A black row adds 60 pixels and a black column 12, so whole lines leave no remainder.
    EXPECT_EQ(BlackPixelsInside(horizontal) % 60, 0);
    EXPECT_EQ(BlackPixelsInside(vertical) % 12, 0);
    EXPECT_NE(horizontal, vertical);
}

TEST(PicturePickers, ATreeNodeIsSelectedMadeCurrentAndScrolledIntoView)
{
    SelectTreeNode(nullptr); // nothing happens

    QTreeWidget tree;
    tree.resize(200, 120);
    QTreeWidgetItem *parent = new QTreeWidgetItem(&tree, {QStringLiteral("Rohbau")});
    QTreeWidgetItem *last = nullptr;
    for (int i = 0; i < 200; ++i)
        last = new QTreeWidgetItem(parent, {QStringLiteral("Vorgang %1").arg(i)});
    tree.expandAll();
    tree.show();
    // The last node has to start out of view, or the final check would pass without any scrolling.
    ASSERT_FALSE(tree.viewport()->rect().intersects(tree.visualItemRect(last)));

    SelectTreeNode(last);
    EXPECT_EQ(tree.currentItem(), last);
    EXPECT_TRUE(last->isSelected());
    // The whole row must be visible, not just a part of it.
    EXPECT_TRUE(tree.viewport()->rect().contains(tree.visualItemRect(last)));
}
