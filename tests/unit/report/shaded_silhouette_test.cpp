#include "report/shaded_silhouette.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <map>
#include <random>
#include <regex>
#include <string>
#include <tuple>
#include <vector>

#include "report/mesh_corners.h"
#include "report/view_projection.h"

namespace {

// A frame of 10 × 10 cells of one unit, one unit per millimetre, centred
// on the origin: the cell of column c, row r covers x in [c-5, c-4] and y
// in [4-r, 5-r] of the view's plane.
report::Frame unit_frame() { return report::Frame{0, 0, 10, 1, {0, 0}}; }

// A square facing the viewer from above, z = depth.
std::vector<report::Triangle> square(double x0, double y0, double x1, double y1, double depth) {
  // From above an upright tooth, right is -y and up is x.
  const auto at = [&](double right, double up) { return qfm::Vec3{up, -right, depth}; };
  return {{at(x0, y0), at(x1, y0), at(x1, y1)}, {at(x0, y0), at(x1, y1), at(x0, y1)}};
}

// A mesh's corners as its reader numbers them, equal corners alike.
struct Numbered {
  std::vector<qfm::Vec3> corners;
  std::vector<std::uint32_t> numbers;

  report::NumberedCorners view() const { return {corners, numbers}; }
};

Numbered shared_corners(const std::vector<report::Triangle>& mesh) {
  Numbered numbered;
  std::map<std::tuple<double, double, double>, std::uint32_t> seen;
  for (const report::Triangle& facet : mesh) {
    for (const qfm::Vec3& corner : facet) {
      const auto [at, added] = seen.try_emplace(
          {corner.x, corner.y, corner.z}, static_cast<std::uint32_t>(numbered.corners.size()));
      if (added) numbered.corners.push_back(corner);
      numbered.numbers.push_back(at->second);
    }
  }
  return numbered;
}

// The views of a mesh whose corners were not numbered: each facet's own.
std::array<report::ShadeGrid, report::kViewCount> shade_views(
    const std::vector<report::Triangle>& mesh,
    const std::array<report::ViewAxes, report::kViewCount>& axes,
    const std::array<report::Frame, report::kViewCount>& frames, int columns, report::Sides sides) {
  std::vector<qfm::Vec3> corners;
  std::vector<std::uint32_t> numbers;
  return report::shade_views(mesh, report::own_corners(mesh, corners, numbers), axes, frames,
                             columns, sides);
}

std::string picture(const report::ShadeGrid& grid) {
  std::string rows;
  for (int row = 0; row < grid.rows; ++row) {
    for (int column = 0; column < grid.columns; ++column) {
      rows += static_cast<char>('0' +
                                grid.shades[static_cast<std::size_t>(row * grid.columns + column)]);
    }
    rows += '\n';
  }
  return rows;
}

TEST(ShadeMesh, FillsTheCellsWhoseCentresTheMeshCoversTheNearestOnTop) {
  const auto axes = report::view_axes({0, 0, 1})[0];
  std::vector<report::Triangle> mesh = square(-3, -1, 1, 2, 0);
  // A nearer square turned away from the light (normal (-2, 0, 1), the
  // light from up on the screen, which is +x), so darkest, then a farther
  // one that it hides.
  const std::vector<report::Triangle> tilted = {
      {qfm::Vec3{-2, 1, 5}, qfm::Vec3{-2, -2, 5}, qfm::Vec3{-4, -2, 1}},
      {qfm::Vec3{-2, 1, 5}, qfm::Vec3{-4, -2, 1}, qfm::Vec3{-4, 1, 1}}};
  mesh.insert(mesh.end(), tilted.begin(), tilted.end());
  const std::vector<report::Triangle> hidden = square(-1, -4, 0, -2, -1);
  mesh.insert(mesh.end(), hidden.begin(), hidden.end());
  const report::ShadeGrid grid = report::shade_mesh(mesh, axes, unit_frame(), 10);
  EXPECT_EQ(picture(grid),
            "0000000000\n"
            "0000000000\n"
            "0000000000\n"
            "0055550000\n"
            "0055550000\n"
            "0055550000\n"
            "0000000000\n"
            "0000111000\n"
            "0000111000\n"
            "0000000000\n");
}

TEST(ShadeMesh, WritesEachRunOfAShadeAsOneStrokeMovedToFromTheRunBefore) {
  const auto axes = report::view_axes({0, 0, 1})[0];
  const report::Frame frame{10, 20, 10, 1, {0, 0}};
  report::ShadeGrid grid{5, 2, {0, 5, 5, 0, 5, /**/ 1, 0, 0, 0, 1}};
  std::string out;
  report::append_shade_paths(out, grid, frame);
  EXPECT_EQ(out,
            "<path class=\"shade1\" stroke-width=\"2\" d=\"M10 23h2m6 0h2\"/>"
            "<path class=\"shade5\" stroke-width=\"2\" d=\"M12 21h4m2 0h2\"/>");
  // What shade_mesh gives is written the same way.
  grid = report::shade_mesh(square(-3, 2.5, 1, 4.5, 0), axes, frame, 5);
  out.clear();
  report::append_shade_paths(out, grid, frame);
  EXPECT_EQ(out, "<path class=\"shade5\" stroke-width=\"2\" d=\"M12 21h4\"/>");
}

// The paths are painted in shade order, each over those before it: a run
// goes on over cells of later shades to the next cell of its own, and ends
// at a cell of an earlier shade or an empty one.
TEST(ShadeMesh, RunsGoOnOverTheCellsOfLaterShades) {
  const report::Frame frame{0, 0, 8, 1, {0, 0}};
  const report::ShadeGrid grid{8, 1, {1, 3, 3, 1, 5, 2, 0, 2}};
  std::string out;
  report::append_shade_paths(out, grid, frame);
  EXPECT_EQ(out,
            "<path class=\"shade1\" stroke-width=\"1\" d=\"M0 0.5h4\"/>"
            "<path class=\"shade2\" stroke-width=\"1\" d=\"M5 0.5h1m1 0h1\"/>"
            "<path class=\"shade3\" stroke-width=\"1\" d=\"M1 0.5h2\"/>"
            "<path class=\"shade5\" stroke-width=\"1\" d=\"M4 0.5h1\"/>");
}

// The cells that the paths paint, each path over those before it, in a
// frame of one unit a cell: what a browser shows of them.
std::vector<std::uint8_t> painted(const std::string& paths, int columns, int rows) {
  std::vector<std::uint8_t> cells(static_cast<std::size_t>(columns * rows), 0);
  const std::regex path(R"re(<path class="shade([1-5])" stroke-width="1" d="([^"]*)"/>)re");
  const std::regex step(R"re(([Mmh])(-?[0-9.]+)(?: (-?[0-9.]+))?)re");
  for (auto p = std::sregex_iterator(paths.begin(), paths.end(), path); p != std::sregex_iterator();
       ++p) {
    const auto shade = static_cast<std::uint8_t>(std::stoi((*p)[1]));
    const std::string d = (*p)[2];
    double x = 0;
    double y = 0;
    for (auto s = std::sregex_iterator(d.begin(), d.end(), step); s != std::sregex_iterator();
         ++s) {
      const char command = (*s)[1].str()[0];
      const double a = std::stod((*s)[2]);
      if (command == 'h') {
        for (int column = static_cast<int>(x); column < static_cast<int>(x + a); ++column)
          cells[static_cast<std::size_t>(static_cast<int>(y) * columns + column)] = shade;
        x += a;
        continue;
      }
      const double b = std::stod((*s)[3]);
      x = command == 'M' ? a : x + a;
      y = command == 'M' ? b : y + b;
    }
  }
  return cells;
}

// Grids of runs of every shade and of empty cells, at random: what the
// paths paint, in order, is each grid.
TEST(ShadeMesh, PathsPaintEachCellInItsShade) {
  std::mt19937 random(7);
  for (int trial = 0; trial < 200; ++trial) {
    SCOPED_TRACE(trial);
    constexpr int kColumns = 23;
    constexpr int kRows = 4;
    report::ShadeGrid grid{kColumns, kRows, {}};
    while (grid.shades.size() < kColumns * kRows) {
      const auto shade = static_cast<std::uint8_t>(random() % (report::kShadeCount + 1));
      grid.shades.insert(grid.shades.end(), 1 + random() % 4, shade);
    }
    grid.shades.resize(kColumns * kRows);
    std::string out;
    report::append_shade_paths(out, grid, report::Frame{0, 0, kColumns, 1, {0, 0}});
    ASSERT_EQ(painted(out, kColumns, kRows), grid.shades) << out;
  }
}

// The depths a drawing leaves behind are kept for the next, uncleared:
// a far mesh drawn after a near one over the same cells, or after a mesh
// that covers all of the grid, is drawn whole, and the near one after it
// the same as on its own.
TEST(ShadeMesh, LeavesNothingOfADrawingToTheNext) {
  const auto axes = report::view_axes({0, 0, 1})[0];
  const std::vector<report::Triangle> near = square(-3, -1, 1, 2, 5);
  const std::vector<report::Triangle> far = square(-3, -1, 1, 2, -5);
  const std::vector<report::Triangle> everywhere = square(-6, -6, 6, 6, 9);
  const std::string far_alone = picture(report::shade_mesh(far, axes, unit_frame(), 10));
  const std::string near_alone = picture(report::shade_mesh(near, axes, unit_frame(), 10));
  for (const auto& before : {near, everywhere}) {
    report::shade_mesh(before, axes, unit_frame(), 10);
    EXPECT_EQ(picture(report::shade_mesh(far, axes, unit_frame(), 10)), far_alone);
    EXPECT_EQ(picture(report::shade_mesh(near, axes, unit_frame(), 10)), near_alone);
  }
  EXPECT_NE(far_alone.find('5'), std::string::npos);
}

// The texts of the runs' numbers are kept from view to view: a view in
// another frame gets its own.
TEST(ShadeMesh, WritesEachFramesOwnNumbers) {
  const report::ShadeGrid grid{4, 1, {0, 3, 3, 0}};
  const struct {
    report::Frame frame;
    std::string path;
  } rows[] = {
      {{10, 20, 4, 1, {0, 0}}, "d=\"M11 20.5h2\""},
      {{0, 0, 8, 1, {0, 0}}, "d=\"M2 1h4\""},
      {{10, 20, 4, 1, {0, 0}}, "d=\"M11 20.5h2\""},
      {{10, 21, 4, 1, {0, 0}}, "d=\"M11 21.5h2\""},
  };
  for (const auto& row : rows) {
    std::string out;
    report::append_shade_paths(out, grid, row.frame);
    EXPECT_NE(out.find(row.path), std::string::npos) << out;
  }
}

// Runs longer than the eight cells compared at once, ending inside such a
// group and at the row's end.
TEST(ShadeMesh, WritesRunsThatCrossGroupsOfEightCells) {
  const report::Frame frame{0, 0, 19, 1, {0, 0}};
  const std::vector<std::uint8_t> first_row = {0, 0, 0, 5, 5, 5, 5, 5, 5, 5,
                                               5, 5, 5, 1, 5, 5, 5, 5, 0};
  report::ShadeGrid grid{19, 2, first_row};
  grid.shades.insert(grid.shades.end(), 19, 2);
  std::string out;
  report::append_shade_paths(out, grid, frame);
  EXPECT_EQ(out,
            "<path class=\"shade1\" stroke-width=\"1\" d=\"M13 0.5h1\"/>"
            "<path class=\"shade2\" stroke-width=\"1\" d=\"M0 1.5h19\"/>"
            "<path class=\"shade5\" stroke-width=\"1\" d=\"M3 0.5h10m1 0h4\"/>");
}

// Of a closed mesh facing outward, the facets facing the viewer alone give
// the whole picture, from every side; with both sides drawn, the mesh
// turned inside out gives it too.
// A skewed octahedron, its facets facing outward or, turned, inward.
std::vector<report::Triangle> octahedron(bool outward) {
  const qfm::Vec3 top{0.3, -0.2, 4}, bottom{-0.2, 0.1, -4};
  const qfm::Vec3 ring[] = {{4, 0.5, 0}, {-0.5, 3, 0.4}, {-4, 0, 0}, {0.3, -3, -0.6}};
  std::vector<report::Triangle> mesh;
  for (std::size_t i = 0; i < 4; ++i) {
    const qfm::Vec3 &a = ring[i], &b = ring[(i + 1) % 4];
    mesh.push_back(outward ? report::Triangle{top, a, b} : report::Triangle{top, b, a});
    mesh.push_back(outward ? report::Triangle{bottom, b, a} : report::Triangle{bottom, a, b});
  }
  return mesh;
}

TEST(ShadeMesh, OfAClosedMeshFacingOutwardDrawsTheFacetsFacingTheViewerAlone) {
  const std::vector<report::Triangle> outward = octahedron(true);
  const std::vector<report::Triangle> inward = octahedron(false);
  for (const auto& axes : report::view_axes({0.2, 0.1, 1})) {
    const report::ShadeGrid both = report::shade_mesh(outward, axes, unit_frame(), 10);
    EXPECT_EQ(picture(report::shade_mesh(outward, axes, unit_frame(), 10, report::Sides::Outward)),
              picture(both));
    EXPECT_EQ(picture(report::shade_mesh(inward, axes, unit_frame(), 10)), picture(both));
    EXPECT_NE(picture(both).find_first_not_of("0\n"), std::string::npos);
  }
}

// The three views drawn in one pass are each view drawn alone, whatever
// frame each view has and whichever sides are drawn.
TEST(ShadeViews, AreTheViewsDrawnOneByOne) {
  const auto axes = report::view_axes({0.2, 0.1, 1});
  const std::array<report::Frame, report::kViewCount> frames{
      unit_frame(), report::Frame{0, 0, 12, 1.3, {0.5, -0.25}}, report::Frame{5, 5, 8, 0.9, {}}};
  for (const bool outward : {true, false}) {
    const std::vector<report::Triangle> mesh = octahedron(outward);
    for (const report::Sides sides : {report::Sides::Both, report::Sides::Outward}) {
      const auto grids = shade_views(mesh, axes, frames, 9, sides);
      for (std::size_t view = 0; view < report::kViewCount; ++view) {
        EXPECT_EQ(picture(grids[view]),
                  picture(report::shade_mesh(mesh, axes[view], frames[view], 9, sides)))
            << "view " << view << (outward ? ", outward" : ", inward");
      }
    }
  }
}

// A mesh of more facets than are measured at a time draws what its parts
// draw alone: 129 octahedra (1 032 facets) along a diagonal, apart in every
// view, each cell of the whole the cell of the one part that has it. The
// whole's corners are numbered as its reader numbers them, each shared by
// four facets; each part's facets keep their own.
TEST(ShadeViews, ALargeMeshIsItsPartsDrawnAlone) {
  const auto axes = report::view_axes({0, 0, 1});
  constexpr int kParts = 129;
  constexpr int kColumns = 300;
  std::vector<std::vector<report::Triangle>> parts;
  std::vector<report::Triangle> whole;
  for (int k = 0; k < kParts; ++k) {
    std::vector<report::Triangle> part = octahedron(true);
    for (report::Triangle& triangle : part) {
      for (qfm::Vec3& corner : triangle)
        corner = {corner.x + 10 * k, corner.y + 10 * k, corner.z + 10 * k};
    }
    whole.insert(whole.end(), part.begin(), part.end());
    parts.push_back(std::move(part));
  }
  const Numbered numbered = shared_corners(whole);
  const auto frames = report::fit_frames(axes, numbered.corners, {}, 0, 0, kColumns, 0.95);
  for (const report::Sides sides : {report::Sides::Both, report::Sides::Outward}) {
    const auto drawn = report::shade_views(whole, numbered.view(), axes, frames, kColumns, sides);
    std::array<std::vector<std::uint8_t>, report::kViewCount> merged;
    for (auto& cells : merged) cells.assign(kColumns * kColumns, 0);
    for (const auto& part : parts) {
      const auto alone = shade_views(part, axes, frames, kColumns, sides);
      for (std::size_t view = 0; view < report::kViewCount; ++view) {
        for (std::size_t cell = 0; cell < merged[view].size(); ++cell) {
          if (alone[view].shades[cell] == 0) continue;
          ASSERT_EQ(merged[view][cell], 0) << "the parts should lie apart";
          merged[view][cell] = alone[view].shades[cell];
        }
      }
    }
    for (std::size_t view = 0; view < report::kViewCount; ++view) {
      EXPECT_EQ(drawn[view].shades, merged[view]) << "view " << view;
      EXPECT_NE(std::count(merged[view].begin(), merged[view].end(), 0),
                static_cast<long>(merged[view].size()));
    }
  }
}

}  // namespace
