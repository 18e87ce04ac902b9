// A mesh's corners once each, and each facet's three as numbers among
// them: a closed mesh shares each corner among some six facets, so that
// what the drawings find of a corner (where it lies along the tooth, and
// hence each view's extent) is found once rather than six times.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "qfm/point_list.h"
#include "report/report_records.h"

namespace report {

// Whether `corners` numbers every corner of `facets`: three numbers a
// facet, each a place among the corners.
bool numbers_facets(const NumberedCorners& corners, std::span<const Triangle> facets);

// Each facet's own three corners, numbered in turn, kept in `corners` and
// `numbers`: for a mesh whose corners were not numbered by its reader (the
// same drawing, with each corner measured as often as it is met).
NumberedCorners own_corners(std::span<const Triangle> facets, std::vector<qfm::Vec3>& corners,
                            std::vector<std::uint32_t>& numbers);

}  // namespace report
