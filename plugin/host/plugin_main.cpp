// The plug-in's one exported entry: every host message arrives here, one at a time, on the
// host's thread, and goes to its handler. No exception leaves this function.
#include "platform/sdk/codes.h"
#include "platform/sdk/messages.h"
#include "plugin/host/filter_message.h"
#include "plugin/host/lifecycle.h"

extern "C" __attribute__((visibility("default"))) HostErr PluginMain(const char* caller, const char* selector,
                                                                     void* message) {
  HostMessageData* data = static_cast<HostMessageData*>(message);
  const SPBasicSuite* basic = data->basic;
  const auto is = [basic](const char* a, const char* b) { return basic->isEqual(a, b) != 0; };

  if (is(caller, kSPAccessCaller)) {
    if (is(selector, kSPAccessUnloadSelector)) return unloadPlugin(basic, data);
    if (is(selector, kSPAccessReloadSelector)) return reloadPlugin(basic, data);
    return kNoErr;
  }
  if (is(caller, kSPInterfaceCaller)) {
    if (is(selector, kSPInterfaceStartupSelector)) return startupPlugin(data);
    if (is(selector, kSPInterfaceShutdownSelector)) return shutdownPlugin(data);
    if (is(selector, kSPInterfaceAboutSelector)) return aboutPlugin(data);
    return kNoErr;
  }
  if (is(caller, kFilterCaller)) return filterMessage(basic, selector, static_cast<HostFilterMessage*>(message));
  if (is(caller, kActionCaller)) {
    if (is(selector, kDoActionSelector)) return doAction(static_cast<HostDoActionMessage*>(message));
    return kNoErr;
  }
  return kNoErr;
}
