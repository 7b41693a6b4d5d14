/*
 * Adds filters to the host's menu and events to its action manager, with titles and display names
 * loaded from the string table. The two jobs share no state and report failure differently:
 * registerFilter returns the host's code, registerActions throws it. Both need the suites acquired
 * first, and registerActions needs a non-null action manager.
 */
#include "plugin/host/registration.h"

#include "plugin/failure/failure.h"
#include "plugin/geometry/check.h"
#include "plugin/host/action_table.h"
#include "plugin/host/strings.h"
#include "plugin/host/suites.h"

std::string toLengthPrefixed(const std::string& text) {
  check(text.size() <= static_cast<size_t>(kMenuTextMax));
  // A 7-character text becomes 8 bytes, the first holding 7; the limit checked above keeps the
  // length within one char.
  return std::string(1, static_cast<char>(text.size())) + text;
}

namespace {
const uint8_t* bytes(const std::string& s) { return reinterpret_cast<const uint8_t*>(s.data()); }

// Turns a thrown KError into its code, so that registerFilter can return it; title is assigned
// only on success.
HostErr loadTitle(HostPlugin plugin, int32_t titleIndex, std::string& title) {
  try {
    title = toLengthPrefixed(loadString(plugin, kMenuStrings, titleIndex, kMenuTextMax));
    return kNoErr;
  } catch (const KError& e) {
    return e.code();
  }
}

void addActionKey(HostPlugin plugin, HostActionDictionary dictionary, const ActionKey& key) {
  const std::string name = loadString(plugin, kActionStrings, key.nameIndex, kActionTextMax);
  checkHost(sActionManager()->addKey(dictionary, key.key, name.c_str(), key.type, 1));
}
}  // namespace

HostErr registerFilter(HostPlugin plugin, int32_t titleIndex, const char* filterName,
                       const std::string& category, HostFilter& filter) {
  std::string title;
  if (const HostErr error = loadTitle(plugin, titleIndex, title)) return error;
  if (const HostErr error = sFilter()->addFilter(plugin, filterName, bytes(category), bytes(title), 0, &filter))
    return error;
  HostMenuItem item = 0;
  // From here on an error returns with the filter already added.
  if (const HostErr error = sFilter()->getFilterMenuItem(filter, &item)) return error;
  return sMenu()->updateMenuItemAutomatically(item, kMenuAutoEnable, 0, 0, kMenuIfPath, 0);
}

void registerActions(HostPlugin plugin) {
  const AIActionManagerSuite* actions = sActionManager();
  HostActionDictionary dictionary = 0;
  checkHost(actions->newDictionary(&dictionary));
  // Only the first event's dictionary declares the filter number; every event records it.
  checkHost(actions->addKey(dictionary, kFilterKey, "", kActionTypeLong, 0));
  const size_t count = std::size(kActionEvents);
  for (size_t i = 0; i < count; ++i) {
    const ActionEvent& event = kActionEvents[i];
    for (const ActionKey& key : event.keys) addActionKey(plugin, dictionary, key);
    const std::string display = loadString(plugin, kActionStrings, event.displayIndex, kActionTextMax);
    checkHost(actions->registerEvent(event.eventName, display.c_str(), 1, 0, nullptr, plugin, nullptr, dictionary));
    checkHost(actions->deleteDictionary(dictionary));
    // Each event gets a dictionary of its own. The next is created only when another event
    // follows, so none is left over after the last: three events make three and delete three.
    if (i + 1 < count) checkHost(actions->newDictionary(&dictionary));
  }
}
