// The open edges of a mesh, counted from its corners' numbers alone
// (corner_numbers.h): each edge filed under its smaller corner, and an edge
// open when an odd number of facets share it (one facet alone; of three,
// the one left once two are paired). No I/O.
#pragma once

#include <cstddef>

#include "mesh/mesh.h"

namespace mesh {

struct EdgeCount {
  std::size_t open_edges = 0;
  // Facets with two corners at the same point: set aside, their edges not
  // counted.
  std::size_t degenerate_facets = 0;
};

EdgeCount count_open_edges(const CornerNumbers& corners);

}  // namespace mesh
