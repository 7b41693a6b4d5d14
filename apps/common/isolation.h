// Runs that leave the shapes they fail on as they were, and do the others. A filter that fails
// on a path writes the selected paths before it and stops there, as a run of one path after
// the other does; the host's journal tells which it wrote, so the shape of the first selected
// path after them that it did not write is where the run stopped. That shape is played on
// alone: when it fails alone too, it is left as it was, the run is taken back and made again
// on the shapes that are left, until a run succeeds. Each shape left costs one run of it alone
// and one of the rest, and the plug-in gives the paths it computed already without computing
// them again.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "apps/common/drawing.h"
#include "apps/common/play_outcome.h"
#include "platform/host/host.h"

namespace tarquel::cli {

// A shape left as it was, and why: the texts of the alerts of its run alone.
struct LeftShape {
  size_t shape;
  std::string why;
  bool written = true;  // a shape that came back unchanged: the filter wrote its paths again
};

struct IsolatedRun {
  PlayOutcome first;            // the run as asked, on the whole selection
  bool succeeded = false;       // a run succeeded: the document holds its result
  std::vector<size_t> shapes;   // the shapes selected, in the file's order; learnt when it failed
  std::vector<LeftShape> left;  // the shapes left as they were, in the file's order
};

// Plays play on the selection of the document the drawing was last opened into; when it
// fails on a selection of several shapes, isolates the shapes that fail as above, playing
// again (the same run once more, on the selection as it is then) for every run after the
// first. On success the document holds the last run's result, the paths of the shapes left
// selected as they were. A run that failed on every shape (left holds them all), or on no one
// shape alone (the failure was the run's), leaves the document and its selection as they
// were, succeeded false. Each run is one step of the host's history; those taken back are
// forgotten.
IsolatedRun runIsolated(host::Host& host, const Drawing& drawing, const std::function<PlayOutcome()>& play,
                        const std::function<PlayOutcome()>& again);

// The shapes left, as a sentence says them after the filter's name: 'left "long" as it was:
// WHY', or for shapes that did not fail (failed false) 'left "dot" unchanged: WHY'; several
// shapes of one reason together (ten at most by name), each reason after its shapes.
std::string leftText(const Drawing& drawing, const std::vector<LeftShape>& left, bool failed = true);

}  // namespace tarquel::cli
