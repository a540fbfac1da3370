// SPDX-License-Identifier: MIT
// The process-wide list of named, typed text resources that are compiled into
// the program (the language catalogs live here).
#pragma once

#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace base {

struct Resource {
  std::string name;
  std::string type;   // stored upper case (ASCII letters only)
  std::string value;  // the pieces given at registration, joined
};

class ResourceList {
 public:
  // Appends one resource whose value is the pieces joined without separator.
  // Zero pieces register nothing. No check for an existing name.
  void Register(std::string_view name, std::string_view type,
                std::initializer_list<std::string_view> pieces);
  void Register(std::string_view name, std::string_view type,
                const std::vector<std::string_view>& pieces);
  // Name compared without regard to ASCII case, type exactly; null when absent.
  // The resource itself stays where it is for the life of the list.
  const Resource* Find(std::string_view name, std::string_view type);

 private:
  template <typename Pieces>
  void Append(std::string_view name, std::string_view type, const Pieces& pieces);

  // Held by pointer so that sorting never moves a resource someone found.
  std::vector<std::unique_ptr<Resource>> resources_;
  bool sorted_ = true;
};

// The one list of the process.
ResourceList& Resources();

}  // namespace base
