/* How path art is painted: its fill and stroke.

   Every operation returns kNoErr or an error code and never throws:
   - kNotFoundErr: an art the document does not hold;
   - kWrongTypeErr: an art that is not a path;
   - kBadParameterErr: a null pointer, a colour kind other than kColorRGB, a component outside
     0 to kColorFull, a stroke width that is negative or not a finite number. */
#ifndef TARQUEL_SDK_PATH_STYLE_SUITE_H
#define TARQUEL_SDK_PATH_STYLE_SUITE_H

#include "platform/sdk/codes.h"
#include "platform/sdk/types.h"

#ifdef __cplusplus
extern "C" {
#endif

#define kAIPathStyleSuite "AI Path Style Suite"
#define kAIPathStyleSuiteVersion 9

enum { kColorRGB = 1 };

#define kColorFull 65536 /* a colour component at its full strength */

typedef struct HostColor {
  int32_t kind; /* kColorRGB */
  int32_t red;  /* 0 to kColorFull */
  int32_t green;
  int32_t blue;
} HostColor;

typedef struct HostPathStyle {
  HostBool32 fillPaint; /* non-zero: the inside is filled with fill */
  HostColor fill;
  HostBool32 strokePaint; /* non-zero: the outline is drawn with stroke */
  HostColor stroke;
  float strokeWidth; /* in points */
} HostPathStyle;

typedef struct AIPathStyleSuite {
  /* The style that new art gets: the document's current path style. */
  HostErr (*getCurrentPathStyle)(HostPathStyle* style);
  HostErr (*setPathStyle)(HostArt art, const HostPathStyle* style);
} AIPathStyleSuite;

#ifdef __cplusplus
}
static_assert(sizeof(HostColor) == 16);
static_assert(sizeof(HostPathStyle) == 44);
#endif

#endif
