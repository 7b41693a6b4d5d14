// The arguments of one command: its options and its positional arguments.
#pragma once

#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tarquel::cli {

// An option a command accepts: "-o" or "--select".
struct OptionSpec {
  std::string_view name;
  bool takesValue;
  bool repeatable;  // may be given more than once; otherwise a second one is a usage error
};

class Arguments {
 public:
  // Splits args (the words after the command's name). A value follows its option as the next
  // word, after '=' for a long option ("--select=a,b"), or right after a short one in the
  // same word ("-j4"); "--" ends the options; "-h" and
  // "--help" are always accepted. Throws UsageError for an option not in specs, a missing
  // value, a value given to an option without one, and a second use of an option that is not
  // repeatable.
  static Arguments parse(std::span<const std::string> args, std::span<const OptionSpec> specs);

  bool help() const { return help_; }
  const std::vector<std::string>& positional() const { return positional_; }
  // Whether the option was given.
  bool has(std::string_view option) const;
  // The value of an option given once; nullopt when it was not given.
  std::optional<std::string> value(std::string_view option) const;
  // Every value of a repeatable option, in the order given.
  std::vector<std::string> values(std::string_view option) const;

  // The positional arguments are named by names, of which the first required ones must be
  // given; throws UsageError naming the first missing one, or the first one too many.
  void expectPositional(std::initializer_list<std::string_view> names, size_t required) const;

 private:
  bool help_ = false;
  std::vector<std::string> positional_;
  std::vector<std::pair<std::string, std::string>> options_;  // name, value ("" for a flag)
};

// The program's words with the options that every command takes, given before the command
// (--plugins DIR or --plugins=DIR), moved to just after the command's name as --plugins=DIR;
// the command's own words follow them. Empty when no command follows those options. Throws
// UsageError for --plugins without a value.
std::vector<std::string> commandFirst(std::span<const std::string> words);

}  // namespace tarquel::cli
