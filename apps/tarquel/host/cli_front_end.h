// The tool's front end: alerts and about boxes written to a stream (stderr) as the host's
// stream front end writes them, or swallowed while the tool is quiet; start-up notices are
// not shown. Every alert is kept until the tool clears them, so that a run can tell whether
// it showed one.
#pragma once

#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/host/front_end.h"

namespace tarquel::cli {

class CliFrontEnd : public host::FrontEnd {
 public:
  explicit CliFrontEnd(std::ostream& out) : stream_(out) {}

  void messageAlert(std::string_view text) override;
  void errorAlert(std::string_view text) override;
  void aboutBox(std::string_view plugin, std::string_view text1, std::string_view text2) override;
  void startupNotice(int32_t kind, std::string_view text) override;
  void redraw(const host::Document&) override {}

  // The texts of the alerts since the last clearAlerts, shown or swallowed, in order.
  const std::vector<std::string>& alerts() const { return alerts_; }
  void clearAlerts() { alerts_.clear(); }

  bool quiet() const { return quiet_; }
  void setQuiet(bool quiet) { quiet_ = quiet; }

  // While holding, what would be shown is kept back; take hands it over (as it would have
  // been shown) and keeps holding.
  void setHolding(bool holding);
  std::string take();

 private:
  host::StreamFrontEnd& shown() { return holding_ ? heldStream_ : stream_; }

  host::StreamFrontEnd stream_;
  std::ostringstream held_;
  host::StreamFrontEnd heldStream_{held_};
  std::vector<std::string> alerts_;
  bool quiet_ = false;
  bool holding_ = false;
};

// Holds what a front end shows while it lives (CliFrontEnd::setHolding); what is held at the
// end is dropped.
class HoldScope {
 public:
  explicit HoldScope(CliFrontEnd& frontEnd) : frontEnd_(frontEnd) { frontEnd_.setHolding(true); }
  ~HoldScope() { frontEnd_.setHolding(false); }
  HoldScope(const HoldScope&) = delete;
  HoldScope& operator=(const HoldScope&) = delete;

  std::string take() { return frontEnd_.take(); }

 private:
  CliFrontEnd& frontEnd_;
};

// Keeps a front end quiet while it lives, then restores what it was.
class QuietScope {
 public:
  explicit QuietScope(CliFrontEnd& frontEnd) : frontEnd_(frontEnd), was_(frontEnd.quiet()) {
    frontEnd_.setQuiet(true);
  }
  ~QuietScope() { frontEnd_.setQuiet(was_); }
  QuietScope(const QuietScope&) = delete;
  QuietScope& operator=(const QuietScope&) = delete;

 private:
  CliFrontEnd& frontEnd_;
  bool was_;
};

}  // namespace tarquel::cli
