/*
 * Runs filters, plays action sets and inspects dialogs on drawings handed over as bytes, all
 * through one long-lived session. The methods that take a drawing write it to a temporary file in
 * the work folder, let the command-line tool's own job code read that file, and gather the result
 * from string streams. Everything the tool says goes into the shared said_, which each public
 * method empties as it starts and turns into warnings or an error text as it ends. Dialogs are
 * answered by a script or by a scripted user, and the latter looks at the dialog just before
 * pressing Escape. The changed ids in an outcome come from comparing the drawing's text before and
 * after.
 */
#include "apps/web/web_host.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <optional>
#include <system_error>

#include "apps/common/drawing.h"
#include "apps/common/errors.h"
#include "apps/common/play_outcome.h"
#include "apps/studio/state_json.h"
#include "apps/tarquel/catalog/catalog.h"
#include "apps/tarquel/catalog/names.h"
#include "apps/tarquel/catalog/scratch_documents.h"
#include "apps/tarquel/commands/action_fault.h"
#include "apps/tarquel/dialogs/dialog_road.h"
#include "apps/tarquel/dialogs/dialog_script.h"
#include "apps/tarquel/jobs/job.h"
#include "apps/tarquel/parameters/parameter_table.h"
#include "apps/tarquel/parameters/parameter_value.h"
#include "apps/tarquel/parameters/settings.h"
#include "platform/actions/action_error.h"
#include "platform/actions/action_set_file.h"
#include "platform/dialogs/scripted_driver.h"
#include "platform/host/document.h"
#include "platform/svg/entities.h"
#include "platform/svg/gzip.h"
#include "platform/svg/svg_error.h"
#include "platform/svg/tag_scanner.h"

namespace tarquel::web {

namespace {
using nlohmann::json;

// What the tool wrote on standard error, a line each, without the "tarquel: " (and
// "tarquel: warning: ") that starts its own lines; the stream is emptied.
std::vector<std::string> takeLines(std::ostringstream& said) {
  const std::string text = said.str();
  // str({}) empties the buffer but leaves the state flags alone, so clear() is needed too for
  // later writes to go through after a failed one.
  said.str({});
  said.clear();
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    // The last line may lack its newline; it then runs to the end of the text, and start = end + 1
    // goes past the size, which ends the loop.
    if (end == std::string::npos) end = text.size();
    std::string_view line(text.data() + start, end - start);
    // The longer prefix must be tried first: "tarquel: " does not match "tarquel: warning: x" in
    // full, and trying it first would leave "warning: x".
    for (const std::string_view prefix : {"tarquel: warning: ", "tarquel: "}) {
      if (line.starts_with(prefix)) {
        line.remove_prefix(prefix.size());
        break;
      }
    }
    lines.emplace_back(line);
    start = end + 1;
  }
  return lines;
}

// The newline goes in only once text holds something, so no separator leads or trails the result,
// and an empty list gives an empty string.
std::string joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += (text.empty() ? "" : "\n") + line;
  return text;
}

// A recorded value as JSON: a real as its shortest decimal, so that 0.7f is 0.7.
json valueJson(const actions::Value& value) {
  switch (value.type()) {
    case actions::ValueType::Long: return std::get<int32_t>(value.number);
    // Converting the float straight to JSON would widen it to a double and print digits such as
    // 0.699999988; parsing the formatted text keeps the short form.
    case actions::ValueType::Real: return json::parse(cli::formatValue(value));
    case actions::ValueType::Bool: return std::get<bool>(value.number);
  }
  return nullptr;
}

// A bound of a range, in the parameter's own type.
json boundJson(const cli::Parameter& parameter, double bound) {
  // The range holds its bounds as doubles, whatever the parameter's type. An integer bound of 5.0
  // becomes 5; the others pass through float, so that they print as a value of the parameter
  // would.
  if (parameter.type == actions::ValueType::Long) return static_cast<int32_t>(bound);
  return valueJson(actions::Value::real(static_cast<float>(bound)));
}

const char* typeName(const cli::Parameter& parameter) {
  // Choices are tested before the value type, because a parameter with choices still has a type of
  // its own underneath, which would otherwise be reported.
  if (!parameter.choices.empty()) return "choice";
  switch (parameter.type) {
    case actions::ValueType::Long: return "integer";
    case actions::ValueType::Real: return "number";
    case actions::ValueType::Bool: return "boolean";
  }
  return "";
}

std::string trimmed(std::string text) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

// A drawing is written for its run under its own name in the work folder: a plain file name.
void checkName(const std::string& name) {
  // The length 3 is given because the list ends in a NUL character, which a plain C string would
  // drop. Both kinds of slash are refused on every platform, and so are "." and "..", which name
  // folders.
  if (name.empty() || name == "." || name == ".." || name.find_first_of(std::string("/\\\0", 3)) != std::string::npos)
    throw cli::UsageError("the drawing's name \"" + name + "\" is not a file name (one without a folder)");
}

// The value of a start tag's id attribute as an XML reader gives it: white space as spaces,
// references replaced; empty when it has none.
std::string idOf(std::string_view text, const svg::StartTag& tag, svg::ReferenceExpander& expander) {
  for (const svg::AttributeSpan& a : tag.attributes) {
    if (a.name(text) != "id") continue;
    std::string raw(text.substr(a.valueBegin, a.valueEnd - a.valueBegin));
    // White space is replaced before the references are expanded, so a literal newline becomes a
    // space while one written as &#10; stays a newline, as XML attribute normalization has it.
    for (char& c : raw) {
      if (c == '\t' || c == '\n' || c == '\r') c = ' ';
    }
    return expander.expand(raw);
  }
  return {};
}

// The ids of the elements that the run wrote back, in the drawing's order, found by comparing
// the texts: writing back splices the file, so an element written back has a new start tag
// (its d, perhaps its name, editor metadata dropped) and, when renamed, a new end tag, the
// paths a filter adds come at the end of the root element, and every other byte stays.
std::vector<std::string> changedIds(const std::string& packedBefore, const std::string& packedAfter) {
  // Identical bytes need no unpacking or scanning.
  if (packedBefore == packedAfter) return {};
  try {
    // The input alone decides for both texts, since the drawing is written back packed exactly
    // when it came in packed.
    const bool packed = svg::isGzip(packedBefore);
    const std::string before = packed ? svg::gunzip(packedBefore) : packedBefore;
    const std::string after = packed ? svg::gunzip(packedAfter) : packedAfter;
    const svg::Entities entities = svg::declaredEntities(before, "");
    svg::ReferenceExpander expander(entities, before.size());
    std::vector<std::string> ids;
    size_t i = 0, j = 0;  // where before and after take up again after a difference
    for (;;) {
      // The comparison must stop at the shorter remainder, or std::mismatch would read past the
      // end of one text.
      const size_t common = std::min(before.size() - i, after.size() - j);
      // k counts from i, not from the start of the text: the first difference is at i + k in
      // before and at j + k in after.
      const size_t k = std::mismatch(before.begin() + i, before.begin() + i + common, after.begin() + j).first -
                       before.begin() - i;
      // No difference within the common length: the texts agree to the end, or one merely goes on
      // longer, and no further element was rewritten.
      if (k == common) break;
      // The tag the difference lies in: no '<' stands within a tag.
      const size_t lt = before.rfind('<', i + k);
      if (lt == std::string::npos || lt < i) break;  // between tags: the paths added
      // The texts agree from i up to lt, so the tag starts equally far past j in after. With i =
      // 100, j = 120 and lt = 150, it starts at 170.
      const size_t ltAfter = lt - i + j;
      if (before[lt + 1] == '/') {
        if (after[ltAfter + 1] != '/') break;  // added paths before the root's end tag
        i = before.find('>', lt) + 1;         // a renamed element's end tag
        j = after.find('>', ltAfter) + 1;
        continue;
      }
      const svg::StartTag was = svg::scanStartTag(before, lt);
      // The tag closed before the difference, which therefore lies in the content behind it and
      // not in a rewritten start tag.
      if (i + k >= was.end) break;
      const svg::StartTag is = svg::scanStartTag(after, ltAfter);
      // The id is read from the text before the run. An element without one still has to be
      // stepped over, but adds nothing to the list.
      if (std::string id = idOf(before, was, expander); !id.empty()) ids.push_back(std::move(id));
      // Each text resumes behind its own version of the tag, since the two may differ in length.
      // If the old tag ends at 210 and the new one at 260, i and j stay 50 apart until the next
      // difference.
      i = was.end;
      j = is.end;
    }
    return ids;
  } catch (const svg::SvgError& e) {
    // Callers of this class are promised the tool's own error types, so a drawing that does not
    // scan is reported as bad input.
    throw cli::InputError(e.what());
  }
}

}  // namespace

// said_ is declared before session_ in the class, so the stream already exists when the session is
// given it to write to. The order of the members must stay so.
WebHost::WebHost(const std::filesystem::path& pluginFolder, std::filesystem::path workFolder)
    : session_(pluginFolder, said_, std::nullopt), workFolder_(std::move(workFolder)) {
  // What was said while the plug-ins started belongs to no drawing and is dropped here. The
  // current folder set next applies to the whole process, and the bare file names in the jobs are
  // resolved against it.
  takeLines(said_);
  std::filesystem::current_path(workFolder_);
}

json WebHost::catalog() {
  // A call that threw may have left its messages in the stream; without this they would turn up
  // among the warnings of the next one.
  said_.str({});
  json filters = json::array();
  for (const cli::FilterEntry& f : session_.describedCatalog().filters()) {
    json parameters = json::array();
    for (const cli::Parameter& p : f.parameters) {
      json parameter = {{"key", p.keyText}, {"name", p.name}, {"displayName", trimmed(p.displayName)},
                        {"type", typeName(p)}};
      // The key is left out when the parameter has no default, so a reader must test for its
      // presence and not for null.
      if (p.defaultValue) parameter["default"] = valueJson(*p.defaultValue);
      // For a parameter with choices the list itself says what is allowed, so a range is not given
      // even if the entry has one.
      if (p.choices.empty() && p.range)
        parameter["range"] = {{"minimum", boundJson(p, p.range->minimum)}, {"maximum", boundJson(p, p.range->maximum)}};
      if (!p.choices.empty()) {
        json choices = json::array();
        for (const cli::Choice& c : p.choices) choices.push_back({{"text", c.text}, {"value", valueJson(c.value)}});
        parameter["choices"] = std::move(choices);
      }
      if (cli::sharesName(f, p)) parameter["sharedName"] = true;
      parameters.push_back(std::move(parameter));
    }
    filters.push_back({{"name", f.name},
                       {"title", cli::plainTitle(f.menuTitle)},
                       {"menuTitle", f.menuTitle},
                       {"event", f.event},
                       {"hasDialog", f.hasDialog},
                       {"parameters", std::move(parameters)}});
  }
  return {{"filters", std::move(filters)}};
}

Outcome WebHost::run(const std::string& name, const std::vector<std::string>& settings, const DrawingInput& drawing) {
  said_.str({});
  const cli::FilterEntry& filter = session_.filter(name);
  // The settings are turned into an event and checked against what the plug-in registered before
  // any file is written, so a wrong setting costs no run.
  const actions::RecordedEvent event = cli::applySettings(filter, settings);
  if (const std::optional<std::string> fault = session_.host().actions().checkAgainstRegistration(event))
    throw cli::UsageError(*fault);
  Outcome outcome = runJob(drawing, filter.name, [&] { return session_.play(event); });
  // Reached only after a successful run, as runJob throws otherwise. The set holds this one event
  // and carries the filter's name.
  outcome.recorded = cli::actionSetFile({filter.name, {event}}, "actions.json").text;
  return outcome;
}

actions::ActionSet WebHost::checkedSet(const std::string& actions, const std::string& actionsName) {
  // The size is checked before parsing, so an oversized text is never handed to the parser.
  if (actions.size() > actions::kActionSetLimit)
    throw cli::InputError(svg::tooLargeText(actionsName, actions::kActionSetLimit, "an action set"));
  actions::ActionSet set;
  try {
    set = actions::parseActionSet(actions, actionsName);
  } catch (const actions::ActionError& e) {
    throw cli::InputError(e.what());
  }
  // Messages count actions from 1 while the index counts from 0. The session's own check in
  // actionFault is reached only by an event that matches its registration, and the first fault
  // ends the loop.
  for (size_t i = 0; i < set.events.size(); ++i) {
    const std::string action = actionsName + ": action " + std::to_string(i + 1) + ": ";
    if (const std::optional<std::string> fault = session_.host().actions().checkAgainstRegistration(set.events[i]))
      throw cli::InputError(action + *fault);
    if (const std::optional<std::string> fault = cli::actionFault(session_, set.events[i]))
      throw cli::InputError(action + *fault);
  }
  // A set without actions reads correctly, so this is a failed run and not an input error.
  if (set.events.empty()) throw RunFailed(actionsName + " holds no actions; nothing written");
  return set;
}

Outcome WebHost::play(const std::string& actions, const std::string& actionsName, const DrawingInput& drawing) {
  said_.str({});
  const actions::ActionSet set = checkedSet(actions, actionsName);
  return runJob(drawing, actionsName, [&] { return session_.play(set); });
}

Outcome WebHost::playWithDialogs(const std::string& actions, const std::string& actionsName, const std::string& text,
                                 const DrawingInput& drawing) {
  said_.str({});
  const actions::ActionSet set = checkedSet(actions, actionsName);
  if (text.size() > cli::kDialogScriptLimit)
    throw cli::InputError(svg::tooLargeText("the dialog script", cli::kDialogScriptLimit, "a dialog script"));
  cli::DialogScript script(text, "dialog script");
  // The drawing is prepared before the script's files are looked at, because the job is what
  // checks each of them.
  const Prepared prepared(drawing, workFolder_);
  for (const std::filesystem::path& file : script.files())
    prepared.job.checkSideFile(file, script.source() + ": the file");
  // The actions named as `tarquel play` names them: "action 2 (smooth)".
  std::vector<std::string> names;
  // An event that belongs to no filter in the catalog keeps its event name in the label.
  for (size_t i = 0; i < set.events.size(); ++i) {
    std::string name = set.events[i].event;
    for (const cli::FilterEntry& f : session_.catalog().filters()) {
      if (f.event == name) name = f.name;
    }
    names.push_back("action " + std::to_string(i + 1) + " (" + name + ")");
  }
  std::ostringstream out;
  cli::Console console{out, said_};
  // Quiet: how the set ended is the page's to say.
  const int status = cli::playDialogJob(session_, prepared.job, actionsName, set, names, script, console, {.quiet = true});
  std::vector<std::string> said = takeLines(said_);
  // The messages have already been taken from said_ here, so the error carries them and the stream
  // is left empty.
  if (status != cli::kExitDone) throw RunFailed(joined(said));
  // The recorded set stays empty: the caller already holds the set that was played.
  return {out.str(), std::move(said), changedIds(drawing.bytes, out.str()), {}};
}

PlayView WebHost::playDialog(const std::string& actions, const std::string& actionsName, const std::string& dialogActions,
                             const DrawingInput& drawing) {
  said_.str({});
  const actions::ActionSet set = checkedSet(actions, actionsName);
  // Parsed before the drawing is written, so commands that do not read leave no file behind and
  // touch no document.
  dialogs::ScriptedDriver user;
  try {
    user = dialogs::ScriptedDriver::parse(dialogActions);
  } catch (const dialogs::ScriptError& e) {
    throw cli::UsageError(std::string("dialog actions: ") + e.what());
  }
  const Prepared prepared(drawing, workFolder_);
  cli::Drawing opened = cli::Drawing::load(prepared.job.input);
  opened.warn(said_);
  // The return value counts the selected paths; with none there is nothing for a dialog to work
  // on.
  if (opened.openIn(session_.host(), prepared.job.ids, prepared.job.anchors, prepared.job.shapes) == 0)
    throw RunFailed("No path selected in " + prepared.job.input.string());
  PlayView view;
  bool seen = false;
  // The inspection is queued behind the parsed commands and Escape behind the inspection. The
  // preview has to be taken inside the callback, because cancelling takes it back. played counts
  // the actions finished so far and so is also the index of the open one: after two finished
  // actions, the dialog belongs to action 2, counted from 0.
  user.inspect([&](const dialogs::DialogState& state) {
        view.dialog.state = studio::dialogJson(state);
        view.dialog.preview = opened.result(session_.host().document());
        view.action = view.played;
        seen = true;
      })
      .pressEscape();
  HostErr ending = kNoErr;
  const cli::PlayOutcome outcome = session_.playWithDialogs(set, user, [&](size_t event, HostErr result) {
    // Once the dialog has been looked at, the Escape that follows ends its action too. That ending
    // is this method's doing and must not be counted or reported.
    if (seen) return;
    view.played = event + 1;
    ending = result;
  });
  // A refused command comes first, as it explains the outcome better than the results that follow
  // from it.
  if (!user.failure().empty()) throw cli::UsageError("dialog actions: " + user.failure());
  if (seen) {
    // An event without registered information is shown by its raw event name.
    const actions::EventInfo* info = session_.host().actions().findEvent(set.events.at(view.action).event);
    view.actionName = info != nullptr ? info->displayName : set.events.at(view.action).event;
  } else {
    // Cancel and a dialog's own exception are endings that the view can describe; an alert or
    // another error code means that the play itself failed.
    if (!outcome.alerts.empty() ||
        (outcome.result != kNoErr && outcome.result != kCancelErr && outcome.result != kDialogExceptionErr))
      throw RunFailed(actionsName + ": " + cli::failureText(outcome));
    view.ending = ending == kCancelErr ? "cancel" : ending == kDialogExceptionErr ? "exception" : "done";
    // played is a count, so the last action has index played - 1. With none played there is no
    // such action, and the name stays empty.
    if (view.played > 0) {
      const actions::EventInfo* info = session_.host().actions().findEvent(set.events.at(view.played - 1).event);
      view.actionName = info != nullptr ? info->displayName : set.events.at(view.played - 1).event;
    }
  }
  view.dialog.warnings = takeLines(said_);
  return view;
}

// The name and the ids are checked before the file is opened, so a refused drawing writes nothing.
WebHost::Prepared::Prepared(const DrawingInput& drawing, const std::filesystem::path& folder) {
  checkName(drawing.name);
  for (const std::string& id : drawing.select) {
    if (id.empty()) throw cli::UsageError("the ids to select hold an empty one");
  }
  file = folder / drawing.name;
  // Binary mode keeps line endings and gzip bytes as they are, which the later comparison of the
  // texts relies on.
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(drawing.bytes.data(), static_cast<std::streamsize>(drawing.bytes.size()));
  // A failed open or write leaves the stream in a failed state, and flushing brings out errors
  // still held back by buffering, so this one test covers all three.
  if (!out.flush()) throw cli::InputError(drawing.name + ": cannot be written for the run");
  // The job gets the bare name and not the full path, so the tool's messages show the name the
  // caller gave. It is found through the current folder.
  job.input = drawing.name;
  job.ids = drawing.select;
  job.shapes = drawing.shapes;
  job.anchors = drawing.anchors;
}

// The form with an error code is used because a destructor must not throw, least of all while an
// exception is passing through. The owner has to live until the job has finished reading.
WebHost::Prepared::~Prepared() {
  std::error_code ignored;
  std::filesystem::remove(file, ignored);
}

Outcome WebHost::runJob(const DrawingInput& drawing, const std::string& what,
                        const std::function<cli::PlayOutcome()>& play) {
  const Prepared prepared(drawing, workFolder_);
  std::ostringstream out;
  // The job is given an empty list of side files, as only the dialog scripts write any. The
  // drawing goes to out and the messages to said_, so the two never mix.
  const int status =
      cli::runJob(session_, prepared.job, what, play, [] { return std::vector<cli::SideFile>(); }, out, said_);
  std::vector<std::string> said = takeLines(said_);
  if (status != cli::kExitDone) throw RunFailed(joined(said));
  Outcome outcome{out.str(), std::move(said), {}, {}};
  // Computed once the drawing is in its place in the outcome, which saves copying the stream's
  // text again.
  outcome.changed = changedIds(drawing.bytes, outcome.drawing);
  return outcome;
}

DialogRun WebHost::runWithDialog(const std::string& name, const std::string& text, const DrawingInput& drawing) {
  said_.str({});
  const cli::FilterEntry& filter = session_.catalog().find(name);
  if (!filter.hasDialog) throw cli::UsageError(filter.name + " has no dialog; run it without a dialog script");
  if (text.size() > cli::kDialogScriptLimit)
    throw cli::InputError(svg::tooLargeText("the dialog script", cli::kDialogScriptLimit, "a dialog script"));
  cli::DialogScript script(text, "dialog script");
  const Prepared prepared(drawing, workFolder_);
  for (const std::filesystem::path& file : script.files())
    prepared.job.checkSideFile(file, script.source() + ": the file");
  // The action set the run records, written with the drawing into a folder of its own.
  const std::filesystem::path record = workFolder_.parent_path() / "recorded" / "actions.json";
  std::filesystem::create_directories(record.parent_path());
  // Hands over the files the script wrote and deletes them from disk in the same step. A file that
  // is already gone is no error.
  const auto taken = [&] {
    std::vector<cli::SideFile> files = script.outputs();
    std::error_code ignored;
    for (const cli::SideFile& f : files) std::filesystem::remove(f.path, ignored);
    return files;
  };
  std::ostringstream out;
  cli::Console console{out, said_};
  int status = cli::kExitFailed;
  try {
    status = cli::runDialogJob(session_, prepared.job, filter, script, record, console, {});
  } catch (...) {
    // The script may have written files before the failure; they are deleted here and the
    // exception goes on unchanged.
    taken();
    throw;
  }
  std::vector<std::string> said = takeLines(said_);
  // Taken before the status is looked at, so that a failed or cancelled run leaves no script files
  // on disk either.
  DialogRun run{{}, {}, taken()};
  if (status != cli::kExitDone) throw RunFailed(joined(said));
  std::ifstream in(record, std::ios::binary);
  run.recorded.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  // Closed before the removal, since Windows does not delete a file that is held open.
  in.close();
  std::error_code ignored;
  std::filesystem::remove(record, ignored);
  run.outcome = {out.str(), std::move(said), changedIds(drawing.bytes, out.str()), {}};
  return run;
}

DialogView WebHost::dialog(const std::string& name, const std::string& actions, const DrawingInput* drawing) {
  said_.str({});
  const cli::FilterEntry& filter = session_.catalog().find(name);
  if (!filter.hasDialog) throw cli::UsageError(filter.name + " has no dialog");
  dialogs::ScriptedDriver user;
  try {
    user = dialogs::ScriptedDriver::parse(actions);
  } catch (const dialogs::ScriptError& e) {
    throw cli::UsageError(std::string("dialog actions: ") + e.what());
  }
  // Both stay empty without a drawing. When there is one, they must live to the end of the call,
  // as the inspection below builds the preview from the opened drawing.
  std::optional<Prepared> prepared;
  std::optional<cli::Drawing> opened;
  if (drawing) {
    prepared.emplace(*drawing, workFolder_);
    opened.emplace(cli::Drawing::load(prepared->job.input));
    opened->warn(said_);
    if (opened->openIn(session_.host(), prepared->job.ids, prepared->job.anchors, prepared->job.shapes) == 0)
      throw RunFailed("No path selected in " + prepared->job.input.string());
  } else {
    session_.host().setDocument(cli::scratchDocument());
  }
  DialogView view;
  bool seen = false;
  user.inspect([&](const dialogs::DialogState& state) {
        view.state = studio::dialogJson(state);
        if (opened) view.preview = opened->result(session_.host().document());
        seen = true;
      })
      .pressEscape();
  // The result is not looked at: after a successful inspection Escape ends the dialog with a
  // cancel, and the other cases are told apart by the user's failure, seen and lastState.
  session_.runFromMenu(filter.handle, user);
  if (!user.failure().empty()) throw cli::UsageError("dialog actions: " + user.failure());
  // Without an inspection, a last state means that a dialog did open and the commands closed it
  // too early; no state at all means that none came up.
  if (!seen) {
    if (!user.lastState()) throw cli::InputError(cli::plainTitle(filter.menuTitle) + " showed no dialog");
    throw cli::UsageError("dialog actions: they closed the dialog (ok, cancel, enter, escape or close); leave that out");
  }
  view.warnings = takeLines(said_);
  return view;
}

ShownDocument WebHost::show(const DrawingInput& drawing, uint64_t generation) {
  said_.str({});
  const Prepared prepared(drawing, workFolder_);
  cli::Drawing opened = cli::Drawing::load(prepared.job.input);
  opened.warn(said_);
  studio::ShownDrawing shown;
  try {
    // The page's form is built from the parsed file before the drawing is opened in the host's
    // document.
    shown = studio::showDrawing(opened.file());
  } catch (const svg::SvgError& e) {
    throw cli::InputError(e.what());
  }
  // Opening with no ids selects every path, so the selection is cleared before the paths are
  // described.
  opened.openIn(session_.host(), {});
  host::Document& document = session_.host().document();
  document.deselectAll();
  // The paths come in the file's order, one per subpath of each shape.
  const std::vector<HostArt> paths = document.paths();
  const std::vector<svg::Shape>& shapes = opened.file().shapes();
  std::vector<std::vector<HostArt>> shapePaths(shapes.size());
  // next runs on through all shapes, handing each as many paths as it has subpaths. With shapes of
  // 2 and 1 subpaths and 4 paths, the first gets paths 0 and 1, the second gets path 2, and next
  // ends at 3.
  size_t next = 0;
  for (size_t s = 0; s < shapes.size(); ++s) {
    for (size_t k = 0; k < shapes[s].subpaths.size() && next < paths.size(); ++k) shapePaths[s].push_back(paths[next++]);
  }
  ShownDocument out;
  out.drawing = studio::drawingJson(std::move(shown), shapePaths, drawing.name, generation);
  out.paths = "[";
  for (size_t i = 0; i < paths.size(); ++i) {
    const host::Art& art = document.art(paths[i]);
    if (i > 0) out.paths += ',';
    // Paths from next onwards were given to no shape, and the last argument marks them; in the
    // example above that is path 3 alone.
    out.paths += studio::pathJson(paths[i], art, i >= next);
    // Appended in the same order as the JSON entries and without a separator, so a reader has to
    // walk the two together.
    out.segments += studio::segmentBytes(art.segments);
  }
  out.paths += ']';
  out.warnings = takeLines(said_);
  return out;
}

}  // namespace tarquel::web
