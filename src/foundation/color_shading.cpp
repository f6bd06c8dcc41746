/*
 * Darkens and lightens colours in two separate ways. DarkenColor converts to hue, luminance and
 * saturation in whole numbers on a scale of 240, lowers the luminance and converts back.
 * LightenColor stays in RGB and raises the channels towards white in rounds, aiming at a share of
 * the full sum 765. Both resolve the colour with ColorToRGB first and read red from the lowest
 * byte.
 */
#include "foundation/color_shading.h"

#include "foundation/color_table.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int HlsMax = 240;
constexpr int RgbMax = 255;
constexpr int UndefinedHue = HlsMax * 2 / 3;

struct Hls {
    int hue;
    int lum;
    int sat;
};

Hls RgbToHls(int r, int g, int b)
{
    const int cMax = std::max({r, g, b});
    const int cMin = std::min({r, g, b});
    Hls result{UndefinedHue, ((cMax + cMin) * HlsMax + RgbMax) / (2 * RgbMax), 0};
    if (cMax == cMin)
        return result;
    // The channels differ from here on, so the sum lies between 1 and 509 and neither divisor
    // below can be zero.
    const int sum = cMax + cMin;
    const int span = cMax - cMin;
    if (result.lum <= HlsMax / 2)
        result.sat = (span * HlsMax + sum / 2) / sum;
    else
        result.sat = (span * HlsMax + (2 * RgbMax - sum) / 2) / (2 * RgbMax - sum);
    const int rDelta = ((cMax - r) * (HlsMax / 6) + span / 2) / span;
    const int gDelta = ((cMax - g) * (HlsMax / 6) + span / 2) / span;
    const int bDelta = ((cMax - b) * (HlsMax / 6) + span / 2) / span;
    int hue;
    // Red, green and blue sit at hues 0, 80 and 160. Magenta (255, 0, 255) takes the red branch: 0
    // - 40 = -40, wrapped to 200.
    if (r == cMax)
        hue = bDelta - gDelta;
    else if (g == cMax)
        hue = HlsMax / 3 + rDelta - bDelta;
    else
        hue = 2 * HlsMax / 3 + gDelta - rDelta;
    if (hue < 0)
        hue += HlsMax;
    if (hue > HlsMax)
        hue -= HlsMax;
    result.hue = hue;
    return result;
}

int HueToRgb(int n1, int n2, int hue)
{
    if (hue < 0)
        hue += HlsMax;
    if (hue > HlsMax)
        hue -= HlsMax;
    if (hue < HlsMax / 6)
        return n1 + ((n2 - n1) * hue + HlsMax / 12) / (HlsMax / 6);
    if (hue < HlsMax / 2)
        return n2;
    if (hue < HlsMax * 2 / 3)
        return n1 + ((n2 - n1) * (HlsMax * 2 / 3 - hue) + HlsMax / 12) / (HlsMax / 6);
    return n1;
}

TColor HlsToRgb(const Hls &hls)
{
    if (hls.sat == 0) {
        const int grey = hls.lum * RgbMax / HlsMax;
        return RGBColor(grey, grey, grey);
    }
    const int magic2 = hls.lum <= HlsMax / 2 ? (hls.lum * (HlsMax + hls.sat) + HlsMax / 2) / HlsMax
                                             : hls.lum + hls.sat - (hls.lum * hls.sat + HlsMax / 2) / HlsMax;
    // Puts the lowest and highest channel levels evenly around the luminance.
    const int magic1 = 2 * hls.lum - magic2;
    auto channel = [&](int hue) {
        return std::clamp((HueToRgb(magic1, magic2, hue) * RgbMax + HlsMax / 2) / HlsMax, 0, RgbMax);
    };
    return RGBColor(channel(hls.hue + HlsMax / 3), channel(hls.hue), channel(hls.hue - HlsMax / 3));
}

} // namespace

TColor DarkenColor(TColor color, int amount)
{
    const TColor rgb = ColorToRGB(color);
    Hls hls = RgbToHls(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF);
    // A luminance not above the amount leaves the colour as it is, not black. Pure red has 120; an
    // amount of 40 gives 80 and the result (170, 0, 0).
    if (hls.lum <= amount)
        return rgb;
    hls.lum -= amount;
    return HlsToRgb(hls);
}

TColor LightenColor(TColor color, int percent)
{
    const TColor rgb = ColorToRGB(color);
    float channels[3] = {float(rgb & 0xFF), float((rgb >> 8) & 0xFF), float((rgb >> 16) & 0xFF)};
    const float target = 7.65f * float(percent);
    bool changed = true;
    float sum = channels[0] + channels[1] + channels[2];
    while (sum < target && changed) {
        const float missing = 7.65f * (float(percent) - sum / 7.65f);
        // Splits a gap above 255 into smaller steps. Black at 50 percent misses 382.5, so k is 2
        // and the step 191; the channels go to 63, then 127.
        const float k = std::max(1.0f, std::ceil(missing / 255.0f));
        const float step = std::trunc(missing / k);
        const float room = (765.0f - sum) / 100.0f;
        changed = false;
        for (float &c : channels) {
            // Each channel gets a part of the step in proportion to its distance from 255.
            // Truncation can make every part 0, and the loop then ends just below the target.
            const float next = c + std::trunc(step / 100.0f * (255.0f - c) / room);
            if (next != c)
                changed = true;
            c = std::min(next, 255.0f);
        }
        sum = channels[0] + channels[1] + channels[2];
    }
    return RGBColor(int(channels[0]), int(channels[1]), int(channels[2]));
}
