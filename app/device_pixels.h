// Device pixels, as other programs' windows are measured, against the scaled
// pixels Qt lays widgets out in.
#pragma once

#include <QRect>
#include <QSize>
#include <vector>

// One screen: its rectangle in device pixels and how many of them one
// scaled pixel covers there.
struct ScreenScale {
    QRect device;
    qreal ratio = 1.0;
};

// The screen that holds the largest part of a device rectangle, the nearest
// one when none holds any of it; -1 when there are no screens. Screens of
// different scales overlap in Qt's scaled coordinates, so the choice is made
// in device pixels.
int ScreenForDeviceRect(const std::vector<ScreenScale>& screens, const QRect& rect);

// The scaled rectangle Qt reports for a window lying on the device rectangle:
// the screen's corner stays where it is and the rest shrinks by its ratio.
QRect ToScaled(const QRect& rect, const ScreenScale& screen);

// The largest minimum size, at most `minimum` each way, that the window
// system still lets a window of that device size have: Qt rounds the scaled
// minimum to device pixels, and one pixel too many would push the window past
// the editor it covers.
QSize MinimumWithin(const QSize& device, qreal ratio, int minimum);

// The smallest device size a window of that scaled size can have (Qt rounded
// the device size to give it).
QSize LeastDeviceSize(const QSize& scaled, qreal ratio);
