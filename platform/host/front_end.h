// FrontEnd: what the host shows to the person using it. The command-line tool prints to a
// stream; the studio shows dialogs; tests collect what was shown.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <string_view>

namespace tarquel::host {

class Document;

class FrontEnd {
 public:
  virtual ~FrontEnd() = default;
  // Returns when the person has seen the text.
  virtual void messageAlert(std::string_view text) = 0;
  virtual void errorAlert(std::string_view text) = 0;
  // The standard about box of a plug-in, with its two lines (either may be empty).
  virtual void aboutBox(std::string_view plugin, std::string_view text1, std::string_view text2) = 0;
  // A status line of a plug-in while it starts (kind as the runtime suite gives it).
  virtual void startupNotice(int32_t kind, std::string_view text) = 0;
  // The document changed and is to be shown as it is now.
  virtual void redraw(const Document& document) = 0;
};

// Writes each alert, about box and start-up notice as one line to a stream (the command-line
// tool gives it std::cerr); redraws show nothing.
class StreamFrontEnd : public FrontEnd {
 public:
  explicit StreamFrontEnd(std::ostream& out) : out_(out) {}
  void messageAlert(std::string_view text) override;
  void errorAlert(std::string_view text) override;
  void aboutBox(std::string_view plugin, std::string_view text1, std::string_view text2) override;
  void startupNotice(int32_t kind, std::string_view text) override;
  void redraw(const Document&) override {}

 private:
  std::ostream& out_;
};

}  // namespace tarquel::host
