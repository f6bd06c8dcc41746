#pragma once

#include <QVariant>
#include <QWidget>

// The mark of the windows that may dock into the main window's dock area, the tool windows, kept
// as the widget property "tag".
constexpr int kDockTag = 99;

inline bool IsToolWindow(const QWidget *window)
{
    return window && window->property("tag").toInt() == kDockTag;
}
