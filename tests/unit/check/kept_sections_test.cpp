#include "check/kept_sections.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <thread>
#include <vector>

namespace {

// Sections kept from several threads at once, small ones filling rooms to
// their ends and ones larger than a room, each read back whole after all
// were kept.
TEST(KeptSections, HoldEverySectionWholeWhateverItsSizeOrThread) {
  check::KeptSections kept;
  constexpr std::size_t kThreads = 4;
  constexpr std::size_t kSectionsEach = 120;
  std::vector<std::vector<std::string>> sections(kThreads);
  std::vector<std::vector<std::string_view>> views(kThreads);
  for (std::size_t t = 0; t < kThreads; ++t) {
    for (std::size_t i = 0; i < kSectionsEach; ++i) {
      // One larger than a room of 8 MiB, the rest up to 100 KiB.
      const std::size_t size = i % 100 == 7 ? (9u << 20) : 1 + (i * 7919 + t * 104729) % 100'000;
      sections[t].push_back(std::string(size, static_cast<char>('a' + (i + t) % 26)));
    }
  }
  std::vector<std::thread> threads;
  for (std::size_t t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      for (const std::string& section : sections[t]) views[t].push_back(kept.keep(section));
    });
  }
  for (std::thread& thread : threads) thread.join();
  for (std::size_t t = 0; t < kThreads; ++t) {
    for (std::size_t i = 0; i < kSectionsEach; ++i) {
      ASSERT_EQ(views[t][i], sections[t][i]) << "thread " << t << ", section " << i;
    }
  }
  EXPECT_TRUE(kept.keep("").empty());
}

}  // namespace
