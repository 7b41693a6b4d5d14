// Host: the stand-in for the drawing application. It keeps the document, the memory it hands
// to plug-ins, the suites it offers, the filter menu and the action manager; it loads
// plug-ins and sends them their messages.
//
// Messages. Every message gets a well-formed header (check value, the plug-in's reference,
// its globals slot, the basic suite) and starts a new undo journal of the document; the
// pointer a plug-in leaves in the globals slot is kept and handed to it with its next
// message. A plug-in's life: "Reload" after every load of its code (the first included),
// "Startup" once, then any messages; "Shutdown" and "Unload" at the end. Between messages the
// host may unload a plug-in's code ("Unload" first); its next message loads it again and
// sends "Reload" first. When that "Reload" fails, the plug-in is sent "Unload", its code is
// unloaded again and HostError with its code is thrown; the message is not sent.
//
// The C suites reach the host through one static pointer: constructing a host sets it,
// destroying it clears it. Only one host may live at a time.
//
// Messages are sent one at a time: sending one while a plug-in handles another (from a front
// end called inside a message) throws std::logic_error.
//
// Operations that send a message return the plug-in's result. Faults of the host's own
// (an unknown handle, a disabled menu item, a plug-in that fails to load or start) are thrown
// as HostError with a message naming the plug-in, filter or event; a plug-in file that cannot
// be opened throws loader::LoadError.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/actions/action_manager.h"
#include "platform/host/document.h"
#include "platform/host/filter_registry.h"
#include "platform/host/front_end.h"
#include "platform/host/host_error.h"
#include "platform/host/memory_store.h"
#include "platform/host/plugin_code.h"
#include "platform/host/suite_registry.h"
#include "platform/sdk/messages.h"

namespace tarquel::host {

class Host {
 public:
  // A host with an empty document, offering every suite the plug-in interface defines. Throws
  // std::logic_error while another host lives.
  explicit Host(FrontEnd& frontEnd);
  // Shuts every plug-in down (shutdown()), ignoring failures.
  ~Host();
  Host(const Host&) = delete;
  Host& operator=(const Host&) = delete;

  // The living host, or null.
  static Host* current();

  Document& document() { return document_; }
  // Replaces the document (a newly opened one).
  void setDocument(Document document) { document_ = std::move(document); }
  SuiteRegistry& suites() { return suites_; }
  HandleStore& handles() { return handles_; }
  BlockStore& blocks() { return blocks_; }
  FilterRegistry& filters() { return filters_; }
  actions::ActionManager& actions() { return actions_; }
  FrontEnd& frontEnd() { return frontEnd_; }
  // The basic suite that messages carry.
  static const SPBasicSuite* basicSuite();

  // Plug-ins.
  // Opens a plug-in file and starts it (addPlugin).
  HostPlugin loadPlugin(const std::filesystem::path& file);
  // Loads the code when it is not loaded, sends "Reload" and "Startup". When either fails, the
  // plug-in is sent "Shutdown" (when "Startup" was sent) and "Unload", its code is unloaded
  // and its filters are taken out of the menu; then HostError with the plug-in's code is
  // thrown.
  HostPlugin addPlugin(std::unique_ptr<PluginCode> code);
  // Sends "Unload" and unloads the plug-in's code; its result. Nothing happens while the code
  // is unloaded already (the result is kNoErr).
  HostErr unloadPlugin(HostPlugin plugin);
  bool isLoaded(HostPlugin plugin) const;
  // Sends "SP Interface" "About"; its result.
  HostErr about(HostPlugin plugin);
  // "Shutdown" (loading the code again first when it is unloaded) and "Unload" to every
  // plug-in, the last added first, and forgets them all. The first non-zero result, else
  // kNoErr; a plug-in that cannot be loaded again is forgotten too, and the first such fault
  // is thrown once every plug-in is done.
  HostErr shutdown();
  // The resources of a plug-in; null for a reference the host does not know.
  const res::ResourceSet* resources(HostPlugin plugin) const;
  // resources() as a function, for the dialog manager.
  std::function<const res::ResourceSet*(HostPlugin)> resourceResolver();
  // The name (file) of a plug-in. Throws HostError(kNotFoundErr).
  std::string pluginName(HostPlugin plugin) const;

  // The three roads of a filter.
  // Whether the filter's menu item is enabled now.
  bool isEnabled(HostFilter filter);
  // From the menu: "AI Get Parameters", then "AI Go" only when that gave kNoErr. The result of
  // the last message sent. Throws HostError(kBadParameterErr) while the menu item is disabled.
  HostErr runFilter(HostFilter filter);
  // The host's repeat: "AI Go" to the last filter run from the menu, with its kept parameter
  // block. Throws HostError(kNotFoundErr) before any run, kBadParameterErr while its menu
  // item is disabled.
  HostErr repeatLastFilter();
  std::optional<HostFilter> lastFilter() const { return lastFilter_; }
  // "AI Go" to the filter with the parameter block it keeps, as the repeat sends it to the last
  // filter run from the menu: for a host that finds out which paths a filter cannot work on
  // when its dialog failed on the selection, with the values the dialog opened with. One step
  // of the history. Throws HostError(kBadParameterErr) while the filter's menu item is disabled.
  HostErr go(HostFilter filter);
  // "AI Go" once more to the filter of the last "AI Go" sent, with its parameter block as that
  // message found it: a filter may change its block as it runs (Crenellate's "Selected path"
  // becomes a spike), and a run made again, on the selection a failure left, is to run as
  // that one did. One step of the history, as a repeat. Throws HostError(kNotFoundErr) before
  // any "AI Go", kBadParameterErr while the filter's menu item is disabled.
  HostErr goAgain();
  // "Action Manager" "Do Action" with the event's values to the plug-in that registered the
  // event. Throws HostError(kNotFoundErr) for an event no plug-in registered and
  // kBadParameterErr for values the event does not declare.
  HostErr playEvent(const actions::RecordedEvent& event, bool showDialog);
  // Plays the set's events in order, stopping at the first non-zero result, which is
  // returned. Each event shows its dialog when showDialogs is true and it was recorded with
  // its dialog (kActionDialogOn). played, when given, is told each event's index and result
  // once it has been played.
  using EventPlayed = std::function<void(size_t event, HostErr result)>;
  HostErr playActionSet(const actions::ActionSet& set, bool showDialogs, const EventPlayed& played = {});

  // The user's undo history: each of the roads above (a run from the menu with its dialog,
  // a repeat, an event or a whole action set played) is one step, whatever messages it took.
  // Undo takes back the newest step and Redo makes the newest undone one again; each redraws
  // the document and returns false when there was nothing to do.
  bool undo();
  bool redo();

 private:
  struct Plugin {
    HostPlugin ref;
    std::unique_ptr<PluginCode> code;
    void* globals = nullptr;
    bool started = false;
  };

  Plugin& plugin(HostPlugin ref);
  const Plugin* findPlugin(HostPlugin ref) const;
  // Fills the header, begins a new journal, sends, and keeps the globals slot. Other than
  // "Reload" and "Unload", loads the code and sends "Reload" first when it is unloaded.
  HostErr send(Plugin& plugin, const char* caller, const char* selector, HostMessageData& header);
  HostErr sendAccess(Plugin& plugin, const char* selector);
  HostErr sendInterface(Plugin& plugin, const char* selector);
  HostErr sendFilter(Filter& filter, const char* selector);
  // Sends "Shutdown" when started, "Unload" when loaded, unloads the code; the first failure.
  HostErr stop(Plugin& plugin);
  Filter& enabledFilter(HostFilter handle);
  // Runs road as one step of the undo history (a road inside another is part of its step).
  template <typename Road>
  HostErr asStep(Road road);
  void offerSuites();

  static Host* current_;

  FrontEnd& frontEnd_;
  Document document_;
  HandleStore handles_;
  BlockStore blocks_;
  SuiteRegistry suites_;
  FilterRegistry filters_;
  actions::ActionManager actions_;
  std::vector<Plugin> plugins_;
  HostPlugin nextPlugin_ = 1;
  std::optional<HostFilter> lastFilter_;
  // The filter of the last "AI Go" and its parameter block's bytes as that message found it.
  struct SentGo {
    HostFilter filter;
    std::vector<std::byte> block;
  };
  std::optional<SentGo> lastGo_;
  bool inMessage_ = false;
  bool inStep_ = false;
};

}  // namespace tarquel::host
