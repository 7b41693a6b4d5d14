/* Error and result codes shared by the host and its plug-ins. Four-character codes are read
   as big-endian 32-bit numbers: 'STOP' is 0x53544F50. */
#ifndef TARQUEL_SDK_CODES_H
#define TARQUEL_SDK_CODES_H

#include "platform/sdk/types.h"

#define HOST_FOURCC(a, b, c, d) \
  ((int32_t)(((uint32_t)(a) << 24) | ((uint32_t)(b) << 16) | ((uint32_t)(c) << 8) | (uint32_t)(d)))

enum {
  kNoErr = 0,
  kCancelErr = HOST_FOURCC('S', 'T', 'O', 'P'),        /* the user cancelled */
  kDialogExceptionErr = HOST_FOURCC('E', 'x', 'T', 'r'), /* a dialog ended by an exception */
  kOutOfMemoryErr = HOST_FOURCC('!', 'M', 'E', 'M'),
  kBadParameterErr = HOST_FOURCC('P', 'A', 'R', 'M'),   /* an argument the host cannot use */
  kSuiteNotFoundErr = HOST_FOURCC('S', '!', 'F', 'D'),  /* no suite of that name and version */
  kNotFoundErr = HOST_FOURCC('!', 'F', 'N', 'D'),       /* a handle or key the host does not know */
  kWrongTypeErr = HOST_FOURCC('T', 'Y', 'P', '!')       /* an object of the wrong kind */
};

#endif
