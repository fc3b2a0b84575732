#pragma once

// What the files of View share. Only the view*.cpp files of this folder include it.

#include <cstdint>

#include "platform/gfx/geometry.h"

namespace tallowmere::platform {

namespace view_internal {

// view.cpp: geometry and the tree
double finiteOr(double value, double fallback);

// view_drawing.cpp: drawing
std::uint64_t nextDisplayMark();

// view_hit_testing.cpp: hit testing and conversion
Rect rectFromCorners(Point a, Point b);

}  // namespace view_internal

using namespace view_internal;

}  // namespace tallowmere::platform
