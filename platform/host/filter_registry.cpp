/*
 * Keeps the filters in the order they were added and finds them by a linear search on handle, menu
 * item or name. add makes its checks before it creates an entry, so a refused filter leaves the
 * menu unchanged. isEnabled joins up to four conditions, each answered by a scan of the document's
 * art.
 */
#include "platform/host/filter_registry.h"

#include <algorithm>

#include "platform/host/document.h"
#include "platform/host/host_error.h"
#include "platform/sdk/menu_suite.h"

namespace tarquel::host {
namespace {

int32_t maskOf(ArtKind kind) { return kind == ArtKind::group ? kMenuIfGroup : kMenuIfPath; }

// Whether the document holds art of a kind in mask (selected art only when selectedOnly).
bool holds(const Document& document, int32_t mask, bool selectedOnly) {
  // One art of any kind in the mask is enough, so a mask of both kinds is met by either.
  const std::vector<HostArt> all = document.allArt();
  return std::any_of(all.begin(), all.end(), [&](HostArt id) {
    const Art& art = document.art(id);
    return (maskOf(art.kind) & mask) != 0 && (art.selected || !selectedOnly);
  });
}

}  // namespace

HostFilter FilterRegistry::add(HostPlugin plugin, std::string name, std::string category,
                               std::string title) {
  if (name.empty() || category.empty() || title.empty())
    throw HostError(kBadParameterErr, "a filter needs a name, a category and a title");
  if (find(name) != nullptr)
    throw HostError(kBadParameterErr, "a filter named \"" + name + "\" was added already");
  Filter& added = filters_.emplace_back();
  // Handles and menu items count up and are not taken back by removePlugin, so an old one doesn't
  // come to mean another filter.
  added.handle = nextFilter_++;
  added.plugin = plugin;
  added.name = std::move(name);
  added.category = std::move(category);
  added.title = std::move(title);
  added.menuItem = nextMenuItem_++;
  return added.handle;
}

Filter& FilterRegistry::filter(HostFilter handle) {
  for (Filter& f : filters_) {
    if (f.handle == handle) return f;
  }
  throw HostError(kNotFoundErr, "filter " + std::to_string(handle) + " is not in the menu");
}

Filter& FilterRegistry::filterOfMenuItem(HostMenuItem item) {
  for (Filter& f : filters_) {
    if (f.menuItem == item) return f;
  }
  throw HostError(kNotFoundErr, "menu item " + std::to_string(item) + " is not in the menu");
}

const Filter* FilterRegistry::find(std::string_view name) const {
  for (const Filter& f : filters_) {
    if (f.name == name) return &f;
  }
  return nullptr;
}

// Erasing from a deque can invalidate references to the filters that stay, so look them up again
// afterwards.
void FilterRegistry::removePlugin(HostPlugin plugin) {
  std::erase_if(filters_, [&](const Filter& f) { return f.plugin == plugin; });
}

bool FilterRegistry::isEnabled(const Filter& filter, const Document& document) {
  // Without autoEnable the conditions are ignored, even if they are set.
  if (!filter.autoEnable) return true;
  const MenuConditions& c = filter.conditions;
  return (c.inArtwork == 0 || holds(document, c.inArtwork, false)) &&
         (c.notInArtwork == 0 || !holds(document, c.notInArtwork, false)) &&
         (c.selected == 0 || holds(document, c.selected, true)) &&
         (c.notSelected == 0 || !holds(document, c.notSelected, true));
}

}  // namespace tarquel::host
