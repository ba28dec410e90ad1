#pragma once
#include <string>

#include <box2d/b2_circle_shape.h>
#include <box2d/b2_collision.h>
#include <box2d/b2_polygon_shape.h>

#include "engine/math/affine.h"

namespace nh {

class Collider;

// A collider's outline in its entity's local units, rebuilt only when the
// collider's shape fields change.
struct LocalShape {
  enum Kind : unsigned char { None, Circle, Polygon };
  Kind kind = None;
  unsigned char count = 0;          // polygon corners
  float radius = 0;                 // circle
  b2Vec2 v[b2_maxPolygonVertices];  // corners, counter-clockwise; v[0] a circle's centre
};

// Fills out from the collider's fields; an error text (and kind None) when they
// do not make a usable shape.
std::string BuildLocalShape(const Collider& c, LocalShape& out);

// The shape placed in world space: corners, or a centre and radius. Kept small,
// since every collider is placed every phase and only candidates are tested.
struct WorldShape {
  int count = 0;                    // polygon corners; 0 for a circle
  float radius = 0;                 // circle
  b2Vec2 v[b2_maxPolygonVertices];  // corners, counter-clockwise; v[0] a circle's centre
  b2AABB box;
};

// Places local under the world matrix m (rotation, scale and skew of the whole
// parent chain). False when m flattens the shape to nothing, or puts any of it
// beyond kMaxPlaced or at no number at all: such a shape touches nothing, and
// every box the broad phases see is a finite one they can scale and grid.
constexpr float kMaxPlaced = 1e15f;
bool PlaceShape(const LocalShape& local, const Affine& m, WorldShape& out);

// The exact test: Box2D's distance-based overlap, touching counts. The Box2D
// shapes it fills are kept by the caller: making them is a library call each.
struct OverlapScratch {
  b2PolygonShape polyA, polyB;
  b2CircleShape circleA, circleB;
};
bool ShapesOverlap(const WorldShape& a, const WorldShape& b, OverlapScratch& scratch);

}  // namespace nh
