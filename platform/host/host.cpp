/*
 * Drives plug-ins for the host: loads and starts them, sends them messages, runs their filters and
 * recorded events, and shuts them down again. Every message goes through send(), which loads
 * unloaded code again, fills the header and carries the globals slot from one call to the next.
 * The filter and action roads look up and check their target first, then wrap their messages in
 * asStep(), so that undo() sees one step for each outermost road. inMessage_ refuses a message
 * sent during another, while inStep_ lets roads nest. The static pointer current_ is set for the
 * life of the one host.
 */
#include "platform/host/host.h"

#include <algorithm>
#include <cstddef>
#include <exception>
#include <span>
#include <stdexcept>
#include <string_view>

#include "platform/actions/four_char_code.h"
#include "platform/host/suites_p.h"
#include "platform/sdk/action_manager_suite.h"

namespace tarquel::host {
namespace {

std::string describe(HostErr code) { return actions::describeCode(static_cast<uint32_t>(code)); }

}  // namespace

Host* Host::current_ = nullptr;

Host::Host(FrontEnd& frontEnd) : frontEnd_(frontEnd) {
  // This check and offerSuites() come before current_ is set: a constructor that throws runs no
  // destructor, so a pointer set earlier would stay behind and block the next host.
  if (current_ != nullptr) throw std::logic_error("only one host may run at a time");
  offerSuites();
  current_ = this;
}

// current_ is cleared only after shutdown(), because plug-ins may still call the suites while they
// handle "Shutdown" and "Unload", and the suites find the host through that pointer.
Host::~Host() {
  try {
    shutdown();
  } catch (...) {
    // A plug-in that cannot be loaded again to be shut down is forgotten all the same.
  }
  current_ = nullptr;
}

Host* Host::current() { return current_; }

const SPBasicSuite* Host::basicSuite() { return suites::basicSuite(); }

void Host::offerSuites() {
  suites_.add(kAIArtSuite, kAIArtSuiteVersion, suites::artSuite());
  suites_.add(kAIPathSuite, kAIPathSuiteVersion, suites::pathSuite());
  suites_.add(kAIMatchingArtSuite, kAIMatchingArtSuiteVersion, suites::matchingArtSuite());
  suites_.add(kAIPathStyleSuite, kAIPathStyleSuiteVersion, suites::pathStyleSuite());
  suites_.add(kAIMdMemorySuite, kAIMdMemorySuiteVersion, suites::mdMemorySuite());
  suites_.add(kAIBlockSuite, kAIBlockSuiteVersion, suites::blockSuite());
  suites_.add(kAIFilterSuite, kAIFilterSuiteVersion, suites::filterSuite());
  suites_.add(kAIMenuSuite, kAIMenuSuiteVersion, suites::menuSuite());
  suites_.add(kADMBasicSuite, kADMBasicSuiteVersion, suites::admBasicSuite());
  suites_.add(kAIDocumentSuite, kAIDocumentSuiteVersion, suites::documentSuite());
  suites_.add(kAIDocumentViewSuite, kAIDocumentViewSuiteVersion, suites::documentViewSuite());
  suites_.add(kAIUndoSuite, kAIUndoSuiteVersion, suites::undoSuite());
  suites_.add(kSPRuntimeSuite, kSPRuntimeSuiteVersion, suites::runtimeSuite());
  suites_.add(kAIGroupSuite, kAIGroupSuiteVersion, suites::groupSuite());
  suites_.add(kAILayerSuite, kAILayerSuiteVersion, suites::layerSuite());
  suites_.add(kAINotifierSuite, kAINotifierSuiteVersion, suites::notifierSuite());
  suites_.add(kAIPreferenceSuite, kAIPreferenceSuiteVersion, suites::preferenceSuite());
  suites_.add(kAIRandomSuite, kAIRandomSuiteVersion, suites::randomSuite());
  suites_.add(kSPAccessSuite, kSPAccessSuiteVersion, suites::accessSuite());
  suites_.add(kSPBlocksSuite, kSPBlocksSuiteVersion, suites::blocksSuite());
  suites_.add(kSPSuitesSuite, kSPSuitesSuiteVersion, suites::suitesSuite());
  suites_.add(kAIActionManagerSuite, kAIActionManagerSuiteVersion, actions_.suite());
}

// --- plug-ins

Host::Plugin& Host::plugin(HostPlugin ref) {
  for (Plugin& p : plugins_) {
    if (p.ref == ref) return p;
  }
  throw HostError(kNotFoundErr, "plug-in " + std::to_string(ref) + " is not loaded");
}

const Host::Plugin* Host::findPlugin(HostPlugin ref) const {
  for (const Plugin& p : plugins_) {
    if (p.ref == ref) return &p;
  }
  return nullptr;
}

HostErr Host::send(Plugin& p, const char* caller, const char* selector, HostMessageData& header) {
  if (inMessage_) throw std::logic_error("a message to a plug-in is being handled already");
  const bool access = std::string_view(caller) == kSPAccessCaller;
  // "Reload" and "Unload" skip this branch. Without that exception the sendAccess() call below
  // would come back here and never end if the code still reported itself unloaded.
  if (!access && !p.code->isLoaded()) {
    p.code->load();
    const HostErr reloaded = sendAccess(p, kSPAccessReloadSelector);
    if (reloaded != kNoErr) {
      // "Unload" gives back what the failed "Reload" took; the next message tries again.
      sendAccess(p, kSPAccessUnloadSelector);
      p.code->unload();
      throw HostError(reloaded, p.code->name() + ": \"Reload\" failed with " + describe(reloaded));
    }
  }
  // The flag goes up only after the "Reload" above, which is a complete send() of its own and
  // would otherwise be refused as nested. The destructor lowers it when the call throws too, so
  // one fault does not block later messages.
  struct InMessage {
    bool& flag;
    explicit InMessage(bool& f) : flag(f) { flag = true; }
    ~InMessage() { flag = false; }
  } inMessage(inMessage_);
  header.checkValue = kHostMessageCheckValue;
  header.self = p.ref;
  header.globals = p.globals;
  header.basic = basicSuite();
  document_.beginJournal();
  const HostErr result = p.code->call(caller, selector, &header);
  // The slot is kept whatever the result, so a plug-in that fails can still find its memory at
  // "Shutdown". If the call throws, the earlier pointer stays.
  p.globals = header.globals;
  return result;
}

HostErr Host::sendAccess(Plugin& p, const char* selector) {
  HostMessageData header{};
  return send(p, kSPAccessCaller, selector, header);
}

HostErr Host::sendInterface(Plugin& p, const char* selector) {
  HostMessageData header{};
  return send(p, kSPInterfaceCaller, selector, header);
}

HostPlugin Host::loadPlugin(const std::filesystem::path& file) {
  return addPlugin(std::make_unique<ModuleCode>(file));
}

// References count up and are not given out again, so a plug-in that fails to start uses up its
// number. The failure thrown is that of "Reload" or "Startup"; results of the clean-up in stop()
// are dropped.
HostPlugin Host::addPlugin(std::unique_ptr<PluginCode> code) {
  const HostPlugin ref = nextPlugin_++;
  plugins_.push_back({ref, std::move(code)});
  Plugin& p = plugins_.back();
  if (!p.code->isLoaded()) p.code->load();
  const char* failed = kSPAccessReloadSelector;
  HostErr result = sendAccess(p, kSPAccessReloadSelector);
  if (result == kNoErr) {
    failed = kSPInterfaceStartupSelector;
    result = sendInterface(p, kSPInterfaceStartupSelector);
    // Even a failed start-up is followed by "Shutdown", so that the plug-in can free what it
    // allocated before the failure.
    p.started = true;
  }
  if (result == kNoErr) return ref;

  // The name is copied now because erasing the entry destroys the code and leaves p dangling.
  const std::string name = p.code->name();
  stop(p);
  filters_.removePlugin(ref);
  std::erase_if(plugins_, [&](const Plugin& q) { return q.ref == ref; });
  throw HostError(result, name + ": \"" + failed + "\" failed with " + describe(result));
}

// A started plug-in whose code is unloaded is loaded again by send() for its "Shutdown", and so
// gets "Unload" as well. One that never started and is unloaded gets no message. A failed
// "Shutdown" does not prevent the unloading, and its result wins over that of "Unload".
HostErr Host::stop(Plugin& p) {
  HostErr result = kNoErr;
  if (p.started) {
    result = sendInterface(p, kSPInterfaceShutdownSelector);
    p.started = false;
  }
  if (p.code->isLoaded()) {
    const HostErr unloaded = sendAccess(p, kSPAccessUnloadSelector);
    if (result == kNoErr) result = unloaded;
    p.code->unload();
  }
  return result;
}

// started and globals stay as they are, so the next message brings "Reload" but no second
// "Startup", and the plug-in is still owed its "Shutdown".
HostErr Host::unloadPlugin(HostPlugin ref) {
  Plugin& p = plugin(ref);
  if (!p.code->isLoaded()) return kNoErr;
  const HostErr result = sendAccess(p, kSPAccessUnloadSelector);
  p.code->unload();
  return result;
}

bool Host::isLoaded(HostPlugin ref) const {
  const Plugin* p = findPlugin(ref);
  return p != nullptr && p->code->isLoaded();
}

HostErr Host::about(HostPlugin ref) { return sendInterface(plugin(ref), kSPInterfaceAboutSelector); }

HostErr Host::shutdown() {
  HostErr result = kNoErr;
  std::exception_ptr firstFault;
  while (!plugins_.empty()) {
    const HostPlugin ref = plugins_.back().ref;
    try {
      const HostErr stopped = stop(plugins_.back());
      if (result == kNoErr) result = stopped;
    } catch (...) {
      // The fault is held back so that the loop reaches the remaining plug-ins. Once rethrown, it
      // takes the place of any non-zero result collected.
      if (!firstFault) firstFault = std::current_exception();
    }
    filters_.removePlugin(ref);
    plugins_.pop_back();
  }
  // The filters these handles name have just been removed.
  lastFilter_.reset();
  lastGo_.reset();
  if (firstFault) std::rethrow_exception(firstFault);
  return result;
}

const res::ResourceSet* Host::resources(HostPlugin ref) const {
  const Plugin* p = findPlugin(ref);
  return p == nullptr ? nullptr : &p->code->resources();
}

// The function holds a pointer to this host and must not be called after the host is gone.
std::function<const res::ResourceSet*(HostPlugin)> Host::resourceResolver() {
  return [this](HostPlugin ref) { return resources(ref); };
}

std::string Host::pluginName(HostPlugin ref) const {
  const Plugin* p = findPlugin(ref);
  if (p == nullptr) throw HostError(kNotFoundErr, "plug-in " + std::to_string(ref) + " is not loaded");
  return p->code->name();
}

// --- filters

bool Host::isEnabled(HostFilter handle) {
  return FilterRegistry::isEnabled(filters_.filter(handle), document_);
}

Filter& Host::enabledFilter(HostFilter handle) {
  Filter& filter = filters_.filter(handle);
  if (!FilterRegistry::isEnabled(filter, document_))
    throw HostError(kBadParameterErr, "\"" + filter.title + "\" is disabled for this document");
  return filter;
}

HostErr Host::sendFilter(Filter& filter, const char* selector) {
  if (std::string_view(selector) == kFilterGoSelector) {
    // Taken before the message is sent, since the filter may write to its block while it runs. The
    // bytes are copied, not the handle; without a block the copy stays empty.
    lastGo_ = SentGo{filter.handle, {}};
    if (filter.parameters != 0) {
      const std::span<const std::byte> block = handles_.bytes(filter.parameters);
      lastGo_->block.assign(block.begin(), block.end());
    }
  }
  HostFilterMessage message{};
  message.filter = filter.handle;
  message.parameters = filter.parameters;
  const HostErr result = send(plugin(filter.plugin), kFilterCaller, selector, message.d);
  // The plug-in may have put a new handle in the message, as on its first one, when the field goes
  // out as 0. Keeping it lets a later "AI Go" find the same block.
  filter.parameters = message.parameters;
  return result;
}

template <typename Road>
HostErr Host::asStep(Road road) {
  // A road inside another joins the open step. For a set of three events, playActionSet() opens
  // the step and the three playEvent() calls land here, so one undo takes back all three. Close
  // ends the step on a throw as well.
  if (inStep_) return road();
  inStep_ = true;
  document_.beginStep();
  struct Close {
    Host& host;
    ~Close() {
      host.document_.endStep();
      host.inStep_ = false;
    }
  } close{*this};
  return road();
}

HostErr Host::runFilter(HostFilter handle) {
  Filter& filter = enabledFilter(handle);
  return asStep([&] {
    const HostErr result = sendFilter(filter, kFilterGetParametersSelector);
    if (result != kNoErr) return result;
    // Set between the two messages: a non-zero "AI Get Parameters" leaves the earlier filter to be
    // repeated, while a filter whose "AI Go" fails still becomes the one to repeat.
    lastFilter_ = handle;
    return sendFilter(filter, kFilterGoSelector);
  });
}

HostErr Host::repeatLastFilter() {
  if (!lastFilter_) throw HostError(kNotFoundErr, "no filter has been run yet");
  Filter& filter = enabledFilter(*lastFilter_);
  return asStep([&] { return sendFilter(filter, kFilterGoSelector); });
}

HostErr Host::go(HostFilter handle) {
  Filter& filter = enabledFilter(handle);
  return asStep([&] { return sendFilter(filter, kFilterGoSelector); });
}

HostErr Host::goAgain() {
  if (!lastGo_) throw HostError(kNotFoundErr, "no filter has been run yet");
  Filter& filter = enabledFilter(lastGo_->filter);
  if (!lastGo_->block.empty() && filter.parameters != 0) {
    const std::span<std::byte> block = handles_.bytes(filter.parameters);
    // Bytes go back only into a block of the same size; otherwise the filter runs with its block
    // as it is now. sendFilter() then records the restored bytes afresh, so calling goAgain()
    // repeatedly starts from the same values each time.
    if (block.size() == lastGo_->block.size()) std::copy(lastGo_->block.begin(), lastGo_->block.end(), block.begin());
  }
  return asStep([&] { return sendFilter(filter, kFilterGoSelector); });
}

HostErr Host::playEvent(const actions::RecordedEvent& event, bool showDialog) {
  const actions::EventInfo* info = actions_.findEvent(event.event);
  if (info == nullptr)
    throw HostError(kNotFoundErr, "no plug-in registered the event \"" + event.event + "\"");
  if (const std::optional<std::string> fault = actions_.checkAgainstRegistration(event))
    throw HostError(kBadParameterErr, *fault);
  Plugin& p = plugin(info->plugin);
  return asStep([&] {
    // The message carries only a handle to the values, so this object has to live until send()
    // returns.
    actions::ScopedValues values(actions_, event);
    HostDoActionMessage message{};
    message.values = values.handle();
    message.showDialog = showDialog ? 1 : 0;
    return send(p, kActionCaller, kDoActionSelector, message.d);
  });
}

// An empty set gives kNoErr. played hears of the failing event before the set stops, but not of
// one whose playEvent() throws, as the exception leaves the loop first.
HostErr Host::playActionSet(const actions::ActionSet& set, bool showDialogs, const EventPlayed& played) {
  return asStep([&] {
    for (size_t i = 0; i < set.events.size(); ++i) {
      const actions::RecordedEvent& event = set.events[i];
      const HostErr result = playEvent(event, showDialogs && event.dialogStatus == kActionDialogOn);
      if (played) played(i, result);
      if (result != kNoErr) return result;
    }
    return HostErr{kNoErr};
  });
}

bool Host::undo() {
  if (!document_.undoStep()) return false;
  frontEnd_.redraw(document_);
  return true;
}

bool Host::redo() {
  if (!document_.redoStep()) return false;
  frontEnd_.redraw(document_);
  return true;
}

}  // namespace tarquel::host
