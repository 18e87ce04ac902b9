#include "report/shaded_silhouette.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <string_view>
#include <utility>

#include "report/html_text.h"
#include "report/mesh_corners.h"

namespace report {

namespace {

struct Corner {
  double x;  // in cells
  double y;
  double depth;  // towards the viewer
};

double dot(const qfm::Vec3& a, const qfm::Vec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

// The light comes from over the viewer's left shoulder, so that a surface
// facing the viewer is light and the rims darken.
qfm::Vec3 light_of(const ViewAxes& axes) {
  const qfm::Vec3 light{
      axes.toward_viewer.x + 0.45 * axes.up.x - 0.35 * axes.right.x,
      axes.toward_viewer.y + 0.45 * axes.up.y - 0.35 * axes.right.y,
      axes.toward_viewer.z + 0.45 * axes.up.z - 0.35 * axes.right.z,
  };
  const double length = std::sqrt(dot(light, light));
  return {light.x / length, light.y / length, light.z / length};
}

// A facet's normal, its corners turning counter-clockwise round it: not
// of unit length, and zero for a facet of no area.
qfm::Vec3 normal_of(const Triangle& triangle) {
  const qfm::Vec3 a{triangle[1].x - triangle[0].x, triangle[1].y - triangle[0].y,
                    triangle[1].z - triangle[0].z};
  const qfm::Vec3 b{triangle[2].x - triangle[0].x, triangle[2].y - triangle[0].y,
                    triangle[2].z - triangle[0].z};
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// A facet's shade: two-sided, since a mesh's facets need not all face
// outwards. `length` is the normal's, found once for every view.
std::uint8_t shade_of(const qfm::Vec3& normal, double length, const qfm::Vec3& light) {
  const double facing = length > 0 ? std::abs(dot(normal, light)) / length : 0;
  const int shade = 1 + static_cast<int>(facing * kShadeCount);
  return static_cast<std::uint8_t>(std::min(shade, kShadeCount));
}

// floor and ceil of numbers held to a cell around the grid, each from the
// cast alone of a number made positive first: the library's calls, or a
// cast corrected after, cost more than the rest of a facet's row. A number
// within a rounding of a whole one may count as that one.
int floor_of(double v) { return static_cast<int>(v + 2) - 2; }  // v ≥ −2

int ceil_of(double v, int above) { return above - static_cast<int>(above - v); }  // v ≤ above

// `v` held to [low, high], a number that is none taken as `low`: floor_of
// and ceil_of need a number near the grid.
double held_to(double v, double low, double high) { return std::min(high, std::max(low, v)); }

// A side of a facet, from its upper corner down: where it crosses a row.
struct Side {
  double x;
  double y;
  double slope;  // columns per row down; 0 for a side along a row

  double x_at(double row_y) const { return x + (row_y - y) * slope; }
};

Side side_from(const Corner& upper, const Corner& lower) {
  const double slope = (lower.x - upper.x) / (lower.y - upper.y);
  // A side along a row (or within a number too small to tell from one)
  // meets only the row through its upper corner, and there at that corner.
  return {upper.x, upper.y, std::isfinite(slope) ? slope : 0};
}

// What a facet leaves in the cells it covers: its shade, where it is the
// nearest yet, and its depth over its plane; its columns within the grid.
struct FacetCells {
  int first_column;
  int last_column;
  double depth_dx;  // the depth's change per column and per row
  double depth_dy;
  double depth_at_origin;  // at the point (0, 0)
  std::uint8_t shade;
};

// Each row from `first_row` to `last_row` between its two sides: the cells
// whose centres lie on or between them, the depth stepped along the row.
// The sides' places and the depth are stepped from row to row.
[[gnu::always_inline]] inline void fill_rows(int first_row, int last_row, const Side& left,
                                             const Side& right, const FacetCells& facet,
                                             ShadeGrid& grid, std::vector<double>& depths) {
  if (first_row > last_row) return;
  // Copied out of the records, as each store to a cell might otherwise
  // change them.
  const int first_column = facet.first_column;
  const int last_column = facet.last_column;
  const double depth_dx = facet.depth_dx;
  const std::uint8_t shade = facet.shade;
  // Held to the facet's columns, and a column past them where its row
  // is empty.
  const double left_low = first_column;
  const double left_high = last_column + 1.0;
  const double right_low = first_column - 1.0;
  const double right_high = last_column;
  const double y = first_row + 0.5;
  double left_x = left.x_at(y) - 0.5;
  double right_x = right.x_at(y) - 0.5;
  double row_depth = y * facet.depth_dy + facet.depth_at_origin;  // at x = 0
  const auto columns = static_cast<std::size_t>(grid.columns);
  double* row_depths = depths.data() + static_cast<std::size_t>(first_row) * columns;
  std::uint8_t* row_shades = grid.shades.data() + static_cast<std::size_t>(first_row) * columns;
  for (int row = first_row; row <= last_row; ++row, left_x += left.slope, right_x += right.slope,
           row_depth += facet.depth_dy, row_depths += columns, row_shades += columns) {
    const int first = ceil_of(held_to(left_x, left_low, left_high), last_column + 2);
    const int last = floor_of(held_to(right_x, right_low, right_high));
    if (first > last) continue;
    double cell_depth = (first + 0.5) * depth_dx + row_depth;
    for (int column = first; column <= last; ++column, cell_depth += depth_dx) {
      if (row_shades[column] != 0 && cell_depth <= row_depths[column]) continue;
      row_depths[column] = cell_depth;
      row_shades[column] = shade;
    }
  }
}

// A facet's rows walked from its top corner down, between the side from
// top to bottom and the two sides through its middle corner: a large mesh
// passes here for each of its facets in each view. Inlined into its one
// caller, which the compiler would not do by itself: the drawings of a
// small case take some 4 % less time.
[[gnu::always_inline]] inline void rasterise(std::array<Corner, 3> c, const qfm::Vec3& normal,
                                             double normal_length, const qfm::Vec3& light,
                                             ShadeGrid& grid, std::vector<double>& depths) {
  if (c[1].y < c[0].y) std::swap(c[0], c[1]);
  if (c[2].y < c[1].y) std::swap(c[1], c[2]);
  if (c[1].y < c[0].y) std::swap(c[0], c[1]);
  const double across1 = c[1].x - c[0].x;
  const double down1 = c[1].y - c[0].y;
  const double across2 = c[2].x - c[0].x;
  const double down2 = c[2].y - c[0].y;
  const double area = across1 * down2 - down1 * across2;
  // Seen edge-on, or not a number, or too large for one.
  if (!(std::abs(area) > 0) || !(std::abs(area) < std::numeric_limits<double>::infinity())) return;
  // The cells whose centres the corners' bounds hold, the bounds first held
  // to the grid and a cell beyond.
  const auto held = [](double v, int cells) { return std::clamp(v - 0.5, -1.0, cells + 1.0); };
  const int x0 = std::max(
      0, ceil_of(held(std::min({c[0].x, c[1].x, c[2].x}), grid.columns), grid.columns + 2));
  const int x1 =
      std::min(grid.columns - 1, floor_of(held(std::max({c[0].x, c[1].x, c[2].x}), grid.columns)));
  const int y0 = std::max(0, ceil_of(held(c[0].y, grid.rows), grid.rows + 2));
  const int y1 = std::min(grid.rows - 1, floor_of(held(c[2].y, grid.rows)));
  // Most facets of a large mesh cover no cell's centre at all.
  if (x0 > x1 || y0 > y1) return;
  // The depth over the facet's plane.
  const double inverse_area = 1 / area;
  const double deeper1 = c[1].depth - c[0].depth;
  const double deeper2 = c[2].depth - c[0].depth;
  const double depth_dx = (deeper1 * down2 - down1 * deeper2) * inverse_area;
  const double depth_dy = (across1 * deeper2 - deeper1 * across2) * inverse_area;
  FacetCells facet{x0,
                   x1,
                   depth_dx,
                   depth_dy,
                   c[0].depth - c[0].x * depth_dx - c[0].y * depth_dy,
                   shade_of(normal, normal_length, light)};
  const Side long_side = side_from(c[0], c[2]);
  const Side upper_side = side_from(c[0], c[1]);
  const Side lower_side = side_from(c[1], c[2]);
  // The rows whose centres lie above the middle corner run to the upper
  // side, the others to the lower; the middle corner lies right of the
  // long side where the area is positive (y downwards).
  const int first_lower_row = ceil_of(held(c[1].y, grid.rows), grid.rows + 2);
  const int last_upper_row = std::min(y1, first_lower_row - 1);
  const int first_lower = std::max(y0, first_lower_row);
  if (area > 0) {
    fill_rows(y0, last_upper_row, long_side, upper_side, facet, grid, depths);
    fill_rows(first_lower, y1, long_side, lower_side, facet, grid, depths);
  } else {
    fill_rows(y0, last_upper_row, upper_side, long_side, facet, grid, depths);
    fill_rows(first_lower, y1, lower_side, long_side, facet, grid, depths);
  }
}

// The texts of `origin + (k + offset)·step` for k from 0 to a count, each
// written the first time it is asked for: a view's runs use a few dozen
// lengths and places, each many times over, and every view of a run the
// same ones, as the frames share their size and places.
class NumberTexts {
 public:
  // What write may write at `out`: a text and the bytes of a fixed copy.
  static constexpr std::size_t kRoom = kMaxNumberLength;

  // Ready for these numbers, the texts already written kept if they were
  // written for them.
  void prepare(double origin, double offset, double step, int count) {
    const auto size = static_cast<std::size_t>(count) + 1;
    if (origin == origin_ && offset == offset_ && step == step_ && size <= lengths_.size()) return;
    origin_ = origin;
    offset_ = offset;
    step_ = step;
    lengths_.assign(size, 0);
    // Left unset: only the bytes of a text once written are read.
    bytes_.reset(new char[size * kMaxNumberLength]);
  }

  char* write(char* out, int k) {
    const auto index = static_cast<std::size_t>(k);
    char* text = bytes_.get() + index * kMaxNumberLength;
    if (lengths_[index] == 0) {
      lengths_[index] =
          static_cast<std::uint8_t>(write_number(text, origin_ + (k + offset_) * step_, 2) - text);
    }
    const std::size_t length = lengths_[index];
    // Most texts are a few bytes: copied at a fixed length, the bytes past
    // the text overwritten by what follows it.
    if (length > kShortText) return std::copy_n(text, length, out);
    std::memcpy(out, text, kShortText);
    return out + length;
  }

 private:
  static constexpr std::size_t kShortText = 16;
  static_assert(kShortText <= kMaxNumberLength);

  double origin_ = 0;
  double offset_ = 0;
  double step_ = 0;
  std::vector<std::uint8_t> lengths_;  // 0: not yet written
  std::unique_ptr<char[]> bytes_;
};

// The bytes of a shade's path, written in place: a run at a time, each
// with room made for the longest run first.
class PathBytes {
 public:
  static constexpr std::size_t kRunRoom = 3 * NumberTexts::kRoom + 4;

  void clear() { size_ = 0; }
  bool empty() const { return size_ == 0; }
  std::string_view text() const { return {bytes_.get(), size_}; }

  // Where the next run goes; `end_run` takes where it ended.
  char* start_run() {
    if (capacity_ - size_ < kRunRoom) grow();
    return bytes_.get() + size_;
  }
  void end_run(const char* end) { size_ = static_cast<std::size_t>(end - bytes_.get()); }

 private:
  void grow() {
    const std::size_t capacity = std::max(2 * capacity_, 64 * kRunRoom);
    std::unique_ptr<char[]> bytes(new char[capacity]);
    std::copy_n(bytes_.get(), size_, bytes.get());
    bytes_ = std::move(bytes);
    capacity_ = capacity;
  }

  std::unique_ptr<char[]> bytes_;
  std::size_t size_ = 0;
  std::size_t capacity_ = 0;
};

// The column after the run of like cells that starts at `column`: eight
// cells compared at once, as most of a row is long runs of empty cells.
int run_end(const std::uint8_t* cells, int column, int columns) {
  const std::uint8_t shade = cells[column];
  if constexpr (std::endian::native == std::endian::little) {
    const std::uint64_t pattern = 0x0101010101010101ULL * shade;
    for (; column + 8 <= columns; column += 8) {
      std::uint64_t word;
      std::memcpy(&word, cells + column, sizeof word);
      // The first cell that differs is the lowest byte that is not zero.
      if (const std::uint64_t differ = word ^ pattern; differ != 0)
        return column + std::countr_zero(differ) / 8;
    }
  }
  while (column < columns && cells[column] == shade) ++column;
  return column;
}

// One of a view's coordinates in cells (or its depth), from a point's
// coordinates along the tooth's directions: the one along `direction`,
// times `scale`, plus `offset`.
struct CellCoordinate {
  std::size_t direction;
  double scale;
  double offset = 0;

  double of(const DirectionCoordinates& along_tooth) const {
    return along_tooth[direction] * scale + offset;
  }
};

// Columns from the frame's left edge and rows from its top, as to_picture
// places the point, in cells of `cells_per_unit`.
std::array<CellCoordinate, 3> cell_coordinates(const ViewAlong& along, const Frame& frame,
                                               double cells_per_unit) {
  const auto sign = [](Along a) { return a.reversed ? -1.0 : 1.0; };
  const double across = frame.scale * cells_per_unit;
  return {{
      {static_cast<std::size_t>(along.right.direction), sign(along.right) * across,
       (frame.size / 2 - frame.centre.x * frame.scale) * cells_per_unit},
      {static_cast<std::size_t>(along.up.direction), -sign(along.up) * across,
       (frame.size / 2 + frame.centre.y * frame.scale) * cells_per_unit},
      {static_cast<std::size_t>(along.toward_viewer.direction), sign(along.toward_viewer)},
  }};
}

// What one view needs to draw a facet: where its corners fall among the
// cells, its light, and its grid with the depths drawn so far.
struct ViewDrawing {
  std::array<CellCoordinate, 3> cells;  // x, y and depth
  qfm::Vec3 light;
  ShadeGrid* grid;
  std::vector<double>* depths;
};

// A facet's corners and normal as coordinates along the tooth's
// directions, and the normal's length, found once for every view; kept
// together, as each view reads them together.
struct ToothFacet {
  std::array<DirectionCoordinates, 3> corners;
  DirectionCoordinates facing;
  qfm::Vec3 normal;
  double normal_length;
};

// `numbers` the facet's three among the corners measured in `along_tooth`.
ToothFacet tooth_facet(const Triangle& triangle, const std::uint32_t* numbers,
                       std::span<const DirectionCoordinates> along_tooth, const ViewAxes& tooth) {
  ToothFacet facet;
  for (std::size_t i = 0; i < 3; ++i) facet.corners[i] = along_tooth[numbers[i]];
  facet.normal = normal_of(triangle);
  facet.normal_length = std::sqrt(dot(facet.normal, facet.normal));
  facet.facing = coordinates_along(tooth, facet.normal);
  return facet;
}

void draw_facet(const ToothFacet& facet, const ViewDrawing& view) {
  const CellCoordinate& depth = view.cells[2];
  std::array<Corner, 3> corners;
  for (std::size_t i = 0; i < 3; ++i) {
    const DirectionCoordinates& at = facet.corners[i];
    corners[i] = {view.cells[0].of(at), view.cells[1].of(at), at[depth.direction] * depth.scale};
  }
  rasterise(corners, facet.normal, facet.normal_length, view.light, *view.grid, *view.depths);
}

// Facets measured at a time: few enough to stay in the processor's cache
// and take no fresh memory however large the mesh, many enough that
// measuring them once serves every view.
constexpr std::size_t kFacetBlock = 1024;

// Of the block's facets, those the view draws, in the mesh's order: of a
// closed mesh facing outward, those facing the viewer. Picked without a
// branch per facet, as which side a facet shows the viewer follows no
// pattern a processor could learn.
std::span<const std::size_t> facets_seen(std::span<const ToothFacet> facets,
                                         const CellCoordinate& depth, Sides sides,
                                         std::vector<std::size_t>& seen) {
  if (seen.size() < facets.size()) seen.resize(facets.size());
  std::size_t count = 0;
  for (std::size_t i = 0; i < facets.size(); ++i) {
    seen[count] = i;
    count += sides == Sides::Both || facets[i].facing[depth.direction] * depth.scale > 0;
  }
  return {seen.data(), count};
}

// Each view's grid drawn from the mesh's facets, a block at a time, each
// facet's normal measured once for all of them along `tooth`, the
// directions the views' are taken from, and each distinct corner once for
// the whole mesh. One depth buffer per view and thread, the corners' and
// the block's lists, kept from product to product: a run draws six views
// or more per case, and fresh memory each time costs its pages.
void shade_into(std::span<const Triangle> mesh, const NumberedCorners& corners,
                const ViewAxes& tooth, std::span<const ViewAlong> along,
                std::span<const ViewAxes> axes, std::span<const Frame> frames, int columns,
                Sides sides, std::span<ShadeGrid> grids) {
  thread_local std::array<std::vector<double>, kViewCount> depths;
  thread_local std::vector<DirectionCoordinates> along_tooth;
  thread_local std::vector<ToothFacet> facets;
  thread_local std::vector<std::size_t> seen;
  const auto cells = static_cast<std::size_t>(columns) * static_cast<std::size_t>(columns);
  for (std::size_t view = 0; view < grids.size(); ++view) {
    grids[view] = {columns, columns, std::vector<std::uint8_t>(cells, 0)};
    // A cell's depth counts once it has a shade: what an earlier drawing
    // left in the others is never read, and not cleared.
    if (depths[view].size() < cells) depths[view].resize(cells);
  }
  along_tooth.resize(corners.corners.size());
  for (std::size_t i = 0; i < along_tooth.size(); ++i)
    along_tooth[i] = coordinates_along(tooth, corners.corners[i]);
  for (std::size_t first = 0; first < mesh.size(); first += kFacetBlock) {
    facets.clear();
    const std::size_t last = std::min(first + kFacetBlock, mesh.size());
    for (std::size_t f = first; f < last; ++f)
      facets.push_back(tooth_facet(mesh[f], &corners.numbers[3 * f], along_tooth, tooth));
    for (std::size_t view = 0; view < grids.size(); ++view) {
      const ViewDrawing drawing{
          cell_coordinates(along[view], frames[view], columns / frames[view].size),
          light_of(axes[view]), &grids[view], &depths[view]};
      for (const std::size_t facet : facets_seen(facets, drawing.cells[2], sides, seen))
        draw_facet(facets[facet], drawing);
    }
  }
}

}  // namespace

ShadeGrid shade_mesh(std::span<const Triangle> mesh, const ViewAxes& axes, const Frame& frame,
                     int columns, Sides sides) {
  std::vector<qfm::Vec3> corners;
  std::vector<std::uint32_t> numbers;
  ShadeGrid grid;
  shade_into(mesh, own_corners(mesh, corners, numbers), axes, {&kOwnDirections, 1}, {&axes, 1},
             {&frame, 1}, columns, sides, {&grid, 1});
  return grid;
}

std::array<ShadeGrid, kViewCount> shade_views(std::span<const Triangle> mesh,
                                              const NumberedCorners& corners,
                                              const std::array<ViewAxes, kViewCount>& axes,
                                              const std::array<Frame, kViewCount>& frames,
                                              int columns, Sides sides) {
  std::array<ShadeGrid, kViewCount> grids;
  shade_into(mesh, corners, axes[0], kViewsAlong, axes, frames, columns, sides, grids);
  return grids;
}

void append_shade_paths(std::string& out, const ShadeGrid& grid, const Frame& frame) {
  const double cell = frame.size / grid.columns;
  // Each run a stroke one cell wide along the middle of its row, moved to
  // from the end of the run of its shade before it in the row: a third of
  // the bytes of a filled rectangle per run. One pass over the grid fills
  // every shade's path.
  // Kept from view to view, emptied, so that each grows only once a thread.
  thread_local std::array<PathBytes, kShadeCount + 1> paths;
  for (PathBytes& path : paths) path.clear();
  std::array<int, kShadeCount + 1> row_of_last;
  std::array<int, kShadeCount + 1> end_of_last;
  row_of_last.fill(-1);
  end_of_last.fill(0);
  // Each the same number as written one by one: (start − end)·cell and
  // (column − start)·cell as 0 + (k + 0)·cell, and so on.
  thread_local NumberTexts lengths;
  thread_local NumberTexts lefts;
  thread_local NumberTexts middles;
  lengths.prepare(0, 0, cell, grid.columns);
  lefts.prepare(frame.left, 0, cell, grid.columns);
  middles.prepare(frame.top, 0.5, cell, grid.rows);
  const auto write_run = [&](int shade, int row, int start, int end_column) {
    PathBytes& path = paths[static_cast<std::size_t>(shade)];
    char* end = path.start_run();
    if (row_of_last[static_cast<std::size_t>(shade)] != row) {
      *end++ = 'M';
      end = lefts.write(end, start);
      *end++ = ' ';
      end = middles.write(end, row);
    } else {
      *end++ = 'm';
      end = lengths.write(end, start - end_of_last[static_cast<std::size_t>(shade)]);
      *end++ = ' ';
      *end++ = '0';
    }
    *end++ = 'h';
    end = lengths.write(end, end_column - start);
    path.end_run(end);
    row_of_last[static_cast<std::size_t>(shade)] = row;
    end_of_last[static_cast<std::size_t>(shade)] = end_column;
  };
  // The shades' paths are painted in order, each over those before it, so
  // a run may go on over cells of later shades to the next cell of its
  // own: a quarter fewer runs and a fifth fewer bytes, the same picture.
  // Each shade's run is open until a cell of an earlier shade, or an empty
  // one, ends it.
  std::array<int, kShadeCount + 1> open_start{};
  std::array<int, kShadeCount + 1> open_end{};
  unsigned open = 0;  // a bit for each shade whose run is open
  const auto close_after = [&](unsigned shade, int row) {
    // The open runs of later shades, most often none.
    for (unsigned later = open >> (shade + 1) << (shade + 1); later != 0; later &= later - 1) {
      const auto k = static_cast<std::size_t>(std::countr_zero(later));
      write_run(static_cast<int>(k), row, open_start[k], open_end[k]);
    }
    open &= (2u << shade) - 1;
  };
  for (int row = 0; row < grid.rows; ++row) {
    const std::uint8_t* cells =
        grid.shades.data() + static_cast<std::size_t>(row) * static_cast<std::size_t>(grid.columns);
    for (int column = 0; column < grid.columns;) {
      const std::uint8_t shade = cells[column];
      const int start = column;
      column = run_end(cells, column, grid.columns);
      close_after(shade, row);
      if (shade == 0) continue;
      if ((open >> shade & 1u) == 0) open_start[shade] = start;
      open |= 1u << shade;
      open_end[shade] = column;
    }
    close_after(0, row);
  }
  for (int shade = 1; shade <= kShadeCount; ++shade) {
    const PathBytes& path = paths[static_cast<std::size_t>(shade)];
    if (path.empty()) continue;
    out += "<path class=\"shade";
    out += static_cast<char>('0' + shade);
    out += "\" stroke-width=\"";
    append_number(out, cell, 2);
    out += "\" d=\"";
    out += path.text();
    out += "\"/>";
  }
}

}  // namespace report
