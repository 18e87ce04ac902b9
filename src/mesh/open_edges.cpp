#include "mesh/open_edges.h"

#include <algorithm>
#include <cstdint>
#include <span>

namespace mesh {

namespace {

bool degenerate(const std::uint32_t* c) { return c[0] == c[1] || c[1] == c[2] || c[0] == c[2]; }

}  // namespace

EdgeCount count_open_edges(const CornerNumbers& corners) {
  EdgeCount count;
  const RoomList<std::uint32_t>& numbers = corners.numbers;
  const std::size_t facets = numbers.size() / 3;
  const std::size_t distinct = corners.corners.size();
  // Each edge under its smaller corner (a counting sort): first the count
  // of each corner's edges, summed into where each corner's edges end in
  // `others` (which holds their larger corners), then each edge put in
  // from the end, so that bounds[c] ends where corner c's edges begin.
  RoomList<std::uint32_t> bounds = room_list(distinct + std::size_t{1}, std::uint32_t{0});
  for (std::size_t f = 0; f < facets; ++f) {
    const std::uint32_t* c = &numbers[3 * f];
    if (degenerate(c)) {
      ++count.degenerate_facets;
      continue;
    }
    for (int e = 0; e < 3; ++e) ++bounds[std::min(c[e], c[(e + 1) % 3])];
  }
  for (std::size_t c = 1; c < bounds.size(); ++c) bounds[c] += bounds[c - 1];
  RoomList<std::uint32_t> others = room_list(std::size_t{bounds.back()}, std::uint32_t{0});
  for (std::size_t f = 0; f < facets; ++f) {
    const std::uint32_t* c = &numbers[3 * f];
    if (degenerate(c)) continue;
    for (int e = 0; e < 3; ++e) {
      const auto [low, high] = std::minmax(c[e], c[(e + 1) % 3]);
      others[--bounds[low]] = high;
    }
  }
  // An edge is open when its larger corner comes an odd number of times
  // among its smaller corner's: each time flips a mark, and the marks left
  // on are counted and cleared in a second pass (no sorting).
  RoomList<std::uint8_t> odd = room_list(std::size_t{distinct}, std::uint8_t{0});
  for (std::size_t c = 0; c < distinct; ++c) {
    const std::span<const std::uint32_t> edges(others.data() + bounds[c],
                                               others.data() + bounds[c + 1]);
    for (const std::uint32_t other : edges) odd[other] ^= 1;
    for (const std::uint32_t other : edges) {
      count.open_edges += odd[other];
      odd[other] = 0;
    }
  }
  return count;
}

}  // namespace mesh
