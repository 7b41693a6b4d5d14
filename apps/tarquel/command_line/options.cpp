/*
 * Sorts a command's words into a help flag, positional arguments and name-value pairs. parse makes
 * one pass from left to right and checks each option against the specs; the lookups afterwards
 * search only the stored pairs, so a misspelt name in a lookup reads as an option not given.
 * commandFirst works on the whole program line instead, and puts --plugins where a command's own
 * parse will meet it.
 */
#include "apps/tarquel/command_line/options.h"

#include <algorithm>

#include "apps/common/errors.h"

namespace tarquel::cli {

namespace {
// The pointer refers into specs and is null when no name matches.
const OptionSpec* findSpec(std::span<const OptionSpec> specs, std::string_view name) {
  const auto it = std::find_if(specs.begin(), specs.end(),
                               [&](const OptionSpec& s) { return s.name == name; });
  return it == specs.end() ? nullptr : &*it;
}
}  // namespace

Arguments Arguments::parse(std::span<const std::string> args, std::span<const OptionSpec> specs) {
  Arguments parsed;
  bool optionsEnded = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& word = args[i];
    // A lone "-" is a positional argument, as are all words after "--".
    if (optionsEnded || word.size() < 2 || word[0] != '-') {
      parsed.positional_.push_back(word);
      continue;
    }
    if (word == "--") {
      optionsEnded = true;
      continue;
    }
    if (word == "-h" || word == "--help") {
      // Help does not end the parsing, so a bad option elsewhere in the words still throws.
      parsed.help_ = true;
      continue;
    }
    std::string name = word;
    std::optional<std::string> inlineValue;
    // Splits at the first '=' only: --set=degree=50 is the option --set with the value degree=50.
    // An empty value after '=' still counts as given, which is why inlineValue is optional and not
    // a plain string.
    if (const size_t eq = word.find('='); word.starts_with("--") && eq != std::string::npos) {
      name = word.substr(0, eq);
      inlineValue = word.substr(eq + 1);
    } else if (const OptionSpec* shortOption = findSpec(specs, word.substr(0, 2));
               !word.starts_with("--") && word.size() > 2 && shortOption != nullptr && shortOption->takesValue) {
      // A short option's value may follow it in the same word, as in "-j4".
      name = word.substr(0, 2);
      inlineValue = word.substr(2);
    }
    const OptionSpec* spec = findSpec(specs, name);
    if (spec == nullptr) throw UsageError("unknown option '" + name + "'");
    // Has to come before the pair is stored below, since has searches the stored pairs.
    if (!spec->repeatable && parsed.has(name)) throw UsageError("option '" + name + "' given twice");
    std::string value;
    if (spec->takesValue) {
      if (inlineValue) {
        value = *inlineValue;
      } else if (i + 1 < args.size()) {
        // Takes the next word whatever it looks like, even one that starts with '-', and steps
        // past it so that the loop does not read it again.
        value = args[++i];
      } else {
        throw UsageError("option '" + name + "' needs a value");
      }
    } else if (inlineValue) {
      throw UsageError("option '" + name + "' takes no value");
    }
    parsed.options_.emplace_back(std::move(name), std::move(value));
  }
  return parsed;
}

bool Arguments::has(std::string_view option) const {
  return std::any_of(options_.begin(), options_.end(), [&](const auto& o) { return o.first == option; });
}

// Gives the first match, so for a repeatable option use values.
std::optional<std::string> Arguments::value(std::string_view option) const {
  for (const auto& [name, value] : options_) {
    if (name == option) return value;
  }
  return std::nullopt;
}

std::vector<std::string> Arguments::values(std::string_view option) const {
  std::vector<std::string> found;
  for (const auto& [name, value] : options_) {
    if (name == option) found.push_back(value);
  }
  return found;
}

// The count of words given is also the index of the first missing name: with ACTIONS.json and
// IN.svg required and one word given, the message is "missing IN.svg". required must not exceed
// the number of names.
void Arguments::expectPositional(std::initializer_list<std::string_view> names, size_t required) const {
  if (positional_.size() < required) throw UsageError("missing " + std::string(names.begin()[positional_.size()]));
  if (positional_.size() > names.size())
    throw UsageError("unexpected argument '" + positional_[names.size()] + "'");
}

// Turns --plugins DIR run straighten a.svg into run --plugins=DIR straighten a.svg. The moved
// options go before the command's own words, so a "--" among those cannot turn them into
// positional arguments.
std::vector<std::string> commandFirst(std::span<const std::string> words) {
  std::vector<std::string> global;
  size_t at = 0;
  for (; at < words.size(); ++at) {
    const std::string& word = words[at];
    if (word.starts_with("--plugins=")) {
      global.push_back(word);
    } else if (word == "--plugins") {
      if (at + 1 == words.size()) throw UsageError("option '--plugins' needs a value");
      global.push_back("--plugins=" + words[++at]);
    } else {
      // The first other word is taken as the command, even when it starts with '-', such as
      // --help.
      break;
    }
  }
  if (at == words.size()) return {};
  std::vector<std::string> ordered{words[at]};
  ordered.insert(ordered.end(), global.begin(), global.end());
  ordered.insert(ordered.end(), words.begin() + static_cast<std::ptrdiff_t>(at) + 1, words.end());
  return ordered;
}

}  // namespace tarquel::cli
