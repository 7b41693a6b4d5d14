/* The geometry of path art: its anchors (HostPathSegment), its closed flag and the selection
   state of each anchor. Anchor indices and counts are 16-bit: a path holds at most
   kMaxPathSegments anchors.

   Every operation returns kNoErr or an error code and never throws:
   - kNotFoundErr: an art the document does not hold (0 included);
   - kWrongTypeErr: an art that is not a path;
   - kBadParameterErr: a null pointer, a negative count, a range of anchors beyond the path's
     count, a count above kMaxPathSegments, a selection state outside 0 to 4, a coordinate
     that is not a finite number. */
#ifndef TARQUEL_SDK_PATH_SUITE_H
#define TARQUEL_SDK_PATH_SUITE_H

#include "platform/sdk/codes.h"
#include "platform/sdk/types.h"

#ifdef __cplusplus
extern "C" {
#endif

#define kAIPathSuite "AI Path Suite"
#define kAIPathSuiteVersion 7

#define kMaxPathSegments 32767

typedef struct AIPathSuite {
  HostErr (*getPathSegmentCount)(HostArt art, int16_t* count);
  /* The path now has count anchors: anchors beyond it are dropped, new ones are added at the
     end as zeros. When the count changes, every anchor of a selected path becomes
     kSegmentAnchorSelected and every anchor of an unselected one kSegmentUnselected. */
  HostErr (*setPathSegmentCount)(HostArt art, int16_t count);
  /* Anchors first .. first + count - 1 into segments[0 .. count - 1]. */
  HostErr (*getPathSegments)(HostArt art, int16_t first, int16_t count, HostPathSegment* segments);
  /* Replaces anchors first .. first + count - 1; the corner slot is stored as 0 or 1. */
  HostErr (*setPathSegments)(HostArt art, int16_t first, int16_t count,
                             const HostPathSegment* segments);
  /* *closed is 0 or 1. */
  HostErr (*getPathClosed)(HostArt art, HostBool32* closed);
  HostErr (*setPathClosed)(HostArt art, HostBool32 closed);
  /* *state is one of kSegmentUnselected .. kSegmentHandlesSelected. */
  HostErr (*getPathSegmentSelected)(HostArt art, int16_t index, int16_t* state);
  /* A state other than kSegmentUnselected also selects the path; when the last selected
     anchor of a path is unselected, the path is no longer selected. */
  HostErr (*setPathSegmentSelected)(HostArt art, int16_t index, int16_t state);
} AIPathSuite;

#ifdef __cplusplus
}
#endif

#endif
