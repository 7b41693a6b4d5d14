// Path objects of the host document: reading one into a path list with its selection,
// writing a list back, and the two document queries the filters need. Every host error is
// thrown as its code (KError).
#pragma once

#include "platform/sdk/types.h"
#include "plugin/paths/karray.h"
#include "plugin/paths/path_list.h"
#include "plugin/paths/path_selection.h"

// The Beziers of a path object, in anchor order; empty and open for fewer than two anchors.
// Point-sized Beziers are dropped.
KPathList readPathList(HostArt art);
// The selection state of every anchor of a path object.
KPathSelectedList readPathSelection(HostArt art);
// A result made ready for its path object: its anchors, with corner flags where the joins
// are not smooth, and its closed flag. No anchors for a list of fewer than two, which is not
// written.
struct KPathToWrite {
  KArray<HostPathSegment> anchors;
  bool closed = false;
};
// What mergeForWriting makes of the list, as the anchors of a path object. Calls no host
// suite, so it may run on a worker. Throws as mergeForWriting does.
KPathToWrite prepareForWriting(KPathList& list);
// Replaces the geometry and closed flag of the path object by the anchors. False, with the
// object untouched, when there are none.
bool writePrepared(const KPathToWrite& path, HostArt art);
// Replaces the geometry and closed flag of the path object by the list, after merging
// straight runs of the list in place and setting corner flags where the joins are not smooth.
// False, with the object untouched, when the list has fewer than two anchors. A list of more
// than 8191 anchors is not written either: the object stays as it was and the error code
// kPathTooLongCode is thrown, so that the user learns why.
bool writeToArt(KPathList& list, HostArt art);
// What writeToArt does before writing: merges straight runs of the list in place and returns
// the number of anchors of the path it makes (0 for an empty list). Throws kPathTooLongCode
// for more than 8191, before merging when the count of Beziers already tells.
int32_t mergeForWriting(KPathList& list);

struct KSelectionBounds {
  float left, right, bottom, top;
};
// The union of the bounds of every selected path object. False when none is selected or the
// union is a point (both extents below 0.00001); the bounds are set when one was found.
bool selectionBounds(KSelectionBounds& bounds);
// A new empty path object on top of the current layer's group. Throws 1010 when the layer's
// first art is not a group.
HostArt newPathArt();
// Clears the selected attribute of a path object.
void deselectArt(HostArt art);
// Appends every selected path object of the document, in the host's order.
void collectSelectedPaths(KArray<HostArt>& selection);
// The raw anchors of a path object, in order, and its closed flag (for shapes built from a
// path the user drew).
KArray<HostPathSegment> readSegments(HostArt art, bool& closed);
// The bounds of an object, y up (top >= bottom).
HostRect artBounds(HostArt art);
// Throws kBadParameterCode unless art names a path object of the current document: a handle
// kept in a parameter record may have outlived its path or come from another document.
void checkDocumentPath(HostArt art);
