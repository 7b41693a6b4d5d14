/* Finding the art of the document that matches a type and attributes.

   Every operation returns kNoErr or an error code and never throws:
   - kBadParameterErr: a null pointer, a count below 1, an unknown art type or attribute bit;
   - kOutOfMemoryErr: the array of matches could not be allocated. */
#ifndef TARQUEL_SDK_MATCHING_ART_SUITE_H
#define TARQUEL_SDK_MATCHING_ART_SUITE_H

#include "platform/sdk/codes.h"
#include "platform/sdk/types.h"

#ifdef __cplusplus
extern "C" {
#endif

#define kAIMatchingArtSuite "AI Matching Art Suite"
#define kAIMatchingArtSuiteVersion 5

/* Art matches when it is of the type and the attribute bits named by whichAttr
   (kArtSelected, art_suite.h) equal those of attr. */
typedef struct HostMatchingArtSpec {
  int16_t type; /* kArtGroup or kArtPath */
  int32_t whichAttr;
  int32_t attr;
} HostMatchingArtSpec;

typedef struct AIMatchingArtSuite {
  /* Every art of the document that matches at least one of the numSpecs specs, in paint
     order, backmost first: *matches is a handle of the MdMemory suite holding *numMatches
     HostArt values, to be disposed by the caller. With no match, *matches is 0 (disposing 0
     does nothing) and *numMatches is 0. */
  HostErr (*getMatchingArt)(const HostMatchingArtSpec* specs, int16_t numSpecs,
                            HostMemory* matches, int32_t* numMatches);
} AIMatchingArtSuite;

#ifdef __cplusplus
}
static_assert(sizeof(HostMatchingArtSpec) == 12);
#endif

#endif
