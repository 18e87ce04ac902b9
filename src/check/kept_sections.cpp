#include "check/kept_sections.h"

#include <algorithm>
#include <cstring>

#include "platform/large_memory.h"

namespace check {

namespace {

// Four huge pages: a run of a few cases touches one, a run of thousands
// asks the system for a room every hundred cases or so.
constexpr std::size_t kRoomSize = 4 * platform::kLargeBufferSize;

}  // namespace

KeptSections::~KeptSections() {
  for (const Room& room : rooms_) platform::free_list_room(room.data, room.size);
}

char* KeptSections::take_place(std::size_t bytes) {
  const std::lock_guard lock(mutex_);
  if (rooms_.empty() || rooms_.back().size - rooms_.back().used < bytes) {
    // A section larger than a room gets one of its own.
    const std::size_t size = std::max(kRoomSize, platform::whole_huge_pages(bytes));
    rooms_.reserve(rooms_.size() + 1);
    rooms_.push_back({static_cast<char*>(platform::allocate_list_room(size)), size, 0});
  }
  Room& room = rooms_.back();
  char* place = room.data + room.used;
  room.used += bytes;
  return place;
}

std::string_view KeptSections::keep(std::string_view section) {
  if (section.empty()) return {};
  char* place = take_place(section.size());
  // Copied outside the lock: each thread writes its own place.
  std::memcpy(place, section.data(), section.size());
  return {place, section.size()};
}

}  // namespace check
