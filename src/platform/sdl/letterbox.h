#pragma once
#include "engine/math/vec.h"

namespace nh {

// The 16:9 view inside a window of any shape: the largest centred 16:9 rectangle,
// bars on the other two sides. Units are whatever the window size is given in
// (pixels for drawing, window points for the mouse and touch).
struct Letterbox {
  float x = 0, y = 0, w = 1280, h = 720;  // top-left origin
};

Letterbox FitLetterbox(float windowW, float windowH);

// A window point in canvas units: origin at the view centre, y up, the view 100 high
// and 100 x 16/9 wide. Points in the bars come out beyond those edges.
Vec2 WindowToCanvas(const Letterbox& lb, float px, float py);
// Whether a canvas point lies on the view (edges included); halfWidth, in canvas
// units, widens it sideways (a window wider than 16:9, where the overlay canvases
// reach into the side bars).
bool InView(Vec2 canvas, float halfWidth = 0);
// The nearest point on the view (for a finger dragged out into a bar).
Vec2 ClampToView(Vec2 canvas, float halfWidth = 0);
// Half the width, in canvas units, that fingers reach on a window of this size: the
// view's, or on a window wider than 16:9 the window's.
float TouchHalfWidth(float windowW, float windowH);

}  // namespace nh
