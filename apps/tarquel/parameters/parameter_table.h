// Parameters as the tool lists them: one row each of key, name, type in words, default and
// the values it takes, in columns.
#pragma once

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "apps/tarquel/catalog/catalog.h"

namespace tarquel::cli {

// Lines of cells written in columns two blanks apart, each column as wide as its widest cell.
class Table {
 public:
  void add(std::vector<std::string> cells) { rows_.push_back(std::move(cells)); }
  void write(std::ostream& out, std::string_view indent, const std::vector<std::string>& cells) const;

 private:
  size_t width(size_t column) const;

  std::vector<std::vector<std::string>> rows_;
};

// The header row of the parameters' columns.
const std::vector<std::string>& parameterHeader();

// The parameter's row: its name marked * when it shares it.
std::vector<std::string> parameterCells(const FilterEntry& filter, const Parameter& parameter);

// The filter's parameters under a header row, indented, in columns of their own, with the
// note on shared names when one is; "(no parameters)" for none.
void writeParameters(std::ostream& out, const FilterEntry& filter);

}  // namespace tarquel::cli
