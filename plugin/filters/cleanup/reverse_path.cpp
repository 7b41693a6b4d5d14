#include "plugin/filters/cleanup/reverse_path.h"

KPathList VReversePath::applyToList(const KPathList& in) const {
  KPathList out;
  out.appendList(in);
  out.setClosed(in.isClosed());
  out.reverse();
  return out;
}
