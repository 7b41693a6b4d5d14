// Between user-space chains of cubics and anchor records in document coordinates.
#pragma once

#include <string>
#include <vector>

#include "platform/svg/affine.h"
#include "platform/svg/path_data.h"
#include "platform/svg/svg_file.h"

namespace tarquel::svg {

// The anchors of each subpath of path mapped by toDocument, as Subpath describes them, held
// in the pool's blocks. A closed subpath of two or more cubics that ends on its start holds
// that anchor once; a closed single cubic (a loop) keeps both ends. Throws
// SvgError("coordinate out of range") when a mapped coordinate is not finite or beyond the
// range of a float.
std::vector<Subpath> toDocument(const UserPath& path, const Affine& toDocument, SegmentPool& pool);

// Path data for the subpaths mapped by toUser: "M x,y", then "L x,y" for a segment whose
// handles are both retracted and "C x1,y1 x2,y2 x,y" otherwise, then for a closed subpath the
// closing segment (a curve when it has handles) and "Z"; subpaths separated by a space. A
// subpath with no anchor is skipped. Numbers are the shortest that read back as the same
// float. Throws SvgError("coordinate is not a finite number") for a NaN or infinite input and
// SvgError("coordinate out of range") when a mapped value does not fit a float.
std::string formatPathData(const std::vector<Subpath>& subpaths, const Affine& toUser);

}  // namespace tarquel::svg
