// SPDX-License-Identifier: MIT
#include "base/resource_list.h"

#include <algorithm>
#include <cstddef>

#include "base/ascii.h"

namespace base {
namespace {

// Byte order after folding ASCII letters to lower case; other bytes compare as
// unsigned values, so UTF-8 names sort consistently.
int CompareNames(std::string_view a, std::string_view b) noexcept {
  const std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    const auto ca = static_cast<unsigned char>(AsciiLower(a[i]));
    const auto cb = static_cast<unsigned char>(AsciiLower(b[i]));
    if (ca != cb) return ca < cb ? -1 : 1;
  }
  // One name is a prefix of the other here, so the shorter sorts first: "ab" comes before "ABC",
  // while "ab" and "AB" count as equal.
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

}  // namespace

// Shared body of both Register overloads, which differ only in the container of pieces. Everything
// is copied into the new Resource, so the caller's views need to stay valid only during the call.
// One empty piece still registers a resource, with an empty value.
template <typename Pieces>
void ResourceList::Append(std::string_view name, std::string_view type, const Pieces& pieces) {
  if (pieces.size() == 0) return;
  auto resource = std::make_unique<Resource>();
  resource->name = name;
  resource->type.reserve(type.size());
  for (char c : type) resource->type.push_back(AsciiUpper(c));
  // The lengths are added up first so that the joined value is allocated once.
  std::size_t size = 0;
  for (std::string_view piece : pieces) size += piece.size();
  resource->value.reserve(size);
  for (std::string_view piece : pieces) resource->value.append(piece);
  resources_.push_back(std::move(resource));
  // Sorting is left to the next Find, so a run of registrations costs one sort.
  sorted_ = false;
}

void ResourceList::Register(std::string_view name, std::string_view type,
                            std::initializer_list<std::string_view> pieces) {
  Append(name, type, pieces);
}

void ResourceList::Register(std::string_view name, std::string_view type,
                            const std::vector<std::string_view>& pieces) {
  Append(name, type, pieces);
}

// Sorts if anything was added since the last call, then runs a binary search by name and scans the
// neighbours for the type. Types are stored in upper case and compared exactly, so asking for "po"
// never matches a stored "PO".
const Resource* ResourceList::Find(std::string_view name, std::string_view type) {
  if (!sorted_) {
    // Stable, so resources of one name keep their registration order.
    std::stable_sort(resources_.begin(), resources_.end(), [](const auto& a, const auto& b) {
      return CompareNames(a->name, b->name) < 0;
    });
    sorted_ = true;
  }

  // The range searched is [low, high). An index equal to the list's size means not found, which
  // also covers an empty list.
  std::size_t low = 0;
  std::size_t high = resources_.size();
  std::size_t found = high;
  while (low < high) {
    const std::size_t middle = low + (high - low) / 2;
    const int order = CompareNames(resources_[middle]->name, name);
    if (order == 0) {
      found = middle;
      break;
    }
    if (order < 0) {
      low = middle + 1;
    } else {
      high = middle;
    }
  }
  if (found == resources_.size()) return nullptr;

  // Several resources may share the name; they sit next to each other.
  for (std::size_t i = found + 1; i-- > 0;) {
    // The search may land on any of several equal names. With names a, b, b, b it hits index 2;
    // this loop tests 2 and 1 and stops at the "a", then the next loop tests 3.
    if (CompareNames(resources_[i]->name, name) != 0) break;
    if (resources_[i]->type == type) return resources_[i].get();
  }
  for (std::size_t i = found + 1; i < resources_.size(); ++i) {
    if (CompareNames(resources_[i]->name, name) != 0) break;
    if (resources_[i]->type == type) return resources_[i].get();
  }
  return nullptr;
}

// Created on the first call, so code that runs during static initialisation can already register
// resources.
ResourceList& Resources() {
  static ResourceList list;
  return list;
}

}  // namespace base
