#include "mesh/corner_numbers.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <utility>

namespace mesh {

namespace {

constexpr std::uint32_t kEmpty = UINT32_MAX;

// 0.0 and -0.0 are the same corner.
std::uint64_t bits_of(double value) { return std::bit_cast<std::uint64_t>(value + 0.0); }

// MurmurHash3's finaliser: every bit of `k` moves every bit of the hash.
// A float's corner widened to double has 29 low bits of zero, which a
// plain multiply would leave in the table's index.
std::uint64_t mix(std::uint64_t k) {
  k ^= k >> 33;
  k *= 0xFF51AFD7ED558CCDULL;
  k ^= k >> 33;
  k *= 0xC4CEB9FE1A85EC53ULL;
  return k ^ (k >> 33);
}

// The three coordinates' bits folded into one word (turned apart, so that
// equal values on two axes do not cancel), then mixed.
std::uint64_t hash_of(const qfm::Vec3& corner) {
  return mix(bits_of(corner.x) ^ std::rotl(bits_of(corner.y), 21) ^
             std::rotl(bits_of(corner.z), 42));
}

// How many of its slots the table fills at most: a half, so that a search
// passes few slots.
constexpr std::size_t kSlotsPerCorner = 2;

}  // namespace

// Each corner's number, equal corners alike, from an open-addressing table
// of the first corner of each number. A closed mesh has about one distinct
// corner in six (each shared by about six facets), so the table starts
// small enough to stay in the processor's cache, and doubles when it fills.
CornerNumbers number_corners(std::span<const Triangle> triangles) {
  const std::size_t corners = 3 * triangles.size();
  const auto corner_at = [&](std::uint32_t i) -> const qfm::Vec3& {
    return triangles[i / 3][i % 3];
  };
  std::size_t size = std::bit_ceil(std::max<std::size_t>(kSlotsPerCorner * corners / 6, 16));
  RoomList<std::uint32_t> slots = room_list(size, kEmpty);
  const auto slot_of = [&](const qfm::Vec3& corner) {
    std::size_t slot = hash_of(corner) & (size - 1);
    while (slots[slot] != kEmpty && !(corner_at(slots[slot]) == corner))
      slot = (slot + 1) & (size - 1);
    return slot;
  };
  RoomList<std::uint32_t> numbers = room_list(corners, std::uint32_t{0});
  // A closed mesh has a few more distinct corners than half its facets:
  // room for those, so that a large mesh's list is not moved as it grows.
  RoomList<qfm::Vec3> distinct;
  reserve_whole(distinct, corners / 6 + corners / 256 + 16);
  std::uint32_t count = 0;
  std::uint32_t i = 0;
  for (const Triangle& triangle : triangles) {
    for (const qfm::Vec3& corner : triangle) {
      std::size_t slot = slot_of(corner);
      if (slots[slot] != kEmpty) {
        numbers[i++] = numbers[slots[slot]];
        continue;
      }
      if (kSlotsPerCorner * (count + std::size_t{1}) > size) {
        RoomList<std::uint32_t> old = room_list(2 * size, kEmpty);
        old.swap(slots);
        size *= 2;
        for (const std::uint32_t first : old) {
          if (first != kEmpty) slots[slot_of(corner_at(first))] = first;
        }
        slot = slot_of(corner);
      }
      slots[slot] = i;
      numbers[i++] = count++;
      distinct.push_back(corner);
    }
  }
  return {std::move(numbers), std::move(distinct)};
}

}  // namespace mesh
