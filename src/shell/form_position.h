#pragma once

#include <QList>
#include <QMargins>
#include <QRect>
#include <QString>

#include <optional>

class TKX_UserSettings;

// A window's place as the per-user settings keep it, one section per window named by the
// window's name: Top, Left, Width, Height, Maximized, Floating.
struct TKX_FormPosition {
    std::optional<int> Top;
    std::optional<int> Left;
    std::optional<int> Width;
    std::optional<int> Height;
    bool Maximized = false;
    bool Floating = true;
};

// Reads a window's section: Maximized (default false), Top and Left when present, Width and
// Height when not maximised and present, Floating (default true). A Left left of the desktop or
// right of its width becomes 0, and so does a Top above the desktop or below its height.
TKX_FormPosition ReadFormPosition(const TKX_UserSettings &settings, const QString &section, const QRect &desktop);

// Whether a tool window opens floating: as its section says, floating when it says nothing (the
// first start has no section). A window the user docked was left with Floating=0.
bool ToolWindowFloats(const TKX_UserSettings &settings, const QString &section);
// Whether the section keeps a place for the window (Left or Top).
bool HasKeptPlace(const TKX_UserSettings &settings, const QString &section);

// Where a floating tool window without a kept place opens, as the rectangle of its frame: inside
// the area (the main window's client area below its menu and tool bars), in the first row that
// has room right of the frames of the tool windows already there (the area's top, then below
// each of them), none over another; at most half the area high but not below its least size, so
// that two rows fit. With no room left it goes to the area's top right corner. size and least
// are the window's own size and its least size, frame what the window manager's frame adds.
QRect FirstToolWindowPlace(const QRect &area, const QSize &size, const QSize &least, const QMargins &frame,
                           const QList<QRect> &others);

// The window's rectangle moved so that it lies on one of the screens: a rectangle that meets no
// screen (one saved on a monitor that is gone) is moved to the top-left corner of the first
// screen, and shrunk to fit it. Unchanged when it meets a screen or when there are none.
QRect PlaceOnScreens(const QRect &rect, const QList<QRect> &screens);

// Writes a window's section. Floating windows get Left moved to the desktop's left edge when it
// lies left of it or beyond the desktop's width, Top to the desktop's top when above it or
// beyond its height, and to 0 when negative; then Top and Left; Maximized, and Height when not
// maximised; Width when the window is in its normal state; Floating.
void WriteFormPosition(TKX_UserSettings &settings, const QString &section, const QRect &geometry, bool maximized,
                       bool minimized, bool floating, const QRect &desktop);
