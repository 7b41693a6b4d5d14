/*
 * Builds the reversed path in a new list, leaving the input untouched.
 */
#include "plugin/filters/reverse_path/reverse_path.h"

KPathList VReversePath::applyToList(const KPathList& in) const {
  KPathList out;
  out.reserve(in.count());
  out.appendReversed(in);
  out.setClosed(in.isClosed());
  return out;
}
