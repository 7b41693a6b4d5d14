// Action files: any text is read or refused with ActionError; a set that was read and can be
// written reads back from its text as the same set.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/actions/action_error.h"
#include "platform/actions/action_set_file.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace tarquel::actions;
  ActionSet set;
  try {
    set = parseActionSet(tarquel::fuzz::textOf(data, size), "fuzz.json");
  } catch (const ActionError&) {
    return 0;
  }
  std::string text;
  try {
    text = actionSetText(set, "fuzz.json");
  } catch (const ActionError&) {
    return 0;  // a name that is not UTF-8 cannot be written
  }
  try {
    tarquel::fuzz::require(parseActionSet(text, "again.json") == set, "a written set reads back the same");
  } catch (const ActionError&) {
    tarquel::fuzz::broken("a written set reads again");
  }
  return 0;
}
