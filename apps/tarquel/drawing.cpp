#include "apps/tarquel/drawing.h"

#include <istream>
#include <iterator>

#include "apps/tarquel/cli_error.h"
#include "platform/host/host.h"
#include "platform/host/host_error.h"
#include "platform/svg/svg_error.h"

namespace tarquel::cli {

Drawing Drawing::load(const std::filesystem::path& file) {
  try {
    return Drawing(svg::SvgFile::load(file));
  } catch (const svg::SvgError& e) {
    throw InputError(e.what());
  }
}

Drawing Drawing::read(std::istream& in, std::string sourceName) {
  std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  if (in.bad()) throw InputError("cannot read " + sourceName);
  return parse(std::move(text), std::move(sourceName));
}

Drawing Drawing::parse(std::string text, std::string sourceName) {
  try {
    return Drawing(svg::SvgFile::parse(std::move(text), std::move(sourceName)));
  } catch (const svg::SvgError& e) {
    throw InputError(e.what());
  }
}

size_t Drawing::openIn(host::Host& host, const std::vector<std::string>& ids) {
  try {
    // Made selected as a whole rather than selected afterwards: the journal of a new document
    // keeps nothing of a million paths then.
    host::SvgBridge::Imported imported = host::SvgBridge::import(*file_, ids.empty());
    if (!ids.empty()) imported.bridge.selectElements(imported.document, ids);
    size_t selected = 0;
    for (const HostArt path : imported.document.paths()) {
      if (imported.document.art(path).selected) ++selected;
    }
    host.setDocument(std::move(imported.document));
    bridge_.emplace(std::move(imported.bridge));
    return selected;
  } catch (const host::HostError& e) {
    throw InputError(e.what());
  }
}

void Drawing::openShapes(host::Host& host, const std::vector<size_t>& shapes) {
  try {
    host::SvgBridge::Imported imported = host::SvgBridge::import(*file_);
    imported.bridge.selectShapes(imported.document, shapes);
    host.setDocument(std::move(imported.document));
    bridge_.emplace(std::move(imported.bridge));
  } catch (const host::HostError& e) {
    throw InputError(e.what());
  }
}

std::vector<size_t> Drawing::selectedShapes(const host::Document& document) const {
  return bridge_.value().selectedShapes(document);
}

std::string Drawing::shapeName(size_t shape) const {
  const svg::Shape& s = file_->shapes().at(shape);
  if (!s.id.empty()) return "\"" + s.id + "\"";
  return "the unnamed " + std::string(s.tag) + " (shape " + std::to_string(shape + 1) + ")";
}

std::string Drawing::result(const host::Document& document) const {
  const host::SvgChanges changes = bridge_.value().changes(document);
  try {
    return file_->write(changes.edits, changes.added);
  } catch (const svg::SvgError& e) {
    throw InputError(e.what());
  }
}

}  // namespace tarquel::cli
