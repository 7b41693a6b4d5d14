// The C suites the host offers, each a static record of functions over Host::current().
// Private to the host library.
#pragma once

#include <new>

#include "platform/host/host.h"
#include "platform/host/host_error.h"
#include "platform/sdk/adm_basic_suite.h"
#include "platform/sdk/art_suite.h"
#include "platform/sdk/block_suite.h"
#include "platform/sdk/document_suite.h"
#include "platform/sdk/document_view_suite.h"
#include "platform/sdk/filter_suite.h"
#include "platform/sdk/group_suite.h"
#include "platform/sdk/layer_suite.h"
#include "platform/sdk/matching_art_suite.h"
#include "platform/sdk/md_memory_suite.h"
#include "platform/sdk/menu_suite.h"
#include "platform/sdk/notifier_suite.h"
#include "platform/sdk/path_style_suite.h"
#include "platform/sdk/path_suite.h"
#include "platform/sdk/preference_suite.h"
#include "platform/sdk/random_suite.h"
#include "platform/sdk/sp_access_suite.h"
#include "platform/sdk/sp_blocks_suite.h"
#include "platform/sdk/sp_runtime_suite.h"
#include "platform/sdk/sp_suites_suite.h"
#include "platform/sdk/undo_suite.h"

namespace tarquel::host::suites {

// The living host; throws HostError(kBadParameterErr) when there is none.
Host& host();

// Runs f and turns what it throws into the code handed back across the boundary: a
// HostError's own code, kOutOfMemoryErr when memory ran out, kBadParameterErr otherwise.
template <typename F>
HostErr guarded(F&& f) noexcept {
  try {
    f();
    return kNoErr;
  } catch (const HostError& e) {
    return e.code();
  } catch (const std::bad_alloc&) {
    return kOutOfMemoryErr;
  } catch (...) {
    return kBadParameterErr;
  }
}

// Throws HostError(kBadParameterErr) when p is null.
template <typename T>
T& required(T* p, const char* what) {
  if (p == nullptr) throw HostError(kBadParameterErr, std::string(what) + " is null");
  return *p;
}

const AIArtSuite* artSuite();
const AIPathSuite* pathSuite();
const AIMatchingArtSuite* matchingArtSuite();
const AIPathStyleSuite* pathStyleSuite();
const AIMdMemorySuite* mdMemorySuite();
const AIBlockSuite* blockSuite();
const AIFilterSuite* filterSuite();
const AIMenuSuite* menuSuite();
const ADMBasicSuite* admBasicSuite();
const AIDocumentSuite* documentSuite();
const AIDocumentViewSuite* documentViewSuite();
const AIUndoSuite* undoSuite();
const SPRuntimeSuite* runtimeSuite();
const SPBasicSuite* basicSuite();

// The suites a plug-in takes but never calls: records with one reserved field.
const AIGroupSuite* groupSuite();
const AILayerSuite* layerSuite();
const AINotifierSuite* notifierSuite();
const AIPreferenceSuite* preferenceSuite();
const AIRandomSuite* randomSuite();
const SPAccessSuite* accessSuite();
const SPBlocksSuite* blocksSuite();
const SPSuitesSuite* suitesSuite();

}  // namespace tarquel::host::suites
