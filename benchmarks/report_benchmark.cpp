// The drawings of one small case as scripts/benchmark-checker.sh copies it:
// case7's two example meshes, closed and facing outward, each drawn in its
// three views with its margin line, as the checker's page holds them. The
// meshes are read once, outside the timing: the page's own work per case.
// Beside the whole, two of its parts, so that a change is seen where it
// lands: fitting the frames, and shading the meshes in them.
#include <benchmark/benchmark.h>

#include <array>
#include <span>
#include <string>
#include <vector>

#include "mesh/read_stl.h"
#include "report/product_views.h"
#include "report/shaded_silhouette.h"
#include "report/view_projection.h"

namespace {

// case7's products, their meshes kept alive beside them.
struct ExampleCase {
  std::vector<mesh::Mesh> meshes;
  std::vector<report::Product> products;
};

const std::array<qfm::PointList, 2> kLines{{
    {{1.5, -2, 3.25}, {1.25, -2.5, 3.3}, {0.75, -2.25, 3.4}},
    {{-3.5, 1.25, 2.6}, {-2.75, 2.5, 2.7}, {-1.5, 1.75, 2.65}},
}};

// False, the benchmark skipped, when a mesh cannot be read.
bool read_example(benchmark::State& state, ExampleCase& example) {
  const std::string folder = std::string(DAZ_SOURCE_DIR) + "/examples/";
  const std::string stls[] = {folder + "11_12_bridge.stl", folder + "36 onlay&inlay.stl"};
  example.meshes.reserve(2);
  example.products.resize(2);
  for (std::size_t p = 0; p < 2; ++p) {
    auto read = mesh::read_stl(stls[p]);
    if (!read) {
      state.SkipWithError("the example's mesh should be read");
      return false;
    }
    example.meshes.push_back(std::move(*read));
    report::Product& product = example.products[p];
    const mesh::Mesh& kept = example.meshes[p];
    product.mesh = std::span<const report::Triangle>(kept.triangles);
    product.mesh_corners = {kept.corners.corners, kept.corners.numbers};
    product.mesh_closed_outward = true;
    product.margin = std::span<const qfm::Vec3>(kLines[p]);
  }
  return true;
}

std::array<report::Frame, report::kViewCount> frames_of(
    const report::Product& product, const std::array<report::ViewAxes, report::kViewCount>& axes) {
  return report::fit_frames(axes, product.mesh_corners.corners, *product.margin, report::kFrameLeft,
                            report::kFrameTop, report::kFrameSize, report::kFill);
}

void BM_ExampleCaseViews(benchmark::State& state) {
  ExampleCase example;
  if (!read_example(state, example)) return;
  std::string page;
  for (auto _ : state) {
    page.clear();
    for (const report::Product& product : example.products)
      report::append_product_views(page, product, {}, "Product");
    benchmark::DoNotOptimize(page.data());
  }
  state.counters["bytes"] = static_cast<double>(page.size());
}
BENCHMARK(BM_ExampleCaseViews)->Unit(benchmark::kMicrosecond);

void BM_ExampleCaseFrames(benchmark::State& state) {
  ExampleCase example;
  if (!read_example(state, example)) return;
  for (auto _ : state) {
    for (const report::Product& product : example.products) {
      const auto frames = frames_of(product, report::view_axes(product.tooth_axis));
      benchmark::DoNotOptimize(frames.data());
    }
  }
}
BENCHMARK(BM_ExampleCaseFrames)->Unit(benchmark::kMicrosecond);

void BM_ExampleCaseShades(benchmark::State& state) {
  ExampleCase example;
  if (!read_example(state, example)) return;
  std::vector<std::array<report::ViewAxes, report::kViewCount>> axes;
  std::vector<std::array<report::Frame, report::kViewCount>> frames;
  for (const report::Product& product : example.products) {
    axes.push_back(report::view_axes(product.tooth_axis));
    frames.push_back(frames_of(product, axes.back()));
  }
  for (auto _ : state) {
    for (std::size_t p = 0; p < example.products.size(); ++p) {
      const auto grids =
          report::shade_views(*example.products[p].mesh, example.products[p].mesh_corners, axes[p],
                              frames[p], report::kCellColumns, report::Sides::Outward);
      benchmark::DoNotOptimize(grids[0].shades.data());
    }
  }
}
BENCHMARK(BM_ExampleCaseShades)->Unit(benchmark::kMicrosecond);

}  // namespace
