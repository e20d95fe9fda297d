// An icon that is looked up when it is first drawn or asked about, not when it is made.
#pragma once

#include <QIcon>

#include <functional>

// Menus that nobody has opened yet need no pixmaps: the lookup runs once, on
// the first use of the icon or of any copy of it, and every answer after that
// is the looked-up icon's own.
QIcon DeferredIcon(std::function<QIcon()> lookup);
