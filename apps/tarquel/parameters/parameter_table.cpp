/*
 * Lays out a filter's parameters as text columns in two passes. Every row is first added to a
 * Table, which only measures with it; then the same cells are handed to write, since the widths
 * are known only once the last row is in.
 */
#include "apps/tarquel/parameters/parameter_table.h"

#include <algorithm>

#include "apps/tarquel/parameters/parameter_text.h"

namespace tarquel::cli {

void Table::write(std::ostream& out, std::string_view indent, const std::vector<std::string>& cells) const {
  out << indent;
  // The last cell is not padded, so that no line ends in blanks.
  for (size_t i = 0; i < cells.size(); ++i) {
    out << cells[i];
    // Pads to the column's width plus two blanks: a 3-byte cell in a column 9 wide gets 9 - 3 + 2
    // = 8. The row must have been added before, because the unsigned difference would wrap for a
    // cell wider than its column.
    if (i + 1 < cells.size()) out << std::string(width(i) - cells[i].size() + 2, ' ');
  }
  out << '\n';
}

size_t Table::width(size_t column) const {
  size_t w = 0;
  for (const auto& row : rows_) {
    if (column < row.size()) w = std::max(w, row[column].size());
  }
  return w;
}

const std::vector<std::string>& parameterHeader() {
  static const std::vector<std::string> header{"KEY", "PARAMETER", "TYPE", "DEFAULT", "VALUES"};
  return header;
}

std::vector<std::string> parameterCells(const FilterEntry& filter, const Parameter& parameter) {
  // The order follows parameterHeader, and the * is part of the cell so that the column's width
  // allows for it.
  return {parameter.keyText, parameter.name + (sharesName(filter, parameter) ? "*" : ""), typeWords(parameter),
          parameter.defaultValue ? valueText(parameter, *parameter.defaultValue) : "-", valuesText(parameter)};
}

void writeParameters(std::ostream& out, const FilterEntry& filter) {
  if (filter.parameters.empty()) {
    out << "    (no parameters)\n";
    return;
  }
  Table table;
  table.add(parameterHeader());
  for (const Parameter& p : filter.parameters) table.add(parameterCells(filter, p));
  table.write(out, "    ", parameterHeader());
  bool shared = false;
  for (const Parameter& p : filter.parameters) {
    table.write(out, "    ", parameterCells(filter, p));
    shared = shared || sharesName(filter, p);
  }
  if (shared) out << "    * a name two parameters share: --set takes their keys\n";
}

}  // namespace tarquel::cli
