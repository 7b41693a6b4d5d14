/*
 * Reverses a copy, so the input path stays as it was.
 */
#include "plugin/filters/cleanup/reverse_path.h"

KPathList VReversePath::applyToList(const KPathList& in) const {
  KPathList out;
  out.reserve(in.count());
  out.appendList(in);
  out.setClosed(in.isClosed());
  out.reverse();
  return out;
}
