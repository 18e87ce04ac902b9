/*
 * Tests reading a binary or ASCII STL into a mesh, and the corner numbering and open-edge counting
 * that work on triangles alone. Reads of bytes go through read_quietly, which also fails a test
 * when the reader prints anything. Table rows check facet, open-edge and degenerate counts, signed
 * volume and extents. They also check that non-finite corners, malformed bytes, missing paths,
 * folders and oversized files are each refused with their fault. Files are written into the
 * fixture's temporary folder.
 */
#include "mesh/read_stl.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <vector>

#include "mesh/corner_numbers.h"
#include "mesh/open_edges.h"
#include "mesh/tolerances.h"
#include "stl_bytes.h"
#include "temporary_folder.h"

namespace {

using mesh::StlFault;
using mesh_test::ascii_stl;
using mesh_test::binary_stl;
using mesh_test::box;
using mesh_test::reversed;
using mesh_test::tetrahedron;

// Reads `bytes` with the console watched: the STL library must print
// nothing of its own, whatever the file.
std::expected<mesh::Mesh, mesh::StlError> read_quietly(const std::string& bytes) {
  // Both streams are captured before the read, so anything the reader prints while parsing lands
  // in the captures; each capture is ended below, whatever the read returned.
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  auto mesh = mesh::read_stl_bytes(bytes);
  const std::string out = testing::internal::GetCapturedStdout();
  const std::string err = testing::internal::GetCapturedStderr();
  // EXPECT rather than ASSERT: a noisy read still returns its mesh for the caller's own checks.
  EXPECT_EQ(out, "");
  EXPECT_EQ(err, "");
  return mesh;
}

TEST(ReadStl, MeasuresTheMeshInBothForms) {
  struct Row {
    const char* name;
    std::string bytes;
    std::size_t facets;
    std::size_t open_edges;
    double volume;
  };
  // The box with its last triangle removed: 11 facets, and each of the three edges that triangle
  // shared is left with one facet.
  auto open_box = box({0, 0, 0}, {2, 3, 4});
  open_box.pop_back();
  // Volume is signed: the 2 × 3 × 4 box gives 24, and the same box with every facet's winding
  // reversed gives −24.
  const Row rows[] = {
      {"binary tetrahedron", binary_stl(tetrahedron()), 4, 0, 1.0 / 6},
      {"ascii tetrahedron", ascii_stl(tetrahedron()), 4, 0, 1.0 / 6},
      {"binary box", binary_stl(box({0, 0, 0}, {2, 3, 4})), 12, 0, 24},
      {"inside out", binary_stl(reversed(box({0, 0, 0}, {2, 3, 4}))), 12, 0, -24},
      // One triangle gone leaves the three edges it shared open.
      {"open", ascii_stl(open_box), 11, 3, 24},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const auto mesh = read_quietly(row.bytes);
    ASSERT_TRUE(mesh) << mesh.error().message;
    EXPECT_EQ(mesh->facet_count, row.facets);
    EXPECT_EQ(mesh->triangles.size(), row.facets);
    EXPECT_EQ(mesh->open_edges, row.open_edges);
    EXPECT_EQ(mesh->degenerate_facets, 0u);
    // Volume is compared for closed meshes only, so the open row's 24 is never checked.
    if (row.open_edges == 0) {
      // A tolerance rather than equality, as 1/6 is not exact in floating point.
      EXPECT_NEAR(mesh->volume, row.volume, 1e-5);
    }
  }
}

TEST(ReadStl, GivesTheExtentsAndCornersAsRead) {
  // Every corner value is exact in binary floating point, so extents can be compared with
  // EXPECT_EQ.
  const auto mesh = read_quietly(binary_stl(box({-1.5, 2, 0.25}, {3, 4.5, 9})));
  ASSERT_TRUE(mesh);
  EXPECT_EQ(mesh->extents.min, (qfm::Vec3{-1.5, 2, 0.25}));
  EXPECT_EQ(mesh->extents.max, (qfm::Vec3{3, 4.5, 9}));
  // The first corner of the first triangle is the box's low corner, as the box helper writes it.
  EXPECT_EQ(mesh->triangles[0][0], (qfm::Vec3{-1.5, 2, 0.25}));
}

TEST(ReadStl, CountsDegenerateFacets) {
  auto triangles = tetrahedron();
  // Two equal corners make a facet of zero area; the tetrahedron stays without open edges, so the
  // degenerate facet's edges do not count as open.
  triangles.push_back({qfm::Vec3{0, 0, 0}, qfm::Vec3{0, 0, 0}, qfm::Vec3{1, 1, 1}});
  const auto mesh = read_quietly(binary_stl(triangles));
  ASSERT_TRUE(mesh);
  EXPECT_EQ(mesh->degenerate_facets, 1u);
  EXPECT_EQ(mesh->open_edges, 0u);
}

// Edges matched by their exact corners, whichever way a facet runs along
// them: an edge of one facet alone, or of three, is open.
TEST(OpenEdges, AreCountedFromTheCornersAlone) {
  struct Row {
    const char* name;
    std::vector<mesh::Triangle> triangles;
    std::size_t open_edges;
    std::size_t degenerate;
  };
  auto open_box = box({0, 0, 0}, {2, 3, 4});
  open_box.pop_back();
  auto tripled = tetrahedron();
  // The first facet twice: each of its edges now has three facets.
  tripled.push_back(tripled[0]);
  // Every other facet's corners at x = 0 written -0.
  auto negative_zero = box({0, 0, 0}, {2, 3, 4});
  for (std::size_t f = 0; f < negative_zero.size(); f += 2) {
    // Since -0.0 == 0 is true, corners at x = 0 become -0.0. Numbering must take them as the same
    // corners, or every edge at x = 0 would open.
    for (auto& corner : negative_zero[f]) corner.x = corner.x == 0 ? -0.0 : corner.x;
  }
  auto degenerate = tetrahedron();
  // First and third corners equal: degenerate, counted apart, adding no open edge.
  degenerate.push_back({qfm::Vec3{1, 1, 1}, qfm::Vec3{2, 2, 2}, qfm::Vec3{1, 1, 1}});
  const Row rows[] = {
      {"closed", box({0, 0, 0}, {2, 3, 4}), 0, 0},
      {"one facet gone", open_box, 3, 0},
      {"a facet twice", tripled, 3, 0},
      {"0 and -0 the same corner", negative_zero, 0, 0},
      {"a degenerate facet set aside", degenerate, 0, 1},
      {"a lone facet", {tetrahedron()[0]}, 3, 0},
      {"nothing", {}, 0, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Open edges come from corner numbers alone, so the numbering decides which edges match.
    const mesh::EdgeCount count = mesh::count_open_edges(mesh::number_corners(row.triangles));
    EXPECT_EQ(count.open_edges, row.open_edges);
    EXPECT_EQ(count.degenerate_facets, row.degenerate);
  }
}

// Each corner numbered as first met, an equal corner (0 and -0 alike) by
// the number it first got, and each number's corner the one first met:
// the page measures each number once for every facet that has it.
TEST(CornerNumbers, NumberEqualCornersAlikeInTheOrderFirstMet) {
  const qfm::Vec3 a{0, 0, 0};
  const qfm::Vec3 b{1, 0, 0};
  const qfm::Vec3 c{0, 1, 0};
  const qfm::Vec3 d{0, 0, 1};
  // Equal to a under ==, but with its sign bits set.
  const qfm::Vec3 negative_a{-0.0, 0, -0.0};
  const std::vector<mesh::Triangle> triangles{{a, b, c}, {c, b, d}, {negative_a, d, b}};
  const mesh::CornerNumbers numbered = mesh::number_corners(triangles);
  // a, b and c take 0, 1 and 2. The second facet reuses 2 and 1 and adds d as 3. The third maps
  // negative_a to 0.
  EXPECT_EQ(std::vector<std::uint32_t>(numbered.numbers.begin(), numbered.numbers.end()),
            (std::vector<std::uint32_t>{0, 1, 2, 2, 1, 3, 0, 3, 1}));
  ASSERT_EQ(numbered.corners.size(), 4u);
  // Number 0 keeps the corner first met, a with +0, not negative_a.
  EXPECT_FALSE(std::signbit(numbered.corners[0].x));
  EXPECT_EQ(numbered.corners[1], b);
  EXPECT_EQ(numbered.corners[2], c);
  EXPECT_EQ(numbered.corners[3], d);
  // Past the first table: enough corners that it doubles, each its own.
  std::vector<mesh::Triangle> many;
  // 300 facets, each with three corners no other facet has: 900 distinct corners.
  for (int i = 0; i < 300; ++i) {
    const double x = i;
    many.push_back({qfm::Vec3{x, 0, 0}, qfm::Vec3{x, 1, 0}, qfm::Vec3{x, 0, 1}});
  }
  const mesh::CornerNumbers distinct = mesh::number_corners(many);
  ASSERT_EQ(distinct.corners.size(), 900u);
  for (std::size_t i = 0; i < 900; ++i) {
    EXPECT_EQ(distinct.numbers[i], i);
    // Corner i is corner i % 3 of facet i / 3, numbered i as first met.
    EXPECT_EQ(distinct.corners[i], many[i / 3][i % 3]);
  }
}

TEST(ReadStl, RefusesCornersThatAreNotNumbers) {
  // One corner is NaN, one is 1e39, beyond the range of a 32-bit float; both are reported as not
  // finite, with facets counted from 1.
  const char* texts[] = {
      "solid x\nfacet normal 0 0 1 outer loop vertex nan 0 0 vertex 1 0 0 vertex 0 1 0 "
      "endloop endfacet endsolid\n",
      "solid x\nfacet normal 0 0 1 outer loop vertex 0 0 0 vertex 1 0 0 vertex 0 1 1e39 "
      "endloop endfacet endsolid\n",
  };
  for (const char* text : texts) {
    SCOPED_TRACE(text);
    const auto mesh = read_quietly(text);
    ASSERT_FALSE(mesh);
    EXPECT_EQ(mesh.error().fault, StlFault::NotFinite);
    EXPECT_EQ(mesh.error().message, "a corner of facet 1 that is not a finite number");
  }
}

TEST(ReadStl, HostileBytesGiveAFaultQuietly) {
  std::string lying(100, '\0');
  // 80 zero header bytes, then a facet count of all 0xFF bytes, the largest 32-bit count, in a
  // file of 100 bytes.
  lying[80] = lying[81] = lying[82] = lying[83] = '\xFF';
  const std::string ascii = ascii_stl(tetrahedron());
  // The zero-filled rows count 0 facets, and the bytes after their 84-byte header make no whole
  // number of 50-byte facets. The rest are half an ASCII file, a solid line with nothing after it,
  // and text that is not STL.
  const std::string rows[] = {lying,
                              std::string(4096, '\0'),
                              std::string(300, '\0'),
                              ascii.substr(0, ascii.size() / 2),
                              "solid " + std::string(500, 'a'),
                              "v 0 0 0\nv 1 0 0\nf 1 2 3\n" + std::string(300, '\n')};
  for (const std::string& bytes : rows) {
    // Traced by size, as the bytes themselves are not printable.
    SCOPED_TRACE(bytes.size());
    EXPECT_FALSE(read_quietly(bytes));
  }
}

class ReadStlFile : public testing_support::TemporaryFolderTest {
 protected:
  std::string write(const std::filesystem::path& name, const std::string& bytes) {
    const std::filesystem::path path = dir_ / name;
    std::ofstream(path, std::ios::binary) << bytes;
    // u8string gives UTF-8 as char8_t; the cast lets it go into a std::string, copied before the
    // temporary ends.
    return reinterpret_cast<const char*>(path.u8string().c_str());
  }
};

TEST_F(ReadStlFile, ReadsAFileUnderAnyName) {
  // A name with non-ASCII letters, passed to read_stl as UTF-8.
  const std::string path = write(u8"z\u00e4hne \u6b6f.stl", binary_stl(tetrahedron()));
  const auto mesh = mesh::read_stl(path);
  ASSERT_TRUE(mesh) << mesh.error().message;
  EXPECT_EQ(mesh->facet_count, 4u);
}

TEST_F(ReadStlFile, RefusesWhatIsNotAFile) {
  const auto missing =
      mesh::read_stl(reinterpret_cast<const char*>((dir_ / "none.stl").u8string().c_str()));
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error().fault, StlFault::CannotOpen);
  // A folder exists but is not a file: it gets the same CannotOpen as a missing path.
  const auto folder = mesh::read_stl(reinterpret_cast<const char*>(dir_.u8string().c_str()));
  ASSERT_FALSE(folder);
  EXPECT_EQ(folder.error().fault, StlFault::CannotOpen);
}

TEST_F(ReadStlFile, RefusesAFileTooLargeBeforeReadingIt) {
  const std::filesystem::path path = dir_ / "huge.stl";
  std::ofstream(path, std::ios::binary) << "solid x\n";
  // A sparse file: its size is there, its bytes are not.
  std::filesystem::resize_file(path, mesh::kLargestStlBytes + 1);
  const auto mesh = mesh::read_stl(reinterpret_cast<const char*>(path.u8string().c_str()));
  ASSERT_FALSE(mesh);
  EXPECT_EQ(mesh.error().fault, StlFault::TooLarge);
  EXPECT_EQ(mesh.error().message, "larger than 256 MiB, more than a restoration's mesh: not read");
}

}  // namespace
