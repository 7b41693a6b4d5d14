// A small plug-in for the host tests. It keeps a count of "AI Go" messages in a globals
// record that lives in a host block and travels through the message's globals slot while the
// code is unloaded; a static count of "Reload" messages starts afresh with every load. Each
// "AI Go" shows the message alert "go <globals count> reload <static count>".
#include <cstdio>

#include "platform/sdk/adm_basic_suite.h"
#include "platform/sdk/block_suite.h"
#include "platform/sdk/codes.h"
#include "platform/sdk/filter_suite.h"
#include "platform/sdk/messages.h"
#include "tests/host/host_test_plugin_ids.h"

namespace {

// Counts filter runs in a loadable plug-in whose code may leave memory between messages.
// PluginMain checks the message and passes it on. Reload has to come first, since it fetches the
// suites the others call and takes the record's address from the globals slot; Startup allocates
// that record, Go uses it, and Unload puts the address back into the slot before the statics are
// lost. Shutdown frees the record.
struct Globals {
  int goCount;
  HostFilter filter;
};

const ADMBasicSuite* sBasic = nullptr;
const AIBlockSuite* sBlocks = nullptr;
const AIFilterSuite* sFilters = nullptr;
Globals* sGlobals = nullptr;
int sReloads = 0;

bool same(const SPBasicSuite* basic, const char* a, const char* b) { return basic->isEqual(a, b) != 0; }

// Each suite pointer is stored after its own acquire succeeds, so after a partial failure the null
// ones tell unload what not to release.
HostErr reload(HostMessageData* d) {
  const void* suite = nullptr;
  HostErr r = d->basic->acquireSuite(kADMBasicSuite, kADMBasicSuiteVersion, &suite);
  if (r != kNoErr) return r;
  sBasic = static_cast<const ADMBasicSuite*>(suite);
  r = d->basic->acquireSuite(kAIBlockSuite, kAIBlockSuiteVersion, &suite);
  if (r != kNoErr) return r;
  sBlocks = static_cast<const AIBlockSuite*>(suite);
  r = d->basic->acquireSuite(kAIFilterSuite, kAIFilterSuiteVersion, &suite);
  if (r != kNoErr) return r;
  sFilters = static_cast<const AIFilterSuite*>(suite);
  sGlobals = static_cast<Globals*>(d->globals);
  ++sReloads;
  return kNoErr;
}

HostErr unload(HostMessageData* d) {
  // Written before the releases, so the address reaches the slot even if one of them fails.
  d->globals = sGlobals;
  HostErr r = kNoErr;
  if (sBasic != nullptr) r = d->basic->releaseSuite(kADMBasicSuite, kADMBasicSuiteVersion);
  if (r == kNoErr && sBlocks != nullptr) r = d->basic->releaseSuite(kAIBlockSuite, kAIBlockSuiteVersion);
  if (r == kNoErr && sFilters != nullptr) r = d->basic->releaseSuite(kAIFilterSuite, kAIFilterSuiteVersion);
  return r;
}

HostErr startup(HostMessageData* d) {
  void* block = nullptr;
  HostErr r = sBlocks->allocateBlock(sizeof(Globals), &block);
  if (r != kNoErr) return r;
  sGlobals = static_cast<Globals*>(block);
  char text[64] = {};
  unsigned char category[65] = {};
  r = sBasic->getIndexString(d->self, kTestStringList, kTestCategoryIndex, text, 63);
  if (r != kNoErr) return r;
  // snprintf returns the text's length, which becomes the prefix byte: Testing gives 7. At most 63
  // characters were asked for, so the text and its terminator fit the 64 bytes after the prefix.
  category[0] = static_cast<unsigned char>(std::snprintf(reinterpret_cast<char*>(category + 1), 64, "%s", text));
  // The title literal is split because C is a hex digit, and \x05C would be read as one escape.
  return sFilters->addFilter(d->self, "Host test filter", category,
                             reinterpret_cast<const uint8_t*>("\x05" "Count"), 0, &sGlobals->filter);
}

HostErr shutdown(HostMessageData* d) {
  const HostErr r = sBlocks->disposeBlock(sGlobals);
  // Unload follows and copies this pointer into the slot, so it must not keep the freed address.
  sGlobals = nullptr;
  d->globals = nullptr;
  return r;
}

HostErr go() {
  ++sGlobals->goCount;
  char text[64];
  std::snprintf(text, sizeof text, "go %d reload %d", sGlobals->goCount, sReloads);
  return sBasic->messageAlert(text);
}

}  // namespace

extern "C" __attribute__((visibility("default"))) HostErr PluginMain(const char* caller,
                                                                     const char* selector,
                                                                     void* message) {
  auto* d = static_cast<HostMessageData*>(message);
  if (d == nullptr || d->checkValue != kHostMessageCheckValue) return kBadParameterErr;
  const SPBasicSuite* b = d->basic;
  if (same(b, caller, kSPAccessCaller)) {
    if (same(b, selector, kSPAccessReloadSelector)) return reload(d);
    if (same(b, selector, kSPAccessUnloadSelector)) return unload(d);
  } else if (same(b, caller, kSPInterfaceCaller)) {
    if (same(b, selector, kSPInterfaceStartupSelector)) return startup(d);
    if (same(b, selector, kSPInterfaceShutdownSelector)) return shutdown(d);
  } else if (same(b, caller, kFilterCaller) && same(b, selector, kFilterGoSelector)) {
    return go();
  }
  // Get Parameters ends here too, and the no-error answer is what lets Go follow from the menu.
  return kNoErr;
}
