// The report's case sections, kept from when each case is checked (on the
// case's own thread) until the page is written after the last, where the
// page goes to a pipe or device that cannot be written over: some tens of
// kilobytes a case, tens of megabytes a run. Kept in large rooms on huge
// pages where the system has them, each section copied in once at its
// length, rather than in a string of its own grown by doubling: a page
// fault per 4 KiB and a copy at each doubling cost more than drawing the
// case's meshes.
#pragma once

#include <cstddef>
#include <mutex>
#include <string_view>
#include <vector>

namespace check {

class KeptSections {
 public:
  KeptSections() = default;
  KeptSections(const KeptSections&) = delete;
  KeptSections& operator=(const KeptSections&) = delete;
  ~KeptSections();

  // A copy of `section`, whose bytes live as long as this store. Safe from
  // any thread. Throws std::bad_alloc.
  std::string_view keep(std::string_view section);

 private:
  struct Room {
    char* data;
    std::size_t size;
    std::size_t used;
  };

  char* take_place(std::size_t bytes);

  std::mutex mutex_;
  std::vector<Room> rooms_;
};

}  // namespace check
