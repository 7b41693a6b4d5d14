// The suites that the kit classes BaseADMDialog and BaseADMItem call, given to the kit by the
// plug-in that compiles it in.
#pragma once

#include "platform/sdk/adm_dialog_suite.h"
#include "platform/sdk/adm_item_suite.h"

struct ADMKitSuites {
  const ADMDialogSuite* dialog = nullptr;
  const ADMItemSuite* item = nullptr;
};

// Gives the kit its suites: call it after the suites are acquired at every load of the
// plug-in, and with {} before they are released. The kit keeps a copy.
void setADMKitSuites(const ADMKitSuites& suites);

// The kit's suites. Throws HostErr kSuiteNotFoundErr while either is null.
const ADMKitSuites& admKitSuites();

// Throws error when it is not kNoErr: the kit's failures are thrown as the host's codes.
void admCheck(HostErr error);
