// The host suites the plug-in takes at every load, in the order they are acquired and
// released. Every other part of the plug-in reaches the host through these pointers; each is
// null until acquired, and the action manager may stay null when the host lacks it.
#pragma once

#include <cstdint>

#include "platform/sdk/action_manager_suite.h"
#include "platform/sdk/adm_basic_suite.h"
#include "platform/sdk/adm_dialog_suite.h"
#include "platform/sdk/adm_drawer_suite.h"
#include "platform/sdk/adm_entry_suite.h"
#include "platform/sdk/adm_item_suite.h"
#include "platform/sdk/adm_list_suite.h"
#include "platform/sdk/adm_notifier_suite.h"
#include "platform/sdk/art_suite.h"
#include "platform/sdk/block_suite.h"
#include "platform/sdk/document_suite.h"
#include "platform/sdk/document_view_suite.h"
#include "platform/sdk/filter_suite.h"
#include "platform/sdk/matching_art_suite.h"
#include "platform/sdk/md_memory_suite.h"
#include "platform/sdk/menu_suite.h"
#include "platform/sdk/messages.h"
#include "platform/sdk/path_style_suite.h"
#include "platform/sdk/path_suite.h"
#include "platform/sdk/sp_runtime_suite.h"
#include "platform/sdk/undo_suite.h"

struct SuiteTableEntry {
  const char* name;
  int32_t version;
};

enum SuiteSlot : int {
  kSlotADMBasic, kSlotADMDialog, kSlotADMDialogGroup, kSlotADMDrawer, kSlotADMEntry,
  kSlotADMIcon, kSlotADMItem, kSlotADMList, kSlotADMNotifier, kSlotADMTracker,
  kSlotActionManager, kSlotArt, kSlotBlock, kSlotDocument, kSlotDocumentView, kSlotFilter,
  kSlotGroup, kSlotLayer, kSlotMatchingArt, kSlotMdMemory, kSlotMenu, kSlotNotifier,
  kSlotPath, kSlotPathStyle, kSlotPreference, kSlotRandom, kSlotUndo, kSlotSPAccess,
  kSlotSPBlocks, kSlotSPSuites, kSlotSPRuntime,
  kSuiteCount
};

// The 31 suites with their versions, indexed by SuiteSlot.
extern const SuiteTableEntry kSuiteTable[kSuiteCount];
// The acquired suites, indexed by SuiteSlot; null when not acquired.
extern const void* gSuites[kSuiteCount];

template <typename Suite>
const Suite* suiteAt(SuiteSlot slot) {
  return static_cast<const Suite*>(gSuites[slot]);
}

inline const ADMBasicSuite* sADMBasic() { return suiteAt<ADMBasicSuite>(kSlotADMBasic); }
inline const ADMDialogSuite* sADMDialog() { return suiteAt<ADMDialogSuite>(kSlotADMDialog); }
inline const ADMDrawerSuite* sADMDrawer() { return suiteAt<ADMDrawerSuite>(kSlotADMDrawer); }
inline const ADMEntrySuite* sADMEntry() { return suiteAt<ADMEntrySuite>(kSlotADMEntry); }
inline const ADMItemSuite* sADMItem() { return suiteAt<ADMItemSuite>(kSlotADMItem); }
inline const ADMListSuite* sADMList() { return suiteAt<ADMListSuite>(kSlotADMList); }
inline const ADMNotifierSuite* sADMNotifier() { return suiteAt<ADMNotifierSuite>(kSlotADMNotifier); }
inline const AIActionManagerSuite* sActionManager() { return suiteAt<AIActionManagerSuite>(kSlotActionManager); }
inline const AIArtSuite* sArt() { return suiteAt<AIArtSuite>(kSlotArt); }
inline const AIBlockSuite* sBlock() { return suiteAt<AIBlockSuite>(kSlotBlock); }
inline const AIDocumentSuite* sDocument() { return suiteAt<AIDocumentSuite>(kSlotDocument); }
inline const AIDocumentViewSuite* sDocumentView() { return suiteAt<AIDocumentViewSuite>(kSlotDocumentView); }
inline const AIFilterSuite* sFilter() { return suiteAt<AIFilterSuite>(kSlotFilter); }
inline const AIMatchingArtSuite* sMatchingArt() { return suiteAt<AIMatchingArtSuite>(kSlotMatchingArt); }
inline const AIMdMemorySuite* sMdMemory() { return suiteAt<AIMdMemorySuite>(kSlotMdMemory); }
inline const AIMenuSuite* sMenu() { return suiteAt<AIMenuSuite>(kSlotMenu); }
inline const AIPathSuite* sPath() { return suiteAt<AIPathSuite>(kSlotPath); }
inline const AIPathStyleSuite* sPathStyle() { return suiteAt<AIPathStyleSuite>(kSlotPathStyle); }
inline const AIUndoSuite* sUndo() { return suiteAt<AIUndoSuite>(kSlotUndo); }
inline const SPRuntimeSuite* sRuntime() { return suiteAt<SPRuntimeSuite>(kSlotSPRuntime); }

// Acquires every suite in table order through the basic suite. Stops at the first failure
// other than the action manager's and returns its code; the suites acquired before it stay
// acquired. A missing action manager leaves its slot null and is not an error.
HostErr acquireSuites(const SPBasicSuite* basic);
// Releases every acquired suite in table order, nulling each slot; stops at the first
// failure and returns its code, leaving the later suites acquired.
HostErr releaseSuites(const SPBasicSuite* basic);
