#pragma once
#include "engine/render/bitmap.h"

namespace nh {

// Three box blurs of the given radius (close to a Gaussian), outside counted as clear.
void BlurImage(FloatImage& img, int radius);

}  // namespace nh
