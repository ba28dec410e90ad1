// Points a C or C++ library's sinf, cosf, atan2f and expf at the engine's portable
// ones (engine/math/portable_math.h), for a library compiled from source into the
// game, so that its results are the same on every platform too. Included first in
// every file of such a library (-include).
#pragma once
#include <math.h>

#ifdef __cplusplus
extern "C" {
#endif
float nh_sinf(float);
float nh_cosf(float);
float nh_atan2f(float, float);
float nh_expf(float);
#ifdef __cplusplus
}
#endif

#define sinf nh_sinf
#define cosf nh_cosf
#define atan2f nh_atan2f
#define expf nh_expf
