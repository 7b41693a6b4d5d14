// The suites over the document's art: art, path, matching art and path style.
#include <cstring>
#include <vector>

#include "platform/host/suites_p.h"

namespace tarquel::host::suites {
namespace {

// Fetched from the host on each call, so the suites keep no document of their own.
Document& document() { return host().document(); }

int16_t artType(ArtKind kind) { return kind == ArtKind::group ? kArtGroup : kArtPath; }

// --- AI Art Suite

HostErr getArtType(HostArt art, int16_t* type) {
  // The right side of an assignment is evaluated first, so the art is looked up before the pointer
  // is checked, and nothing is written unless both succeed. The other getters of this form work
  // alike.
  return guarded([&] { required(type, "type") = artType(document().art(art).kind); });
}

HostErr getArtBounds(HostArt art, HostRect* bounds) {
  return guarded([&] { required(bounds, "bounds") = document().bounds(art); });
}

HostErr getFirstArtOfLayer(HostLayer layer, HostArt* art) {
  return guarded([&] { required(art, "art") = document().firstArtOfLayer(layer); });
}

HostErr newArt(int16_t type, int16_t paintOrder, HostArt prep, HostArt* made) {
  return guarded([&] {
    // Checked before newPath runs, so that a null pointer cannot leave a new path in the document
    // whose handle nobody received.
    required(made, "new art");
    if (type != kArtPath) throw HostError(kBadParameterErr, "new art can only be a path");
    if (paintOrder != kPlaceInsideOnTop)
      throw HostError(kBadParameterErr, "new art can only be placed inside a group, on top");
    *made = document().newPath(prep, true);
  });
}

HostErr setArtUserAttr(HostArt art, int32_t whichAttr, int32_t attr) {
  return guarded([&] {
    // Any bit besides kArtSelected is refused before the art is touched.
    if ((whichAttr & ~kArtSelected) != 0)
      throw HostError(kBadParameterErr, "unknown art attribute");
    // The result is dropped: the lookup is there for its check, even when whichAttr is 0 and
    // nothing changes.
    document().art(art);
    // whichAttr chooses what to change and attr gives the new state; attr alone has no effect.
    if ((whichAttr & kArtSelected) != 0) document().setSelected(art, (attr & kArtSelected) != 0);
  });
}

const AIArtSuite kArtSuite = {getArtType, getArtBounds, getFirstArtOfLayer, newArt,
                              setArtUserAttr};

// --- AI Path Suite

const Art& path(HostArt art) {
  const Art& found = document().art(art);
  if (found.kind != ArtKind::path)
    throw HostError(kWrongTypeErr, "art " + std::to_string(art) + " is not a path");
  return found;
}

// Checks that anchors first .. first + count - 1 exist and that the array is given.
void checkRange(const Art& found, int16_t first, int16_t count, const void* segments) {
  // The sum is formed as int, so two large 16-bit numbers do not wrap. With 4 anchors, first 2 and
  // count 2 pass, count 3 fails, and first 4 with count 0 is allowed.
  if (first < 0 || count < 0 || static_cast<size_t>(first + count) > found.segments.size())
    throw HostError(kBadParameterErr, "anchors beyond the path's count");
  if (count > 0 && segments == nullptr) throw HostError(kBadParameterErr, "segments is null");
}

HostErr getPathSegmentCount(HostArt art, int16_t* count) {
  return guarded(
      [&] { required(count, "count") = static_cast<int16_t>(path(art).segments.size()); });
}

HostErr setPathSegmentCount(HostArt art, int16_t count) {
  return guarded([&] { document().setSegmentCount(art, count); });
}

HostErr getPathSegments(HostArt art, int16_t first, int16_t count, HostPathSegment* segments) {
  return guarded([&] {
    const Art& found = path(art);
    checkRange(found, first, count, segments);
    // With a count of 0, first may equal the number of anchors, and segments[first] would then lie
    // outside the vector.
    if (count > 0) std::memcpy(segments, &found.segments[first], count * sizeof(HostPathSegment));
  });
}

HostErr setPathSegments(HostArt art, int16_t first, int16_t count,
                        const HostPathSegment* segments) {
  return guarded([&] {
    checkRange(path(art), first, count, segments);
    // An empty range is checked but leaves the document alone.
    if (count > 0) document().setSegments(art, first, {segments, static_cast<size_t>(count)});
  });
}

HostErr getPathClosed(HostArt art, HostBool32* closed) {
  return guarded([&] { required(closed, "closed") = path(art).closed ? 1 : 0; });
}

HostErr setPathClosed(HostArt art, HostBool32 closed) {
  return guarded([&] { document().setClosed(art, closed != 0); });
}

HostErr getPathSegmentSelected(HostArt art, int16_t index, int16_t* state) {
  return guarded([&] {
    const Art& found = path(art);
    required(state, "state");
    // Measured against states, the vector read below, and not against segments.
    if (index < 0 || static_cast<size_t>(index) >= found.states.size())
      throw HostError(kBadParameterErr, "anchor beyond the path's count");
    *state = found.states[index];
  });
}

HostErr setPathSegmentSelected(HostArt art, int16_t index, int16_t state) {
  return guarded([&] { document().setSegmentState(art, index, state); });
}

// The entries are matched by position, so their order must follow the members of AIPathSuite.
const AIPathSuite kPathSuite = {getPathSegmentCount, setPathSegmentCount, getPathSegments,
                                setPathSegments,     getPathClosed,       setPathClosed,
                                getPathSegmentSelected, setPathSegmentSelected};

// --- AI Matching Art Suite

bool matchesSpec(const Art& art, const HostMatchingArtSpec& spec) {
  const int32_t attrs = art.selected ? kArtSelected : 0;
  // Only the bits named in whichAttr count. With whichAttr 0 both sides are 0 and the type alone
  // decides; with kArtSelected and attr 0, unselected art matches.
  return artType(art.kind) == spec.type && (attrs & spec.whichAttr) == (spec.attr & spec.whichAttr);
}

HostErr getMatchingArt(const HostMatchingArtSpec* specs, int16_t numSpecs, HostMemory* matches,
                       int32_t* numMatches) {
  return guarded([&] {
    required(specs, "specs");
    required(matches, "matches");
    required(numMatches, "match count");
    if (numSpecs < 1) throw HostError(kBadParameterErr, "no matching spec");
    // All specs are checked before the search, so a bad one fails the call even if an earlier one
    // would match.
    for (int16_t i = 0; i < numSpecs; ++i) {
      if (specs[i].type != kArtGroup && specs[i].type != kArtPath)
        throw HostError(kBadParameterErr, "unknown art type in a matching spec");
      if ((specs[i].whichAttr & ~kArtSelected) != 0)
        throw HostError(kBadParameterErr, "unknown art attribute in a matching spec");
    }
    Document& doc = document();
    std::vector<HostArt> found;
    for (HostArt id : doc.allArt()) {
      const Art& art = doc.art(id);
      for (int16_t i = 0; i < numSpecs; ++i) {
        if (matchesSpec(art, specs[i])) {
          found.push_back(id);
          // Art that fits several specs is listed once.
          break;
        }
      }
    }
    // No match is a success with handle 0 and count 0; no memory is created for it.
    HostMemory handle = 0;
    if (!found.empty()) {
      // The matches are copied into host memory because the vector ends with this call. The caller
      // receives the handle, which is not released here. Both results are written last, so a
      // failure before that leaves them unchanged.
      handle = host().handles().create(found.size() * sizeof(HostArt));
      std::memcpy(host().handles().bytes(handle).data(), found.data(),
                  found.size() * sizeof(HostArt));
    }
    *matches = handle;
    *numMatches = static_cast<int32_t>(found.size());
  });
}

const AIMatchingArtSuite kMatchingArtSuite = {getMatchingArt};

// --- AI Path Style Suite

HostErr getCurrentPathStyle(HostPathStyle* style) {
  return guarded([&] { required(style, "style") = toHostStyle(document().currentStyle()); });
}

HostErr setPathStyle(HostArt art, const HostPathStyle* style) {
  return guarded([&] {
    // Called for its check alone: a group is refused before the style is read.
    path(art);
    document().setStyle(art, fromHostStyle(required(style, "style")));
  });
}

const AIPathStyleSuite kPathStyleSuite = {getCurrentPathStyle, setPathStyle};

}  // namespace

// The tables are constants that live as long as the program, so the pointers stay valid and need
// no release.
const AIArtSuite* artSuite() { return &kArtSuite; }
const AIPathSuite* pathSuite() { return &kPathSuite; }
const AIMatchingArtSuite* matchingArtSuite() { return &kMatchingArtSuite; }
const AIPathStyleSuite* pathStyleSuite() { return &kPathStyleSuite; }

}  // namespace tarquel::host::suites
