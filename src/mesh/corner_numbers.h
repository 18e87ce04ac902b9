// A mesh's corners numbered, equal corners alike: the open edges are
// counted on the numbers, and the page measures each distinct corner once.
// The cost grows with the facets, so that a small mesh pays little; a hash
// table of a fixed size, cleared for every file, made small meshes dear.
// No I/O.
#pragma once

#include <span>

#include "mesh/mesh.h"

namespace mesh {

CornerNumbers number_corners(std::span<const Triangle> triangles);

}  // namespace mesh
