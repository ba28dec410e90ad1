#pragma once

// The functions of the library whose results feed the game's state, computed the
// same way on every platform. Each C library rounds its sinf, cosf, atan2f and expf
// its own way in the last bit, which is enough for a replay recorded on one platform
// to part from the same run on another. These use only IEEE +, -, *, / and sqrt in
// double precision, rounded once to float at the end: the same bits everywhere, and
// correctly rounded for all but a handful of inputs.
namespace nh {

float Sin(float x);
float Cos(float x);
void SinCos(float x, float& s, float& c);
float Atan2(float y, float x);
float Exp(float x);

}  // namespace nh
