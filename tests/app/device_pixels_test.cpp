// Device pixels against Qt's scaled pixels: which screen a rectangle of the
// IDE's belongs to, what Qt makes of it there, and the minimum size that
// still fits it.
#include "app/device_pixels.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Two screens side by side, the right one at 200 %: in scaled pixels the
// right one starts at 1920 but is only 1280 wide, so a rectangle's scaled
// place says little about its screen.
const std::vector<ScreenScale> kMixed = {{QRect(0, 0, 1920, 1080), 1.0}, {QRect(1920, 0, 2560, 1440), 2.0}};

TEST(DevicePixels, ScreenIsTheOneHoldingMostOfTheRectangle)
{
    const struct {
        const char* name;
        QRect rect;
        int screen;
    } cases[] = {
        {"inside the first", QRect(350, 207, 900, 600), 0},
        {"inside the second, past the second's scaled width", QRect(3400, 300, 900, 600), 1},
        {"across, mostly on the first", QRect(1500, 100, 600, 400), 0},
        {"across, mostly on the second", QRect(1800, 100, 600, 400), 1},
        {"off every screen, nearest the second", QRect(5000, 2000, 300, 300), 1},
        {"off every screen, nearest the first", QRect(-900, 500, 300, 300), 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ScreenForDeviceRect(kMixed, c.rect), c.screen) << c.name;
    EXPECT_EQ(ScreenForDeviceRect({}, QRect(0, 0, 10, 10)), -1);
}

TEST(DevicePixels, ScaledRectangleKeepsTheScreensCorner)
{
    const struct {
        const char* name;
        QRect rect;
        ScreenScale screen;
        QRect scaled;
    } cases[] = {
        {"unscaled", QRect(350, 207, 900, 600), {QRect(0, 0, 1600, 1200), 1.0}, QRect(350, 207, 900, 600)},
        {"at 2", QRect(350, 207, 900, 600), {QRect(0, 0, 1600, 1200), 2.0}, QRect(175, 104, 450, 300)},
        {"at 1.5, odd pixels", QRect(351, 207, 901, 601), {QRect(0, 0, 1600, 1200), 1.5}, QRect(234, 138, 601, 401)},
        {"second screen at 2", QRect(2420, 100, 900, 600), kMixed[1], QRect(2170, 50, 450, 300)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ToScaled(c.rect, c.screen), c.scaled) << c.name;
}

// Qt turns a scaled minimum into device pixels (rounded to the nearest, or
// up); the window manager then holds the window to that, so it must never
// pass the editor's device size.
TEST(DevicePixels, MinimumNeverPassesTheDeviceSize)
{
    for (const qreal ratio : {1.0, 1.25, 1.5, 1.75, 2.0, 2.5, 3.0, 1.0 + 1.0 / 3.0}) {
        for (int device = 1; device <= 1000; ++device) {
            const QSize minimum = MinimumWithin(QSize(device, device), ratio, 300);
            const int native = static_cast<int>(std::ceil(minimum.width() * ratio - 1e-9));
            ASSERT_LE(native, device) << "ratio " << ratio << ", device " << device;
            // ...and is no smaller than it must be: one more would pass it, or 300 is reached.
            ASSERT_TRUE(minimum.width() == 300 || (minimum.width() + 1) * ratio > device)
                << "ratio " << ratio << ", device " << device;

            // A scaled size Qt rounded from this device size stands for at least as many device pixels.
            const int scaled = static_cast<int>(std::lround(device / ratio));
            ASSERT_LE(LeastDeviceSize(QSize(scaled, scaled), ratio).width(), device)
                << "ratio " << ratio << ", device " << device;
        }
    }
    EXPECT_EQ(MinimumWithin(QSize(900, 250), 1.0, 300), QSize(300, 250));
    EXPECT_EQ(LeastDeviceSize(QSize(280, 300), 1.0), QSize(280, 300));
}

} // namespace
