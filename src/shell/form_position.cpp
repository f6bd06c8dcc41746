/*
 * Keeps the places of windows in the user settings, one section for each window, and finds places
 * that can be seen. WriteFormPosition and ReadFormPosition are counterparts on the same keys, and
 * both check the corner against the desktop, as it may have changed between two runs. HasKeptPlace
 * tells whether a section holds a place at all; FirstToolWindowPlace works one out from the other
 * windows' frames alone, and PlaceOnScreens brings a rectangle back that lies on no screen.
 */
#include "shell/form_position.h"

#include "shell/user_settings.h"

#include <algorithm>
#include <vector>

namespace {

// Reader and writer share these key names; a changed name leaves the values users have already
// stored unread.
const QString kTop = QStringLiteral("Top");
const QString kLeft = QStringLiteral("Left");
const QString kWidth = QStringLiteral("Width");
const QString kHeight = QStringLiteral("Height");
const QString kMaximized = QStringLiteral("Maximized");
const QString kFloating = QStringLiteral("Floating");

// Keeps a missing key apart from a stored 0, which is a valid coordinate.
std::optional<int> ReadOptional(const TKX_UserSettings &settings, const QString &section, const QString &key)
{
    if (!settings.HasKey(section, key))
        return std::nullopt;
    return settings.ReadInteger(section, key, 0);
}

} // namespace

TKX_FormPosition ReadFormPosition(const TKX_UserSettings &settings, const QString &section, const QRect &desktop)
{
    TKX_FormPosition pos;
    pos.Maximized = settings.ReadBool(section, kMaximized, false);
    pos.Top = ReadOptional(settings, section, kTop);
    pos.Left = ReadOptional(settings, section, kLeft);
    // A maximized form gets no size even if one is stored, so Width and Height stay empty.
    if (!pos.Maximized) {
        pos.Width = ReadOptional(settings, section, kWidth);
        pos.Height = ReadOptional(settings, section, kHeight);
    }
    pos.Floating = settings.ReadBool(section, kFloating, true);
    if (pos.Left && (*pos.Left < desktop.left() || *pos.Left > desktop.width()))
        pos.Left = 0;
    if (pos.Top && (*pos.Top < desktop.top() || *pos.Top > desktop.height()))
        pos.Top = 0;
    return pos;
}

bool ToolWindowFloats(const TKX_UserSettings &settings, const QString &section)
{
    return settings.ReadBool(section, kFloating, true);
}

// One of the two keys is enough. WriteFormPosition writes them only for a floating window, so one
// that was never stored floating has no kept place.
bool HasKeptPlace(const TKX_UserSettings &settings, const QString &section)
{
    return settings.HasKey(section, kLeft) || settings.HasKey(section, kTop);
}

QRect FirstToolWindowPlace(const QRect &area, const QSize &size, const QSize &least, const QMargins &frame,
                           const QList<QRect> &others)
{
    // The sizes passed in are without the frame. In an area 1000 high, a size of 700 with 30 of
    // frame becomes min(730, 500) = 500, while a least height of 600 raises it to 630.
    const int sides = frame.left() + frame.right();
    const int ends = frame.top() + frame.bottom();
    const int width = std::min(size.width() + sides, area.width());
    // At most half the area high, so that a second row finds room below the first.
    const int height = std::max(std::min(size.height() + ends, area.height() / 2), least.height() + ends);
    // The rows: the area's top, then below each window there.
    std::vector<int> rows{area.top()};
    for (const QRect &other : others)
        rows.push_back(other.bottom() + 1);
    // Sorted so that the topmost row with room wins, whatever the order of the other windows.
    std::sort(rows.begin(), rows.end());
    for (const int top : rows) {
        if (top < area.top() || top + height - 1 > area.bottom())
            continue;
        QRect place(area.left(), top, width, height);
        // Each step goes right past a frame in the way, so the walk ends.
        for (bool moved = true; moved;) {
            moved = false;
            // After a move the windows are tested again, as the new place may touch one already
            // passed. With a width of 300 and windows at 0-299 and 300-599, the left edge goes
            // from 0 to 300 to 600.
            for (const QRect &other : others) {
                if (other.intersects(place)) {
                    place.moveLeft(other.right() + 1);
                    moved = true;
                }
            }
        }
        if (place.right() <= area.right())
            return place;
    }
    // No room left beside the others: the area's top right corner.
    return QRect(area.right() - width + 1, area.top(), width, std::min(height, area.height()));
}

// A single shared pixel is enough to leave the rectangle as it is. Otherwise it goes to the first
// screen's top left corner, cut to that screen's size.
QRect PlaceOnScreens(const QRect &rect, const QList<QRect> &screens)
{
    if (screens.isEmpty())
        return rect;
    for (const QRect &screen : screens)
        if (screen.intersects(rect))
            return rect;
    const QRect &first = screens.front();
    return QRect(first.topLeft(), rect.size().boundedTo(first.size()));
}

void WriteFormPosition(TKX_UserSettings &settings, const QString &section, const QRect &geometry, bool maximized,
                       bool minimized, bool floating, const QRect &desktop)
{
    if (floating) {
        int left = geometry.left();
        int top = geometry.top();
        if (left < desktop.left() || left > desktop.width())
            left = desktop.left();
        if (top < desktop.top() || top > desktop.height())
            top = desktop.top();
        if (top < 0)
            top = 0;
        settings.WriteInteger(section, kTop, top);
        settings.WriteInteger(section, kLeft, left);
        settings.WriteBool(section, kMaximized, maximized);
        if (!maximized)
            settings.WriteInteger(section, kHeight, geometry.height());
    }
    // Outside the floating branch: a window that does not float still stores its width, while its
    // last floating place and height stay as they were.
    if (!maximized && !minimized)
        settings.WriteInteger(section, kWidth, geometry.width());
    settings.WriteBool(section, kFloating, floating);
}
