// VReversePath: "Reverse Path" traces every selected path from its old end back to its old
// start. Every curve keeps its shape; only the direction changes. No parameters, no dialog.
#pragma once

#include "plugin/paths/path_list.h"

class VReversePath {
 public:
  VReversePath() = default;

  // The path drawn the other way, with the closed flag kept: an open path A0 … An−1 becomes
  // An−1 … A0; a closed path keeps A0 first and runs A0, An−1, …, A1. At every anchor the
  // incoming and outgoing handles exchange roles. An empty list gives an empty list.
  KPathList applyToList(const KPathList& in) const;

};
