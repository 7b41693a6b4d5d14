/* The plain data that crosses between the host and its plug-ins.
   Every record keeps a fixed size and layout, whatever the host's pointer size: handles are
   32-bit numbers that the host maps to its own objects. */
#ifndef TARQUEL_SDK_TYPES_H
#define TARQUEL_SDK_TYPES_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef int32_t HostErr;      /* 0 is success; any other value is an error code */
typedef uint8_t HostBool8;    /* a one-byte boolean: 0 false, anything else true */
typedef int32_t HostBool32;   /* a boolean held in a 32-bit field */

/* Opaque handles; 0 is "none". */
typedef uint32_t HostArt;      /* an object of the document: path, group, ... */
typedef uint32_t HostMemory;   /* a block of memory owned by the host's memory suite */
typedef uint32_t HostFilter;   /* a filter registered in the host's filter menu */
typedef uint32_t HostMenuItem; /* an entry of the host's menus */
typedef uint32_t HostPlugin;   /* the host's reference of one loaded plug-in */
typedef uint32_t HostLayer;    /* a layer of the document; 0 names the current layer */

/* A point or vector in document coordinates: points, y growing upwards. */
typedef struct HostPoint {
  float x;
  float y;
} HostPoint;

/* A rectangle in document coordinates; y grows upwards, so top >= bottom. */
typedef struct HostRect {
  float left;
  float top;
  float right;
  float bottom;
} HostRect;

/* One anchor of a path: the anchor, its incoming and outgoing control points, and whether
   it is a corner. The corner slot is written whole, as 0 or 1. */
typedef struct HostPathSegment {
  HostPoint p;
  HostPoint in;
  HostPoint out;
  int32_t corner;
} HostPathSegment;

/* Selection state of one anchor of a path. */
enum {
  kSegmentUnselected = 0,
  kSegmentAnchorSelected = 1,
  kSegmentInSelected = 2,
  kSegmentOutSelected = 3,
  kSegmentHandlesSelected = 4
};

/* Art types. */
enum { kArtUnknown = 0, kArtGroup = 1, kArtPath = 2 };

#ifdef __cplusplus
}
static_assert(sizeof(HostPoint) == 8);
static_assert(sizeof(HostRect) == 16);
static_assert(sizeof(HostPathSegment) == 28);
static_assert(sizeof(HostArt) == 4 && sizeof(HostMemory) == 4);
#endif

#endif
