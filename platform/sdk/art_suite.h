/* Art objects of the document: their type and bounds, new path art, and the selected
   attribute.

   Every operation returns kNoErr or an error code and never throws:
   - kNotFoundErr: an art or layer the document does not hold (0 included);
   - kBadParameterErr: a null out-pointer, or a type, paint order or attribute this host does
     not offer;
   - kWrongTypeErr: an art of the wrong kind (new art placed inside something not a group). */
#ifndef TARQUEL_SDK_ART_SUITE_H
#define TARQUEL_SDK_ART_SUITE_H

#include "platform/sdk/codes.h"
#include "platform/sdk/types.h"

#ifdef __cplusplus
extern "C" {
#endif

#define kAIArtSuite "AI Art Suite"
#define kAIArtSuiteVersion 13

/* Where new art goes relative to the art it is placed by. */
enum {
  kPlaceInsideOnTop = 3 /* inside the group, above everything it already holds */
};

/* Art attributes, as bits of a mask. */
enum {
  kArtSelected = 1 /* the object is selected */
};

typedef struct AIArtSuite {
  /* *type is kArtGroup or kArtPath. */
  HostErr (*getArtType)(HostArt art, int16_t* type);
  /* The smallest rectangle holding the art's curves (for a group, those of all its members),
     y up: top >= bottom. An art with no anchors at all gives the rectangle 0, 0, 0, 0. */
  HostErr (*getArtBounds)(HostArt art, HostRect* bounds);
  /* The top-level group of the layer; layer 0 is the current layer. */
  HostErr (*getFirstArtOfLayer)(HostLayer layer, HostArt* art);
  /* A new empty path (type kArtPath) placed by paintOrder (kPlaceInsideOnTop) relative to the
     group prep. The new path is selected, with the document's current path style. */
  HostErr (*newArt)(int16_t type, int16_t paintOrder, HostArt prep, HostArt* newArt);
  /* Sets the attributes named in the mask whichAttr (kArtSelected) to their bits in attr.
     Setting kArtSelected selects every anchor of a path (state kSegmentAnchorSelected),
     clearing it deselects every anchor; for a group it applies to every member. */
  HostErr (*setArtUserAttr)(HostArt art, int32_t whichAttr, int32_t attr);
} AIArtSuite;

#ifdef __cplusplus
}
#endif

#endif
