// FilterRegistry: the filters that plug-ins added to the host's filter menu, each with its
// menu item and the parameter block the host keeps for it between messages.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>

#include "platform/sdk/types.h"

namespace tarquel::host {

class Document;

// When the host enables a menu item by itself. Each mask names kinds of art (kMenuIfGroup,
// kMenuIfPath); 0 leaves its condition out.
struct MenuConditions {
  int32_t inArtwork = 0;
  int32_t notInArtwork = 0;
  int32_t selected = 0;
  int32_t notSelected = 0;
};

struct Filter {
  HostFilter handle;
  HostPlugin plugin;
  std::string name;      // unique in the host, e.g. "Tarquel straighten"
  std::string category;  // the submenu, e.g. "Tarquel"
  std::string title;     // the menu text, e.g. "Straighten..."
  HostMenuItem menuItem;
  bool autoEnable = false;  // the host keeps the item enabled by conditions
  MenuConditions conditions;
  HostMemory parameters = 0;  // the plug-in's parameter block; 0 before its first message
};

class FilterRegistry {
 public:
  // Adds a filter with a new menu item. Throws HostError(kBadParameterErr) for an empty name,
  // category or title and for a name already added.
  HostFilter add(HostPlugin plugin, std::string name, std::string category, std::string title);
  // The filter of a handle, or of a menu item; throw HostError(kNotFoundErr).
  Filter& filter(HostFilter handle);
  Filter& filterOfMenuItem(HostMenuItem item);
  // The filter of that name, or null.
  const Filter* find(std::string_view name) const;
  // Every filter, in the order they were added.
  const std::deque<Filter>& filters() const { return filters_; }
  // Removes the filters of a plug-in.
  void removePlugin(HostPlugin plugin);

  // Whether the filter's menu item is enabled for the document as it is: always, unless the
  // item is updated automatically, then when each of its conditions holds.
  static bool isEnabled(const Filter& filter, const Document& document);

 private:
  std::deque<Filter> filters_;
  HostFilter nextFilter_ = 1;
  HostMenuItem nextMenuItem_ = 1;
};

}  // namespace tarquel::host
