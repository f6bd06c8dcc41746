#pragma once

#include <QList>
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

// Whether a tool window opens floating: as its section says, and without a word there only when
// a place is kept for it (Left or Top). A tool window the user never let float (the first start
// has no section at all) docks into the main window's dock area, so that none opens over the
// menu bar or over another.
bool ToolWindowFloats(const TKX_UserSettings &settings, const QString &section);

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
