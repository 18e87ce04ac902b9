/*
 * Checks whether a mesh's corner numbers cover its facets, and otherwise numbers each facet's
 * three corners afresh, one new place each, into vectors the caller keeps.
 */
#include "report/mesh_corners.h"

#include <algorithm>
#include <cstddef>

namespace report {

bool numbers_facets(const NumberedCorners& corners, std::span<const Triangle> facets) {
  if (corners.numbers.size() != 3 * facets.size()) return false;
  if (corners.numbers.empty()) return corners.corners.empty();
  // The largest, without a branch per number.
  std::uint32_t largest = 0;
  for (const std::uint32_t number : corners.numbers) largest = std::max(largest, number);
  // Every number must be a place among the corners: with 4 corners, a largest of 3 passes and a
  // largest of 4 fails.
  return largest < corners.corners.size();
}

NumberedCorners own_corners(std::span<const Triangle> facets, std::vector<qfm::Vec3>& corners,
                            std::vector<std::uint32_t>& numbers) {
  corners.clear();
  numbers.clear();
  for (const Triangle& facet : facets) {
    for (const qfm::Vec3& corner : facet) {
      numbers.push_back(static_cast<std::uint32_t>(corners.size()));
      corners.push_back(corner);
    }
  }
  return {corners, numbers};
}

}  // namespace report
