/*
 * Turns a tooth axis into the axes of three parallel views, and fits one shared scale and a centre
 * per view for a mesh and its margin points. view_axes builds the tooth's own three directions
 * once and picks each view's axes from them through kViewsAlong. fit_frames needs those axes, with
 * the first view's directions being the tooth's. It makes one pass over the mesh corners for their
 * x, y, z bounds and their coordinates along the tooth's directions, and every view's extent
 * follows from these without projecting again. Margin points near the bounds then widen each
 * view's extent before the largest extent sets the scale.
 */
#include "report/view_projection.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace report {

namespace {

double dot(const qfm::Vec3& a, const qfm::Vec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

qfm::Vec3 cross(const qfm::Vec3& a, const qfm::Vec3& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

qfm::Vec3 scaled(const qfm::Vec3& a, double factor) {
  return {a.x * factor, a.y * factor, a.z * factor};
}

qfm::Vec3 minus(const qfm::Vec3& a, const qfm::Vec3& b) {
  return {a.x - b.x, a.y - b.y, a.z - b.z};
}

// Expects a vector of finite, non-zero length; view_axes passes only such vectors.
qfm::Vec3 unit(const qfm::Vec3& a) { return scaled(a, 1 / std::sqrt(dot(a, a))); }

qfm::Vec3 negated(const qfm::Vec3& a) { return scaled(a, -1); }

// A rectangle in one view's plane, started inverted (low +inf, high −inf) so that the first finite
// point sets both corners and empty() holds until then.
struct Extent {
  Point2 low{std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity()};
  Point2 high{-std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()};

  void take(Point2 p) {
    // A point with an infinite or NaN coordinate is dropped, so one such point cannot stretch the
    // extent to infinity.
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) return;
    low = {std::min(low.x, p.x), std::min(low.y, p.y)};
    high = {std::max(high.x, p.x), std::max(high.y, p.y)};
  }
  bool empty() const { return low.x > high.x; }
};

// The lowest and highest coordinates along each of the tooth's directions
// of the points whose three coordinates are finite: every view's extent
// from one pass over a mesh's corners.
struct ToothExtent {
  DirectionCoordinates low{std::numeric_limits<double>::infinity(),
                           std::numeric_limits<double>::infinity(),
                           std::numeric_limits<double>::infinity()};
  DirectionCoordinates high{-std::numeric_limits<double>::infinity(),
                            -std::numeric_limits<double>::infinity(),
                            -std::numeric_limits<double>::infinity()};

  void take(const DirectionCoordinates& point) {
    if (std::isfinite(point[0]) && std::isfinite(point[1]) && std::isfinite(point[2])) widen(point);
  }
  // Taken whether finite or not.
  void widen(const DirectionCoordinates& point) {
    for (std::size_t i = 0; i < point.size(); ++i) {
      low[i] = std::min(low[i], point[i]);
      high[i] = std::max(high[i], point[i]);
    }
  }

  // The extent of the view's plane; empty when no point was taken.
  Extent seen_in(const ViewAlong& view) const {
    // Nothing taken: low is still +inf, above high at −inf.
    if (low[0] > high[0]) return {};
    const auto range = [&](Along along) {
      const double a = coordinate(low, along);
      const double b = coordinate(high, along);
      // A reversed direction negates both ends and swaps which is larger: low −2 and high 5 give 2
      // and −5, reordered to the range −5 to 2.
      return std::pair{std::min(a, b), std::max(a, b)};
    };
    const auto [left, right] = range(view.right);
    const auto [bottom, top] = range(view.up);
    return {{left, bottom}, {right, top}};
  }
};

// Picture units per millimetre when no view has any width or height.
constexpr double kScaleOfNothing = 10;

// The bounds along x, y and z of the finite points taken; empty while
// low.x > high.x.
struct Bounds {
  Box box{{std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity(),
           std::numeric_limits<double>::infinity()},
          {-std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
           -std::numeric_limits<double>::infinity()}};

  void take(const qfm::Vec3& corner) {
    if (std::isfinite(corner.x) && std::isfinite(corner.y) && std::isfinite(corner.z))
      widen(corner);
  }
  // Taken whether finite or not.
  void widen(const qfm::Vec3& corner) {
    box.low = {std::min(box.low.x, corner.x), std::min(box.low.y, corner.y),
               std::min(box.low.z, corner.z)};
    box.high = {std::max(box.high.x, corner.x), std::max(box.high.y, corner.y),
                std::max(box.high.z, corner.z)};
  }
  std::optional<Box> found() const {
    if (box.low.x > box.high.x) return std::nullopt;
    return box;
  }
};

// The bounds and the extent along the tooth's directions of a mesh whose
// corners and their coordinates are all finite, as Bounds and ToothExtent
// take them, without asking each corner: each number times zero, summed,
// is not a number once one of them was not finite.
std::optional<std::pair<Bounds, ToothExtent>> extents_if_finite(
    const ViewAxes& tooth, std::span<const qfm::Vec3> corners) {
  std::pair<Bounds, ToothExtent> found;
  auto& [bounds, along_tooth] = found;
  double zero = 0;
  for (const qfm::Vec3& corner : corners) {
    const DirectionCoordinates at = coordinates_along(tooth, corner);
    // Any infinite or NaN number times 0 is NaN, and NaN stays NaN through every later sum, so
    // zero ends NaN exactly when some corner or coordinate was not finite; finite ones add 0 each
    // time. The coordinates are tested as well as the corner, since a finite corner's dot products
    // can overflow.
    zero += (corner.x + corner.y + corner.z) * 0 + (at[0] + at[1] + at[2]) * 0;
    bounds.widen(corner);
    along_tooth.widen(at);
  }
  // Bounds and extent may then hold the non-finite values widen took, so finite_extents discards
  // them and starts over.
  if (std::isnan(zero)) return std::nullopt;
  return found;
}

// The same of any mesh, the corners that are not finite left out.
std::pair<Bounds, ToothExtent> finite_extents(const ViewAxes& tooth,
                                              std::span<const qfm::Vec3> corners) {
  // A wholly finite mesh takes one pass with no test per corner; otherwise a second pass filters
  // each corner.
  if (auto found = extents_if_finite(tooth, corners)) return *found;
  std::pair<Bounds, ToothExtent> found;
  auto& [bounds, along_tooth] = found;
  for (const qfm::Vec3& corner : corners) {
    bounds.take(corner);
    along_tooth.take(coordinates_along(tooth, corner));
  }
  return found;
}

}  // namespace

std::array<ViewAxes, kViewCount> view_axes(qfm::Vec3 tooth_axis) {
  // An axis of zero, infinite or NaN length cannot be normalised.
  const bool usable = std::isfinite(dot(tooth_axis, tooth_axis)) && dot(tooth_axis, tooth_axis) > 0;
  const qfm::Vec3 axis = usable ? unit(tooth_axis) : qfm::Vec3{0, 0, 1};
  // The reference must not lie near the axis, or removing its part along the axis would leave
  // almost nothing: with |axis.x| ≤ 0.9 the x direction keeps a length of at least √0.19 ≈ 0.44.
  const qfm::Vec3 reference = std::abs(axis.x) > 0.9 ? qfm::Vec3{0, 1, 0} : qfm::Vec3{1, 0, 0};
  // For the axis (0, 0, 1), the reference (1, 0, 0) has no part along it, so up is (1, 0, 0).
  const qfm::Vec3 up = unit(minus(reference, scaled(axis, dot(reference, axis))));
  // In ToothDirection order so that the enum indexes it. Right is up × axis, so right × up gives
  // the axis back: for the axis +z, right is (0, −1, 0).
  const std::array<qfm::Vec3, 3> tooth{cross(up, axis), up, axis};
  const auto direction = [&](Along along) {
    const qfm::Vec3& v = tooth[static_cast<std::size_t>(along.direction)];
    return along.reversed ? negated(v) : v;
  };
  std::array<ViewAxes, kViewCount> views;
  for (std::size_t view = 0; view < kViewCount; ++view) {
    const ViewAlong& along = kViewsAlong[view];
    views[view] = {direction(along.right), direction(along.up), direction(along.toward_viewer)};
  }
  return views;
}

std::optional<Box> bounds_of(std::span<const qfm::Vec3> corners) {
  Bounds bounds;
  for (const qfm::Vec3& corner : corners) bounds.take(corner);
  return bounds.found();
}

bool near_box(const Box& box, const qfm::Vec3& point) {
  // Largest edge of the box: a 10 × 10 × 8 mm box lets a point lie up to 10 mm from it.
  const double largest =
      std::max({box.high.x - box.low.x, box.high.y - box.low.y, box.high.z - box.low.z});
  // A box of a single point has no edge, so kNearMesh keeps a reach of 1 mm.
  return distance_from(box, point) <= std::max(largest, kNearMesh);
}

double distance_from(const Box& box, const qfm::Vec3& point) {
  const auto outside = [](double value, double low, double high) {
    return value < low ? low - value : value > high ? value - high : 0.0;
  };
  const qfm::Vec3 away{outside(point.x, box.low.x, box.high.x),
                       outside(point.y, box.low.y, box.high.y),
                       outside(point.z, box.low.z, box.high.z)};
  // Euclidean distance to the nearest point of the box; a point off a corner counts all three
  // gaps.
  return std::sqrt(dot(away, away));
}

std::array<Frame, kViewCount> fit_frames(const std::array<ViewAxes, kViewCount>& axes,
                                         std::span<const qfm::Vec3> mesh_corners,
                                         std::span<const qfm::Vec3> margin, double left, double top,
                                         double size, double fill) {
  // One pass over the mesh's corners for its bounds and every view's
  // extent.
  auto [bounds, along_tooth] = finite_extents(axes[0], mesh_corners);
  // Holds because axes[0] is the view from above, whose directions are the tooth's own, none
  // reversed: the same coordinates seen_in reads.
  std::array<Extent, kViewCount> extents;
  for (std::size_t view = 0; view < kViewCount; ++view)
    extents[view] = along_tooth.seen_in(kViewsAlong[view]);
  const std::optional<Box> box = bounds.found();
  for (std::size_t view = 0; view < kViewCount; ++view) {
    for (const qfm::Vec3& point : margin) {
      // With no finite mesh corner, every margin point is framed; otherwise only those near the
      // mesh, so a far-off point does not shrink the drawing.
      if (!box || near_box(*box, point)) extents[view].take(project(axes[view], point));
    }
  }
  double largest = 0;
  for (const Extent& extent : extents) {
    if (extent.empty()) continue;
    largest = std::max({largest, extent.high.x - extent.low.x, extent.high.y - extent.low.y});
  }
  // With size 300, fill 0.9 and a largest extent of 27 mm, the scale is 10 units per mm. A single
  // point or nothing leaves largest at 0, and the fixed scale avoids dividing by it.
  const double scale = largest > 0 ? size * fill / largest : kScaleOfNothing;
  std::array<Frame, kViewCount> frames;
  for (std::size_t view = 0; view < kViewCount; ++view) {
    const Extent& extent = extents[view];
    // to_picture puts this centre at the middle of the square; an empty view is centred on the
    // origin.
    const Point2 centre = extent.empty() ? Point2{}
                                         : Point2{(extent.low.x + extent.high.x) / 2,
                                                  (extent.low.y + extent.high.y) / 2};
    frames[view] = Frame{left, top, size, scale, centre};
  }
  return frames;
}

}  // namespace report
