// The drawings of one small case as scripts/benchmark-checker.sh copies it:
// case7's two example meshes, closed and facing outward, each drawn in its
// three views with its margin line, as the checker's page holds them. The
// meshes are read once, outside the timing: the page's own work per case.
#include <benchmark/benchmark.h>

#include <span>
#include <string>
#include <vector>

#include "mesh/read_stl.h"
#include "report/product_views.h"

namespace {

void BM_ExampleCaseViews(benchmark::State& state) {
  const std::string folder = std::string(DAZ_SOURCE_DIR) + "/examples/";
  const std::string stls[] = {folder + "11_12_bridge.stl", folder + "36 onlay&inlay.stl"};
  const qfm::PointList lines[] = {{{1.5, -2, 3.25}, {1.25, -2.5, 3.3}, {0.75, -2.25, 3.4}},
                                  {{-3.5, 1.25, 2.6}, {-2.75, 2.5, 2.7}, {-1.5, 1.75, 2.65}}};
  std::vector<mesh::Mesh> meshes;
  std::vector<report::Product> products(2);
  meshes.reserve(2);
  for (std::size_t p = 0; p < 2; ++p) {
    auto read = mesh::read_stl(stls[p]);
    if (!read) {
      state.SkipWithError("the example's mesh should be read");
      return;
    }
    meshes.push_back(std::move(*read));
    products[p].mesh = std::span<const report::Triangle>(meshes[p].triangles);
    products[p].mesh_closed_outward = true;
    products[p].margin = std::span<const qfm::Vec3>(lines[p]);
  }
  std::string page;
  for (auto _ : state) {
    page.clear();
    for (const report::Product& product : products)
      report::append_product_views(page, product, {}, "Product");
    benchmark::DoNotOptimize(page.data());
  }
  state.counters["bytes"] = static_cast<double>(page.size());
}
BENCHMARK(BM_ExampleCaseViews)->Unit(benchmark::kMicrosecond);

}  // namespace
