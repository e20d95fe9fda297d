// Device pixels against Qt's scaled pixels.
#include "app/device_pixels.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

// Scales of 1.25, 1.5 or 1.75 divide exactly, but 1/3 steps do not.
constexpr double kSlack = 1e-9;

// Zero inside the screen; QRect's right() and bottom() are its last pixels, so they count as
// inside. The squares are 64-bit, since an int could overflow.
std::int64_t SquaredDistance(const QRect& screen, const QPoint& p)
{
    const std::int64_t dx = p.x() < screen.left() ? screen.left() - p.x() : std::max(0, p.x() - screen.right());
    const std::int64_t dy = p.y() < screen.top() ? screen.top() - p.y() : std::max(0, p.y() - screen.bottom());
    return dx * dx + dy * dy;
}

// The slack lets a quotient that rounding left a hair under a whole number count as that number.
int Floor(double value)
{
    return static_cast<int>(std::floor(value + kSlack));
}

} // namespace

int ScreenForDeviceRect(const std::vector<ScreenScale>& screens, const QRect& rect)
{
    int best = -1;
    std::int64_t bestArea = 0;
    for (std::size_t i = 0; i < screens.size(); ++i) {
        const QRect common = screens[i].device.intersected(rect);
        const std::int64_t area = common.isEmpty() ? 0 : std::int64_t{common.width()} * common.height();
        // Strictly greater, so on equal areas the earlier screen wins.
        if (area > bestArea) {
            bestArea = area;
            best = static_cast<int>(i);
        }
    }
    if (best != -1 || screens.empty())
        return best;
    best = 0;
    for (std::size_t i = 1; i < screens.size(); ++i) {
        if (SquaredDistance(screens[i].device, rect.center()) < SquaredDistance(screens[best].device, rect.center()))
            best = static_cast<int>(i);
    }
    return best;
}

QRect ToScaled(const QRect& rect, const ScreenScale& screen)
{
    const qreal ratio = screen.ratio > 0 ? screen.ratio : 1.0;
    const QPoint origin = screen.device.topLeft();
    // Only the offset from the screen's corner is divided: at ratio 1.5 on a screen starting at x
    // 1920, 2220 becomes 1920 + 300 / 1.5 = 2120.
    const QPointF offset = QPointF(rect.topLeft() - origin) / ratio;
    return QRect(origin + offset.toPoint(), (QSizeF(rect.size()) / ratio).toSize());
}

QSize MinimumWithin(const QSize& device, qreal ratio, int minimum)
{
    if (ratio <= 0)
        ratio = 1.0;
    // Rounded down: 301 device pixels at 1.5 give 200, which needs 300, while 201 would need
    // 301.5. `minimum` must not be negative, as std::clamp requires ordered bounds.
    return QSize(std::clamp(Floor(device.width() / ratio), 0, minimum),
                 std::clamp(Floor(device.height() / ratio), 0, minimum));
}

QSize LeastDeviceSize(const QSize& scaled, qreal ratio)
{
    if (ratio <= 0)
        ratio = 1.0;
    const auto least = [ratio](int length) {
        // Lengths from half a pixel below round up to this one: 201 at 1.5 gives 200.5 * 1.5 =
        // 300.75, so 301.
        return std::max(0, static_cast<int>(std::ceil((length - 0.5) * ratio - kSlack)));
    };
    return QSize(least(scaled.width()), least(scaled.height()));
}
