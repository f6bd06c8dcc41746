#pragma once

#include "foundation/types.h"

// The two colour shifts of the chart's painting: darker outlines of bars and lightened fills of
// passive layers, shaded layers and shapes. Both resolve system colours first.

// Lowers the luminance by amount on the 0-240 hue/luminance/saturation scale of the classic
// Windows conversion (undefined hue 160) when the luminance is above amount; otherwise the
// colour comes back unchanged.
TColor DarkenColor(TColor color, int amount);

// Raises the colour toward white, each channel in proportion to its distance from 255, until
// the three channels together reach 7.65 * percent (percent a brightness from 0 to 100). The
// steps run in single precision as the program has always computed them, so the results are
// exact: black at 90 gives grey 229, pure red at 90 gives (255, 216, 216).
TColor LightenColor(TColor color, int percent);
