// The report's page written while its cases are checked: whatever order
// and threads the sections come in, the page is the summary, the sections
// in the cases' order and the end; nothing is at the target before the
// page is whole, and a write that fails is what finish says.
#include "check/page_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#ifndef _WIN32
#include <sys/mount.h>
#endif

#include "report/page.h"
#include "temporary_folder.h"

namespace check {
namespace {

namespace fs = std::filesystem;

class PageWriterTest : public testing_support::TemporaryFolderTest {
 protected:
  static std::string content(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
  }
};

std::string section_of_case(std::size_t index) {
  // Sizes from a few bytes to past a disk step of the output.
  const std::size_t size = index == 5 ? (9u << 20) : 1 + index * 7919 % 40'000;
  return "<section>" + std::string(size, static_cast<char>('a' + index % 26)) + "</section>\n";
}

TEST_F(PageWriterTest, PutsSectionsInTheCasesOrderWhateverOrderTheyComeIn) {
  constexpr std::size_t kCases = 300;
  constexpr std::size_t kThreads = 4;
  std::vector<report::CaseSummary> cases(kCases);
  for (std::size_t i = 0; i < kCases; ++i) cases[i].path = "case " + std::to_string(i) + ".json";
  const fs::path target = dir_ / "page.html";
  auto page = PageWriter::open(target.string(), cases);
  ASSERT_TRUE(page) << page.error().message;

  // Each thread takes every kThreads-th case, the whole list shuffled.
  std::vector<std::size_t> order(kCases);
  for (std::size_t i = 0; i < kCases; ++i) order[i] = i;
  std::shuffle(order.begin(), order.end(), std::mt19937(7));
  std::vector<std::thread> threads;
  for (std::size_t t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      for (std::size_t k = t; k < kCases; k += kThreads) {
        (*page)->add(order[k], section_of_case(order[k]));
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_FALSE(fs::exists(target));

  for (std::size_t i = 0; i < kCases; ++i) cases[i].errors = i;
  const report::RunSummary run{kCases, kCases * (kCases - 1) / 2, 0, 0};
  const auto finished = (*page)->finish(run, cases);
  ASSERT_TRUE(finished) << finished.error().message;
  std::string expected = report::report_start(run, cases);
  for (std::size_t i = 0; i < kCases; ++i) expected += section_of_case(i);
  expected += report::report_end();
  const std::string written = content(target);
  EXPECT_EQ(written.size(), expected.size());
  EXPECT_TRUE(written == expected);
}

#ifndef _WIN32
// A file system too small for the page: its failure, met while sections
// are written, is finish's, and the previous page stays.
TEST_F(PageWriterTest, AWriteThatFailsIsFinishsFailure) {
  const fs::path small = dir_ / "small";
  fs::create_directory(small);
  if (::mount("tmpfs", small.c_str(), "tmpfs", 0, "size=256k") != 0) {
    GTEST_SKIP() << "cannot mount a small file system here";
  }
  const fs::path target = small / "page.html";
  std::ofstream(target) << "previous";
  std::vector<report::CaseSummary> cases(40);
  common::Result<void> finished;
  {
    auto page = PageWriter::open(target.string(), cases);
    ASSERT_TRUE(page) << page.error().message;
    for (std::size_t i = 0; i < cases.size(); ++i) (*page)->add(i, std::string(16 * 1024, 'x'));
    finished = (*page)->finish({}, cases);
  }
  const std::string left = content(target);
  ::umount(small.c_str());
  ASSERT_FALSE(finished);
  EXPECT_EQ(finished.error().message, "No space left on device (os error 28)");
  EXPECT_EQ(left, "previous");
}
#endif

}  // namespace
}  // namespace check
