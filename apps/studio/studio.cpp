/*
 * Runs an editing session on one SVG drawing: it loads the plug-ins and the file, takes the page's
 * commands one at a time from a queue, and publishes a new snapshot when something has changed.
 * Waiting is nested: a message box or dialog opened by a running plug-in takes requests from the
 * same queue until it is done, so a command that may open one is answered before the plug-in
 * starts. Filter runs hold back alerts and recorded events until their outcome is known. The saved
 * geometry, the stamp of the file and the recovery file settle what counts as unsaved and what
 * outlives the session.
 */
#include "apps/studio/studio.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <ostream>
#include <set>
#include <span>
#include <variant>

#include "apps/common/errors.h"
#include "apps/common/isolation.h"
#include "apps/common/run_report.h"
#include "apps/studio/command_fields.h"
#include "apps/studio/folder_file.h"
#include "apps/studio/state_json.h"
#include "platform/actions/action_error.h"
#include "platform/actions/action_set_file.h"
#include "platform/actions/four_char_code.h"
#include "platform/host/host_error.h"
#include "platform/loader/find_plugins.h"
#include "platform/loader/load_error.h"
#include "platform/svg/atomic_write.h"
#include "platform/svg/svg_error.h"
#include "platform/svg/utf8_path.h"

namespace tarquel::studio {
namespace {

using nlohmann::json;

constexpr const char* kActionSetName = "Studio actions";
// Far more than any drawing holds; a longer list is no selection a page makes.
constexpr size_t kMaxListed = 1'000'000;

// Coordinates are compared exactly, without a tolerance, so the smallest move counts as a change.
// Lists of different lengths are unequal.
bool sameSegments(std::span<const HostPathSegment> a, std::span<const HostPathSegment> b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const HostPathSegment& l, const HostPathSegment& r) {
    return l.p.x == r.p.x && l.p.y == r.p.y && l.in.x == r.in.x && l.in.y == r.in.y && l.out.x == r.out.x &&
           l.out.y == r.out.y && l.corner == r.corner;
  });
}

// Takes the names that dialogs::kindName gives; serveDialog refuses a click on an item of another
// kind.
bool clickable(const std::string& kind) {
  return kind == "push button" || kind == "text push button" || kind == "check box" || kind == "radio button" ||
         kind == "picture";
}

// Runs serve for request and answers it: 400 for a malformed command, 409 for one refused, and
// 200 unless serve has answered already.
template <typename Serve>
void serveAndAnswer(Request& request, Serve&& serve) {
  try {
    serve();
  } catch (const BadRequest& e) {
    request.answer({400, e.what(), {}});
  } catch (const Refused& e) {
    request.answer({409, e.what(), e.reason()});
  }
  // This line is reached after a catch as well, so it relies on Request::answer keeping the first
  // answer it was given.
  request.answer({});
}

// value as a refusal quotes it: a number or a word as its JSON text, a long string by its
// beginning, a list or an object by what it is.
std::string shortText(const json& value) {
  constexpr size_t kShown = 32;
  if (value.is_array()) return "(a list)";
  if (value.is_object()) return "(an object)";
  if (value.is_string() && value.get_ref<const std::string&>().size() > kShown) {
    const std::string& text = value.get_ref<const std::string&>();
    // The cut moves back over UTF-8 continuation bytes. With a two-byte character at bytes 31 and
    // 32, byte 32 is a continuation, so the cut becomes 31 and the whole character is dropped.
    size_t cut = kShown;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;  // not within a character
    return json(text.substr(0, cut) + "\u2026").dump(-1, ' ', false, json::error_handler_t::replace);
  }
  return value.dump(-1, ' ', false, json::error_handler_t::replace);
}

// A rectangle of the screen, [left, top, right, bottom], in field name of object.
dialogs::Rect rectField(const json& object, const char* name) {
  const json& list = arrayField(object, name, 4);
  if (list.size() != 4) throw BadRequest(std::string("\"") + name + "\" is not [left, top, right, bottom]");
  int32_t sides[4];
  for (size_t i = 0; i < 4; ++i) {
    if (!list[i].is_number_integer() || list[i].get<int64_t>() < -100000 || list[i].get<int64_t>() > 100000)
      throw BadRequest(std::string("\"") + name + "\" is not [left, top, right, bottom] in pixels");
    // The bounds checked above make this narrowing to 32 bits exact.
    sides[i] = static_cast<int32_t>(list[i].get<int64_t>());
  }
  return {sides[0], sides[1], sides[2], sides[3]};
}

// Where the dialogs a command opens are to open: its "place", {"room": the part of the screen
// the page shows, "clear": the selection there}; nullopt (centred) without one.
std::optional<dialogs::Opening> openingOf(const json& command) {
  if (!command.contains("place")) return std::nullopt;
  const json& place = command.at("place");
  if (!place.is_object()) throw BadRequest("\"place\" is not an object");
  return dialogs::Opening{rectField(place, "room"), rectField(place, "clear")};
}

// The moment a file was written, as a person reads it: "2027-01-03 14:02".
std::string momentText(std::filesystem::file_time_type written) {
  // The file clock may count from another epoch than the system clock, so the moment is carried
  // over by its distance from now: a file written 60 seconds ago by the file clock becomes the
  // system time less 60 seconds.
  const auto since = written - std::filesystem::file_time_type::clock::now();
  const std::time_t moment = std::chrono::system_clock::to_time_t(
      std::chrono::system_clock::now() + std::chrono::duration_cast<std::chrono::system_clock::duration>(since));
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M", std::localtime(&moment));  // the host thread's alone
  return text;
}

// The commands after which the document may hold other changes than before.
const std::set<std::string> kChanging = {"filter", "repeat", "undo", "redo", "playActions", "revert", "save", "saveAs"};

// The alternative that the variant holds decides the type of the JSON value.
json valueJson(const actions::Value& value) {
  return std::visit([](auto v) { return json(v); }, value.number);
}

}  // namespace

// Throws cli::InputError when the folder cannot be searched, holds no plug-in or holds none that
// starts, and passes on what open throws; one plug-in that fails costs only a warning. The suites
// and the event source are in place before the first plug-in is loaded, and the drawing is opened
// after the last.
Studio::Studio(std::filesystem::path drawing, const std::filesystem::path& pluginFolder, std::ostream& err,
               std::optional<RecoveryFile> recovery, ActionCheck actionCheck)
    : err_(err), dialogs_([this](HostPlugin plugin) { return host_.resources(plugin); }), host_(*this),
      recovery_(std::move(recovery)), actionCheck_(std::move(actionCheck)) {
  dialogs_.registerSuites([this](std::string name, int32_t version, const void* suite) {
    host_.suites().add(std::move(name), version, suite);
  });
  dialogs_.setEventSource(this);
  std::vector<std::filesystem::path> files;
  try {
    files = loader::findPlugins(pluginFolder);
  } catch (const loader::LoadError& e) {
    throw cli::InputError(e.what());
  }
  for (const std::filesystem::path& file : files) {
    try {
      plugins_.push_back(host_.loadPlugin(file));
    } catch (const loader::LoadError& e) {
      err_ << "tarquel: warning: " << e.what() << '\n';
    } catch (const host::HostError& e) {
      err_ << "tarquel: warning: " << e.what() << '\n';
    }
  }
  if (files.empty()) throw cli::InputError("no plug-in found in " + pluginFolder.string());
  if (plugins_.empty()) throw cli::InputError("no plug-in in " + pluginFolder.string() + " could be started");
  try {
    open(drawing);
  } catch (...) {
    // The destructor does not run for an object whose constructor throws, so the plug-ins already
    // started are shut down here.
    stopPlugins();
    throw;
  }
  findRecovery();
}

// The event source is taken away only after the plug-ins have stopped, because their last calls
// may still reach this object.
Studio::~Studio() {
  stopPlugins();
  dialogs_.setEventSource(nullptr);
  publisher_.close();
}

void Studio::stopPlugins() {
  // While every member still lives: a plug-in's last messages may reach the front end, whose
  // message boxes return at once now.
  quitting_ = true;
  // The destructor calls this too, and an exception leaving a destructor ends the process, so a
  // failed shutdown becomes a warning.
  try {
    host_.shutdown();
  } catch (const std::exception& e) {
    err_ << "tarquel: warning: " << e.what() << '\n';
  }
}

// ---- the drawing

void Studio::open(const std::filesystem::path& file) {
  std::string contents;
  try {
    contents = readWhole(file);
  } catch (const std::runtime_error& e) {
    throw cli::InputError(e.what());
  }
  // Taken from the very bytes that are parsed, before they are moved away, and not from a second
  // reading: a write by another program in between is then still noticed when saving.
  const FileStamp stamp = stampOf(contents);
  cli::Drawing drawing = cli::Drawing::parse(std::move(contents), file.string());
  drawing.warn(err_);
  show(std::move(drawing), file);
  // Set only once show has succeeded. When a revert fails to read or parse the file, onDisk_ and
  // saved_ go on describing the drawing that is still open.
  onDisk_ = stamp;
  saved_ = geometry();
}

// Makes drawing the open document and rebuilds what depends on it: the map from paths to shapes,
// the cache and the drawing's JSON. It leaves saved_ and onDisk_ to its callers, which treat them
// differently: open takes both from the file just read, restore sets only onDisk_.
void Studio::show(cli::Drawing drawing, const std::filesystem::path& file) {
  ShownDrawing shown;
  try {
    // Done before openIn, so that a start tag that cannot be read fails while the host still has
    // its former document.
    shown = showDrawing(drawing.file());
  } catch (const svg::SvgError& e) {
    throw cli::InputError(e.what());
  }
  drawing.openIn(host_, {});
  host::Document& document = host_.document();
  document.deselectAll();

  // The paths come in the file's order, one per subpath of each shape.
  std::map<HostArt, size_t> pathShape;
  const std::vector<HostArt> paths = document.paths();
  const std::vector<svg::Shape>& shapes = drawing.file().shapes();
  std::vector<std::vector<HostArt>> shapePaths(shapes.size());
  // Counts through paths across all shapes. Shapes with 2, 0 and 1 subpaths and the paths 1, 2, 3
  // give shape 0 the paths 1 and 2, shape 1 none and shape 2 the path 3. The loop also stops when
  // the document has fewer paths than the file has subpaths.
  size_t next = 0;
  for (size_t s = 0; s < shapes.size(); ++s) {
    for (size_t k = 0; k < shapes[s].subpaths.size() && next < paths.size(); ++k, ++next) {
      pathShape.emplace(paths[next], s);
      shapePaths[s].push_back(paths[next]);
    }
  }

  file_ = std::filesystem::absolute(file);
  // The reference shapes points into drawing, so the loops over it have to come before this move.
  drawing_.emplace(std::move(drawing));
  pathShape_ = std::move(pathShape);
  cache_.clear();  // a new document numbers its art from 1 again
  ++generation_;
  drawingJson_ = std::make_shared<const std::string>(
      drawingJson(std::move(shown), shapePaths, file.filename().string(), generation_));
}

// ---- the recovery of unsaved changes

void Studio::findRecovery() {
  // Decides at the start what becomes of changes kept by an earlier session: they are set aside,
  // or held in found_ until offerRecovery can ask the page about them. No question is put here,
  // because the constructor calls this before run serves requests.
  if (!recovery_) return;
  std::optional<Recovered> found;
  try {
    found = recovery_->read();
  } catch (const std::runtime_error& e) {
    err_ << "tarquel studio: warning: " << e.what() << "; it will be replaced\n";
  }
  // A failed read leaves found empty as well, so after its warning an unreadable recovery is
  // treated like none.
  if (!found) return;
  const std::string name = file_.filename().string();
  std::error_code ec;
  const std::filesystem::file_time_type changed = std::filesystem::last_write_time(file_, ec);
  // Equal times count as the file being the newer one. When the time of the file cannot be read,
  // ec is set and the changes are offered.
  if (!ec && found->written <= changed) {
    // The file was written after the changes were kept: they are not offered over it.
    try {
      const std::filesystem::path aside = recovery_->setAside(*found);
      err_ << "tarquel studio: " << name << " has been written since an earlier studio kept its unsaved changes of "
           << momentText(found->written) << "; they are in " << svg::utf8Name(aside) << "\n";
    } catch (const std::runtime_error& e) {
      err_ << "tarquel studio: warning: " << e.what() << "\n";
    }
    return;
  }
  err_ << "tarquel studio: " << name << " has changes that an earlier studio did not save (" << momentText(found->written)
       << "), kept in " << svg::utf8Name(recovery_->path()) << "; the page asks whether to restore them\n";
  found_ = std::move(found);
}

void Studio::offerRecovery() {
  // The offer is made at most once, since found_ is emptied before the question is shown.
  if (!found_) return;
  Recovered recovered = std::move(*found_);
  found_.reset();
  const std::string name = file_.filename().string();
  std::string text = "Tarquel Studio did not close as it should: the changes made to " + name + " until " +
                     momentText(recovered.written) + " were not saved. Restore them, or discard them?";
  if (recovered.base != onDisk_)
    text += "\n\n" + name + " has been changed by another program since; Save will ask before writing over it.";
  // Waits in showBox. Neither of the two buttons has an empty label, so an empty answer means that
  // the studio began to quit during the wait.
  const std::string answer = showBox({{"kind", "recovery"}, {"text", text}, {"buttons", json::array({"Restore", "Discard"})}});
  // After a successful restore the recovery file stays where it is, because the changes exist
  // nowhere else on the disk until they are saved.
  if (answer == "Restore") restore(std::move(recovered));
  if (answer == "Discard") recovery_->remove();
  // Not answered (the studio quits first): kept for the next studio.
  if (answer.empty()) recovery_.reset();
  publish();
}

void Studio::restore(Recovered recovered) {
  try {
    // Since saved_ is not touched, it still holds the geometry of the file on disk. The new
    // document numbers its paths from 1 again, so dirty can compare the two by id and reports the
    // restored changes as unsaved.
    show(cli::Drawing::parse(recovered.text, file_.string()), file_);
  } catch (const cli::InputError& e) {
    // Serves as the place to name in the message when setting the recovery aside fails too.
    std::string where = svg::utf8Name(recovery_->path());
    try {
      where = svg::utf8Name(recovery_->setAside(recovered));
    } catch (const std::runtime_error&) {
    }
    showBox({{"kind", "notice"}, {"text", std::string("The unsaved changes cannot be restored: ") + e.what() + ". They are kept in " + where + "."}});
    return;
  }
  // The changes were made on the file as it was then: Save asks first when it is no longer.
  onDisk_ = recovered.base;
}

// Brings the recovery file in line with the document after a command listed in kChanging. Unsaved
// changes are written with the stamp of the file they were made on, which restore later puts back
// into onDisk_; with nothing unsaved, as after an undo back to the saved state, the recovery is
// removed.
void Studio::journal() {
  if (!recovery_) return;
  try {
    if (dirty()) {
      recovery_->write(onDisk_, drawing_->result(host_.document()));
    } else {
      recovery_->remove();
    }
  } catch (const std::exception& e) {
    // Only the first failure is reported, as a full disk would otherwise bring the same warning
    // after each change. Later changes still try to write.
    if (!warnedJournal_) err_ << "tarquel studio: warning: the unsaved changes cannot be kept: " << e.what() << "\n";
    warnedJournal_ = true;
  }
}

// Copies what dirty compares: the anchors and whether the path is closed. The selection is left
// out, so selecting something never makes the drawing unsaved.
std::map<HostArt, Studio::SavedPath> Studio::geometry() {
  std::map<HostArt, SavedPath> result;
  const host::Document& document = host_.document();
  for (const HostArt id : document.paths()) {
    const host::Art& art = document.art(id);
    result.emplace(id, SavedPath{art.segments, art.closed});
  }
  return result;
}

bool Studio::dirty() {
  // Compared in place: a large preview's document is not copied on every publish.
  const host::Document& document = host_.document();
  const std::vector<HostArt> paths = document.paths();
  // The search below goes from the document to saved_ and would miss a deleted path: with 1, 2 and
  // 3 saved and 1 and 2 remaining, both are found unchanged, and only the count tells.
  if (paths.size() != saved_.size()) return true;
  return std::any_of(paths.begin(), paths.end(), [&](HostArt id) {
    const auto saved = saved_.find(id);
    const host::Art& art = document.art(id);
    return saved == saved_.end() || saved->second.closed != art.closed || !sameSegments(saved->second.segments, art.segments);
  });
}

// ---- what the page shows

json Studio::uiJson() {
  host::Host& host = host_;
  json filters = json::array();
  for (const host::Filter& filter : host.filters().filters()) {
    filters.push_back({{"handle", filter.handle},
                       {"category", filter.category},
                       {"title", filter.title},
                       {"enabled", host.isEnabled(filter.handle)}});
  }
  // Stays null until a filter has been run, which tells the page that there is nothing to repeat.
  json repeat = nullptr;
  if (const std::optional<HostFilter> last = host.lastFilter()) {
    std::string title = host.filters().filter(*last).title;
    // Drops the three dots of a menu title: "Twist..." becomes "Twist".
    if (title.ends_with("...")) title.resize(title.size() - 3);
    repeat = {{"title", title}, {"enabled", host.isEnabled(*last)}};
  }
  json recorded = json::array();
  for (const actions::RecordedEvent& event : recorded_) {
    // Null for an event the host does not know, as a loaded action set may hold. Such an event is
    // listed under its own code and without values, because none of its keys counts as declared.
    const actions::EventInfo* info = host.actions().findEvent(event.event);
    json values = json::array();
    for (const auto& [key, value] : event.values) {
      const actions::KeyDeclaration* declared = nullptr;
      if (info != nullptr) {
        for (const actions::KeyDeclaration& k : info->keys) {
          if (k.key == key) declared = &k;
        }
      }
      // Keys the event does not declare, or declares hidden, are the plug-in's own bookkeeping.
      if (declared == nullptr || !declared->shown) continue;
      // A key that cannot be written as four characters is given by its description instead.
      values.push_back({{"key", actions::fourCharText(key).value_or(actions::describeCode(key))},
                        {"name", declared != nullptr ? declared->name : ""},
                        {"type", actions::typeName(value.type())},
                        {"value", valueJson(value)}});
    }
    recorded.push_back({{"event", event.event},
                        {"name", info != nullptr ? info->displayName : event.event},
                        {"dialog", event.dialogStatus},
                        {"values", std::move(values)}});
  }
  json dialogs = json::array();
  for (const ADMDialogRef ref : dialogs_.openDialogs()) dialogs.push_back(dialogJson(dialogs_.session(ref).state()));
  size_t selected = 0;
  // Counts whole paths, by the selected flag of each, and not their anchors.
  for (const HostArt id : host.document().paths()) selected += host.document().art(id).selected ? 1 : 0;
  return {{"file", file_.filename().string()},
          {"folder", file_.parent_path().string()},
          {"dirty", dirty()},
          {"canUndo", host.document().canUndoStep()},
          {"canRedo", host.document().canRedoStep()},
          {"selectedPaths", selected},
          {"filters", std::move(filters)},
          {"repeat", std::move(repeat)},
          {"recording", host.actions().isRecording()},
          {"actions", std::move(recorded)},
          {"dialogs", std::move(dialogs)},
          {"boxes", boxes_},
          {"closed", quitting_},
          {"warnedUnsaved", warnedUnsaved_},
          {"recovery", recovery_ ? json(svg::utf8Name(recovery_->path())) : json(nullptr)},
          {"lastPlay", lastPlay_}};
}

// Builds a snapshot of everything the page shows and hands it on only if it differs from the last
// one, so calling this once too often costs time but sends nothing. An unchanged path keeps its
// revision and shares its PathState with earlier snapshots; only changed paths are turned into
// text again.
void Studio::publish() {
  auto snapshot = std::make_shared<Snapshot>();
  // Provisional, as version_ advances only when the snapshot goes out. A path rebuilt below takes
  // this number as its revision, which is higher than any published one, so a snapshot with a
  // changed path is never taken for a repetition.
  snapshot->version = version_ + 1;
  snapshot->generation = generation_;
  snapshot->drawing = drawingJson_;
  const host::Document& document = host_.document();
  const std::vector<HostArt> paths = document.paths();
  snapshot->paths.reserve(paths.size());
  for (const HostArt id : paths) {
    const host::Art& art = document.art(id);
    CachedPath& cached = cache_[id];
    // Revision 0 marks an entry that the subscript above has just created.
    if (cached.revision == 0 || !(cached.art == art)) {
      cached.art = art;
      // A path missing from pathShape_ did not come from the file, so its style is sent along with
      // it.
      cached.state = std::make_shared<const PathState>(
          PathState{pathJson(id, art, !pathShape_.contains(id)), segmentBytes(art.segments)});
      cached.revision = snapshot->version;
    }
    snapshot->paths.push_back({id, cached.revision, cached.state});
  }
  // The loop has just put every path of the document into the cache, so a larger cache must hold
  // deleted ones. The binary search needs paths in ascending order of id.
  if (cache_.size() > paths.size()) {
    std::erase_if(cache_, [&](const auto& entry) { return !std::binary_search(paths.begin(), paths.end(), entry.first); });
  }
  snapshot->ui = pageText(uiJson());
  // The generation is compared too, because another drawing uses the same ids again from 1.
  if (published_ && published_->generation == snapshot->generation && published_->ui == snapshot->ui &&
      std::equal(published_->paths.begin(), published_->paths.end(), snapshot->paths.begin(), snapshot->paths.end(),
                 [](const PathView& a, const PathView& b) { return a.id == b.id && a.revision == b.revision; })) {
    return;
  }
  version_ = snapshot->version;
  published_ = snapshot;
  publisher_.publish(std::move(snapshot));
}

// ---- serving requests

void Studio::run() {
  // Goes out before the recovery is offered, so that the page has a drawing to show behind the
  // question.
  publish();
  offerRecovery();
  while (!quitting_) {
    const std::shared_ptr<Request> request = requests_.pop();
    // Only this loop reaches serveIdle. The loops in showBox and next serve the same queue while a
    // box or dialog is open, and they refuse commands that would start something new underneath
    // it.
    serveAndAnswer(*request, [&] {
      if (!serveAlways(*request)) serveIdle(*request);
    });
    publish();
    // After the page has the change: the page shows it while its recovery is written.
    if (kChanging.contains(request->name())) journal();
  }
  // Changes not saved are kept unless the page quit without them; a studio stopped from its
  // terminal or by the system leaves them for the next one.
  if (recovery_ && (discarded_ || !dirty())) recovery_->remove();
  // By now quitting_ is set, so this last snapshot carries "closed" as true. It has to be handed
  // over before the publisher closes.
  publish();
  publisher_.close();
}

// Changes nothing itself but puts a request in the queue. Whichever loop is waiting there, in run,
// showBox or next, takes it and passes it to serveAlways.
void Studio::interrupt(bool force) {
  requests_.push(std::make_shared<Request>(json{{"do", "interrupt"}, {"force", force}}));
}

// Serves the two commands that are allowed while a box or a dialog is open, and returns false for
// all others. Setting quitting_ here ends every nested loop in turn, from the innermost out to
// run.
bool Studio::serveAlways(Request& request) {
  const std::string name = request.name();
  if (name == "interrupt") {
    // With unsaved changes the first interrupt only warns; a second one, or one with force, quits.
    if (!flagField(request.command(), "force", false) && dirty() && !warnedUnsaved_) {
      warnedUnsaved_ = true;
      err_ << "tarquel studio: " << file_.filename().string() << " has unsaved changes; save them in the page, or press Ctrl-C again to quit"
           << (recovery_ ? " (they are kept for the next studio on it)\n" : " without saving\n");
    } else {
      quitting_ = true;
    }
    return true;
  }
  if (name == "quit") {
    // Stored before the check, so a refused quit leaves discarded_ false and a later interrupt
    // still keeps the changes for the next session.
    discarded_ = flagField(request.command(), "discard", false);
    if (!discarded_ && dirty()) throw Refused(file_.filename().string() + " has unsaved changes", "unsaved");
    quitting_ = true;
    return true;
  }
  return false;
}

void Studio::serveIdle(Request& request) {
  const json& command = request.command();
  const std::string name = request.name();
  host::Document& document = host_.document();
  // Set for every command, without a place too, so that the place given with one command does not
  // carry over to the dialogs of the next.
  dialogs_.setOpening(openingOf(command));
  if (name == "select") {
    select(command, false);
  } else if (name == "selectAnchors") {
    select(command, true);
  } else if (name == "selectAll") {
    document.selectAllPaths();
  } else if (name == "deselect") {
    document.deselectAll();
  } else if (name == "filter") {
    // The range check makes the cast exact, and the lookup that follows turns an unknown handle
    // into a malformed command before anything runs.
    const auto handle = static_cast<HostFilter>(integerField(command, "handle", 0, UINT32_MAX));
    try {
      host_.filters().filter(handle);
    } catch (const host::HostError&) {
      throw BadRequest("no filter has the handle " + std::to_string(handle));
    }
    if (!host_.isEnabled(handle)) throw Refused("the filter needs a selected path");
    runFilterRoad(request, host_.filters().filter(handle).title, [&] { return host_.runFilter(handle); }, handle);
  } else if (name == "repeat") {
    const std::optional<HostFilter> last = host_.lastFilter();
    if (!last) throw Refused("no filter has been run yet");
    if (!host_.isEnabled(*last)) throw Refused("the filter needs a selected path");
    runFilterRoad(request, host_.filters().filter(*last).title, [&] { return host_.repeatLastFilter(); }, *last);
  } else if (name == "undo") {
    if (!host_.undo()) throw Refused("there is nothing to undo");
  } else if (name == "redo") {
    if (!host_.redo()) throw Refused("there is nothing to redo");
  } else if (name == "save") {
    save(request, std::nullopt, flagField(command, "overwrite", false));
  } else if (name == "saveAs") {
    std::filesystem::path target;
    try {
      target = fileInFolder(file_.parent_path(), textField(command, "name", 1024), ".svg");
    } catch (const NameError& e) {
      throw BadRequest(e.what());
    }
    if (std::filesystem::exists(target) && !flagField(command, "overwrite", false))
      throw Refused(target.filename().string() + " exists already", "exists");
    // Overwriting is allowed here because the question was settled just above by whether the
    // target exists; onDisk_ describes the open file and says nothing about another one.
    save(request, target, true);
  } else if (name == "revert") {
    try {
      open(file_);
    } catch (const cli::InputError& e) {
      // The command itself was well formed, so a file that can no longer be read or parsed is
      // answered with 500 and not with 400.
      request.answer({500, e.what(), {}});
    }
  } else if (name == "about") {
    runRoad(request, [&] { return host_.about(plugins_.front()); });
  } else if (name == "record") {
    const bool on = flagField(command, "on", true);
    if (on && !host_.actions().isRecording()) host_.actions().startRecording(kActionSetName);
    if (!on && host_.actions().isRecording()) {
      // The events are added to those recorded earlier; only clearActions and loadActions drop the
      // earlier ones.
      const actions::ActionSet set = host_.actions().stopRecording();
      recorded_.insert(recorded_.end(), set.events.begin(), set.events.end());
    }
  } else if (name == "clearActions") {
    recorded_.clear();
  } else if (name == "playActions") {
    if (recorded_.empty()) throw Refused("no action has been recorded");
    // A single event with its dialog switched on sends the whole set through playShowingDialogs,
    // which plays it once and does not look for the shapes it fails on.
    const bool dialogs = std::any_of(recorded_.begin(), recorded_.end(),
                                     [](const actions::RecordedEvent& e) { return e.dialogStatus == kActionDialogOn; });
    if (dialogs) return playShowingDialogs(request);
    const actions::ActionSet set{kActionSetName, recorded_};
    const auto play = [&] { return host_.playActionSet(set, false); };
    runFilterRoad(request, "The action set", play, std::nullopt);
  } else if (name == "actionDialog") {
    // The action's "show dialog" toggle: its dialog status, as the set is saved.
    const auto index = static_cast<size_t>(integerField(command, "index", 0, static_cast<int64_t>(recorded_.size()) - 1));
    // With no recorded action the upper bound above is -1, below the lower bound 0, so no index
    // fits and the list is not accessed.
    recorded_[index].dialogStatus = flagField(command, "on", true) ? kActionDialogOn : kActionDialogNone;
  } else if (name == "saveActions") {
    saveActions(request);
  } else if (name == "loadActions") {
    loadActions(command);
  } else if (name == "dialog") {
    // Reached only from the loop in run, when nothing is open: an open dialog takes this command
    // itself in next, as showBox takes "dismiss".
    throw Refused("no dialog is open");
  } else if (name == "dismiss") {
    throw Refused("no message box is open");
  } else {
    throw BadRequest("there is no command " + shortText(command.at("do")));
  }
}

void Studio::select(const json& command, bool anchors) {
  host::Document& document = host_.document();
  const std::string mode = command.contains("mode") ? textField(command, "mode", 16) : "replace";
  if (mode != "replace" && mode != "add" && mode != "toggle")
    throw BadRequest("\"mode\" is none of replace, add and toggle");
  const json& list = arrayField(command, anchors ? "anchors" : "paths", kMaxListed);
  // Every element is checked before anything changes.
  std::vector<std::pair<HostArt, int32_t>> targets;
  // Stands in for an element that is not a pair. Being null, it fails the number check below, so a
  // wrong shape and a wrong id end in the same message.
  static const json kNoId;
  for (const json& element : list) {
    // Referred to, never copied: a copy of an element would copy everything nested in it.
    const json& id = !anchors ? element : element.is_array() && element.size() == 2 ? element[0] : kNoId;
    if (!id.is_number_unsigned() || id.get<uint64_t>() > UINT32_MAX)
      throw BadRequest(anchors ? "an anchor is not [path, index]" : "a path is not a number");
    const auto art = static_cast<HostArt>(id.get<uint64_t>());
    const host::Art* found = document.content().art.find(art);
    if (found == nullptr || found->kind != host::ArtKind::path)
      throw BadRequest("the document has no path " + std::to_string(art));
    // Means no anchor; it is not read when whole paths are selected.
    int32_t index = -1;
    if (anchors) {
      const json& at = element[1];
      // Anchors count from 0, so a path with 4 of them takes the indices 0 to 3.
      if (!at.is_number_unsigned() || at.get<uint64_t>() >= found->segments.size())
        throw BadRequest("path " + std::to_string(art) + " has no anchor " + shortText(at));
      index = static_cast<int32_t>(at.get<uint64_t>());
    }
    targets.emplace_back(art, index);
  }
  if (mode == "replace") document.deselectAll();
  for (const auto& [art, index] : targets) {
    if (!anchors) {
      // The present state is read in this loop and not during the checks, so a path listed twice
      // is toggled at each mention.
      document.setSelected(art, mode == "toggle" ? !document.art(art).selected : true);
      continue;
    }
    // Toggling switches off an anchor in whatever selected state it is; only an unselected one is
    // switched on.
    const bool on = mode != "toggle" || document.art(art).states[index] == kSegmentUnselected;
    document.setSegmentState(art, index, on ? kSegmentAnchorSelected : kSegmentUnselected);
  }
}

void Studio::runRoad(Request& request, const std::function<HostErr()>& road) {
  // The road may open dialogs and message boxes, whose requests come after this one.
  request.answer({});
  // The request has its answer already, so a failure can no longer be reported as a status and is
  // shown in a box.
  try {
    road();
  } catch (const std::exception& e) {
    showBox({{"kind", "notice"}, {"text", e.what()}});
  }
  collectRecording();
}

// Runs a menu filter, or an action set when menuFilter is empty, and settles what becomes of the
// shapes it fails on. cli::runIsolated is given first, the run as the person asked for it, and
// again, which repeats it. Afterwards the result either stands, with the boxes that explain it, or
// is taken back while the person chooses between the shapes.
void Studio::runFilterRoad(Request& request, std::string what, const std::function<HostErr()>& road,
                           std::optional<HostFilter> menuFilter) {
  request.answer({});
  while (what.ends_with('.')) what.pop_back();
  // Only playing an action set clears lastPlay_ or fills it, so a filter run from the menu leaves
  // the last report in place.
  if (!menuFilter) lastPlay_ = nullptr;
  // The boxes of the plug-in's runs are held, and those of the run as asked shown once it
  // is clear what became of it; what the runs after it record is not kept.
  std::vector<json> shown;
  // Made before anything runs, because the report later needs the shapes as they were selected at
  // the start.
  const cli::SelectionBefore selection(host_.document(), *drawing_);
  std::vector<actions::RecordedEvent> asked;
  bool ran = false;
  bool dialogFailed = false;
  // Gives each run a fresh held_, in which messageAlert and errorAlert store their boxes without
  // waiting for the page. The texts are copied to the outcome, and held_ stays filled so that
  // first can take the boxes themselves.
  const auto played = [&](const std::function<HostErr()>& run) {
    held_.emplace();
    cli::PlayOutcome outcome;
    outcome.result = run();
    for (const json& box : *held_) outcome.alerts.push_back(box["text"]);
    return outcome;
  };
  const auto first = [&] {
    cli::PlayOutcome outcome = played(road);
    shown = std::move(*held_);
    // Takes the events of the asked run out of the recorder, which goes on recording. Whatever the
    // later runs add can then be dropped without losing these.
    asked = takeRecorded();
    quiet_ = true;
    if (menuFilter && outcome.result != kNoErr) {
      // A dialog cancelled ran no filter. One that failed on the selection, with its error
      // alert: the filter runs as the dialog opened, to learn which paths it fails on.
      dialogFailed = outcome.result != kCancelErr && !outcome.alerts.empty() && host_.isEnabled(*menuFilter);
      // With ran still false, the code below shows the held boxes as they are and claims no result
      // for any shape.
      if (!dialogFailed) return cli::PlayOutcome{};
      held_.reset();
      return played([&] { return host_.go(*menuFilter); });
    }
    ran = true;
    return outcome;
  };
  // The run again: "AI Go" as it was sent, or the action set once more.
  const auto again = [&] { return played(menuFilter ? std::function<HostErr()>([&] { return host_.goAgain(); }) : road); };
  host::Document& document = host_.document();
  // Marks where the history stood, so that takeBackSteps can drop whatever the runs add after it.
  const size_t history = document.historyLength();
  std::optional<cli::IsolatedRun> run;
  try {
    run = cli::runIsolated(host_, *drawing_, first, again);
  } catch (const std::exception& e) {
    held_.reset();
    quiet_ = false;
    // Called to empty the recorder; the events of the failed attempt are dropped.
    takeRecorded();
    showBox({{"kind", "notice"}, {"text", e.what()}});
    return;
  }
  held_.reset();
  // Adds the events of the run as asked, once, however many runs were needed to find the failing
  // shapes.
  const auto keepAsked = [&] { recorded_.insert(recorded_.end(), asked.begin(), asked.end()); };
  const size_t selected = selection.shapeCount();
  // The shapes that a run on the others would leave unchanged, each with why. From the menu, a
  // path the filter wrote nothing for may be the shape its dialog took from the selection
  // (Crenellate's "Selected path", Roulette's "Selected Item"), which is left as it is: only
  // those given back with the same anchors are told.
  std::vector<cli::LeftShape> unchanged;
  if (run->succeeded) {
    unchanged = selection.unchanged(document, run->left);
    if (menuFilter) std::erase_if(unchanged, [](const cli::LeftShape& l) { return !l.written; });
  }
  // Shapes it failed on, and others that it did or could do (or, failing on every one, more
  // than one to name): the person chooses.
  const bool choose = !run->left.empty() && (run->succeeded || (run->left.size() == selected && selected > 1));
  // No question is put when no shape failed, or when a failed run had just one shape selected,
  // which the error box below covers. With 5 selected and 2 left out of a successful run, or with
  // all 5 failing, the person is asked.
  if (!choose) {
    // A dialog that failed but whose values fail on no shape has its run taken back: it ran
    // only to find them.
    if (dialogFailed) document.takeBackSteps(history);
    quiet_ = false;
    takeRecorded();
    if (!dialogFailed) keepAsked();
    // The page gets the final document before the boxes that speak about it.
    publish();
    if (!run->succeeded && !run->left.empty() && run->left.size() == selected) {
      showBox({{"kind", "error"}, {"text", what + " changed nothing: it " + cli::leftText(*drawing_, run->left) + "."}});
    } else if (!run->succeeded || !ran) {
      // Nothing can be said about single shapes here, so the plug-in's own boxes are shown as it
      // gave them.
      for (json& box : shown) showBox(std::move(box));
    } else if (const size_t changed = selected - unchanged.size(); !unchanged.empty()) {
      // With 5 shapes selected and 2 unchanged, changed is 3 and the text names the two before
      // telling of the three; when it is 0, the text begins with "changed nothing".
      const std::string told = cli::leftText(*drawing_, unchanged, false);
      showBox({{"kind", "notice"},
               {"text", what + (changed == 0 ? " changed nothing: it " + told : " " + told + "; it " + cli::changedText(selected, changed)) + "."}});
    } else {
      for (json& box : shown) showBox(std::move(box));
    }
    return;
  }
  // Nothing changes until the page has answered: the run on the others is taken back, to be
  // made again when asked for (that of a dialog that failed ran only to find the shapes).
  const bool doneOnOthers = run->succeeded && !dialogFailed;
  // This is undo and not takeBackSteps, so that the step is still there to be redone once the page
  // has answered.
  if (doneOnOthers) host_.undo();
  if (dialogFailed) document.takeBackSteps(history);
  takeRecorded();
  quiet_ = false;
  publish();

  // The plug-in's alert first, then one line for each shape left, and each left unchanged.
  std::set<size_t> left;
  json lines = json::array();
  for (const cli::LeftShape& l : run->left) {
    left.insert(l.shape);
    lines.push_back(drawing_->shapeName(l.shape) + ": " + l.why);
  }
  for (const cli::LeftShape& l : unchanged) {
    left.insert(l.shape);
    lines.push_back(drawing_->shapeName(l.shape) + " (left unchanged): " + l.why);
  }
  // With 5 selected, 2 failed and 1 unchanged, 2 remain on which the run is worth making.
  const size_t others = selected - left.size();
  std::string text;
  for (const json& box : shown) text += box.value("text", std::string()) + "\n\n";
  // With 3 of 5 shapes in left this reads "could not work on 3 of the 5 selected shapes", and with
  // all 5 "could not work on any of the 5 selected shapes".
  const std::string summary = what + " could not work on " + (others == 0 ? "any" : std::to_string(left.size())) + " of the " +
                              std::to_string(selected) + " selected shapes";
  if (!menuFilter) lastPlay_ = {{"text", text + summary + ":"}, {"lines", lines}};
  // When no other shape remains there is nothing to choose, so the box only informs.
  json buttons = json::array({"OK"});
  if (others == 0) {
    text += summary + ":";
  } else {
    text += summary + "; nothing has changed yet:";
    buttons = json::array({"Run on the Others", "Select These Paths", "Cancel"});
  }
  const std::string answer = showBox({{"kind", "failure"}, {"text", text}, {"lines", lines}, {"buttons", buttons}});
  // The run on the others has been made already, so redoing its step is enough, and the recorded
  // events are kept only now that the result is wanted.
  if (answer == "Run on the Others" && doneOnOthers) {
    host_.redo();
    keepAsked();
    return;
  }
  // Reached for Cancel, for Select These Paths and for a wait cut short by quitting, which returns
  // an empty answer.
  if (doneOnOthers) {
    // Made again only to be forgotten, so that a Redo does not bring back what was not chosen.
    quiet_ = true;
    host_.redo();
    document.takeBackSteps(history);
    quiet_ = false;
  }
  if (answer == "Select These Paths") selectShapes(left, true);
  if (answer == "Run on the Others") {
    // The dialog failed on the whole selection: it opens again on the others.
    selectShapes(left, false);
    // Starts over with the smaller selection. Each round leaves out at least one shape, since left
    // is not empty here, so the rounds come to an end.
    runFilterRoad(request, what, road, menuFilter);
  }
}

// Plays the recorded set once with its dialogs open. Alerts are held during the play; dialogs
// still work, as they are served through next.
void Studio::playShowingDialogs(Request& request) {
  request.answer({});
  const actions::ActionSet set{kActionSetName, recorded_};
  size_t played = 0;
  HostErr ending = kNoErr;
  held_.emplace();
  try {
    host_.playActionSet(set, true, [&](size_t event, HostErr result) {
      // Counts from 1 for the messages: after the event with index 2 has finished, played is 3 and
      // the text says "Action 3". Only the result of the last finished event is kept.
      played = event + 1;
      ending = result;
    });
  } catch (const std::exception& e) {
    held_.reset();
    showBox({{"kind", "notice"}, {"text", e.what()}});
    collectRecording();
    return;
  }
  std::vector<json> shown = std::move(*held_);
  held_.reset();
  // When no event has finished, the index played - 1 would wrap around, so no name is looked up.
  const actions::EventInfo* info = played == 0 ? nullptr : host_.actions().findEvent(set.events[played - 1].event);
  const std::string action = "Action " + std::to_string(played) + (info != nullptr ? " (" + info->displayName + ")" : "");
  // Any alert held during the play is taken as a failure, whatever results the events gave. The
  // set is undone and published before the boxes tell of it.
  if (!shown.empty()) {
    host_.undo();
    publish();
    for (json& box : shown) showBox(std::move(box));
    showBox({{"kind", "notice"}, {"text", action + " failed, so the action set was taken back."}});
  } else {
    publish();
    const std::string ran = "; the plug-in ran it all the same, with its recorded values, as a played action runs "
                            "whatever its dialog gives";
    const std::string rest = played < set.events.size() ? ", and the actions after it were not played." : ".";
    // Tells why the play ended early, or that the last action's dialog did not end with OK.
    // Another result shows no box here.
    if (ending == kCancelErr) showBox({{"kind", "notice"}, {"text", action + ": Cancel in its dialog" + ran + rest}});
    if (ending == kDialogExceptionErr) {
      showBox({{"kind", "notice"},
               {"text", action + ": its dialog ended itself on a failure inside the plug-in (an exception, such as a "
                                 "preview it could not compute)" + ran + rest}});
    }
  }
  collectRecording();
}

// Narrows the selection to the given shapes when these is true, and to all other selected shapes
// when it is false. Paths that belong to no shape are dropped either way.
void Studio::selectShapes(const std::set<size_t>& shapes, bool these) {
  host::Document& document = host_.document();
  // The anchor states are copied before deselectAll clears them, so a partly selected path comes
  // back with the same anchors selected.
  std::vector<std::pair<HostArt, host::AnchorStates>> selected;
  for (const HostArt path : document.paths()) {
    const host::Art& art = document.art(path);
    const std::optional<size_t> shape = drawing_->shapeOf(path);
    if (art.selected && shape && shapes.contains(*shape) == these) selected.emplace_back(path, art.states);
  }
  document.deselectAll();
  for (const auto& [path, states] : selected) {
    // A path without anchor states has nothing to restore one by one and is selected as a whole.
    if (states.size() == 0) document.setSelected(path, true);
    for (size_t i = 0; i < states.size(); ++i) document.setSegmentState(path, static_cast<int32_t>(i), states[i]);
  }
}

// Empties the recorder without ending the recording: it is stopped to obtain the events and
// started again at once. Returns nothing when no recording is on.
std::vector<actions::RecordedEvent> Studio::takeRecorded() {
  actions::ActionManager& manager = host_.actions();
  if (!manager.isRecording()) return {};
  std::vector<actions::RecordedEvent> events = manager.stopRecording().events;
  manager.startRecording(kActionSetName);
  return events;
}

void Studio::collectRecording() {
  const std::vector<actions::RecordedEvent> events = takeRecorded();
  recorded_.insert(recorded_.end(), events.begin(), events.end());
}

void Studio::save(Request& request, const std::optional<std::filesystem::path>& as, bool overwrite) {
  const std::filesystem::path target = as.value_or(file_);
  // Compares the file on disk with the stamp of what was last read or saved. A save that
  // overwrites skips this, whether the person confirmed it or the target is another file.
  if (!overwrite && changedSince(target, onDisk_)) {
    throw Refused(target.filename().string() + " has been changed by another program since the studio read or saved it",
                  "changed");
  }
  std::string text;
  try {
    text = drawing_->result(host_.document());
    svg::writeFileAtomically(target, text);
  } catch (const std::exception& e) {
    request.answer({500, e.what(), {}});
    return;
  }
  // Reached only after the file has been written, so a failed save leaves the drawing unsaved. The
  // stamp comes from the text just written, not from reading the file again.
  saved_ = geometry();
  onDisk_ = stampOf(text);
  if (as) {
    file_ = *as;
    // The changes to come are the new file's.
    if (recovery_) {
      // This is a copy, because emplace below destroys the object the path came from.
      const std::filesystem::path folder = recovery_->path().parent_path();
      recovery_->remove();
      recovery_.emplace(folder, std::filesystem::weakly_canonical(*as));
    }
  }
}

void Studio::saveActions(Request& request) {
  const json& command = request.command();
  std::filesystem::path target;
  try {
    target = fileInFolder(file_.parent_path(), textField(command, "name", 1024), ".json");
  } catch (const NameError& e) {
    throw BadRequest(e.what());
  }
  if (recorded_.empty()) throw Refused("no action has been recorded");
  if (std::filesystem::exists(target) && !flagField(command, "overwrite", false))
    throw Refused(target.filename().string() + " exists already", "exists");
  try {
    // The set is named after its file: "warm.json" holds the set "warm".
    actions::saveActionSet({target.stem().string(), recorded_}, target);
  } catch (const actions::ActionError& e) {
    request.answer({500, e.what(), {}});
  }
}

void Studio::loadActions(const json& command) {
  std::filesystem::path source;
  try {
    source = fileInFolder(file_.parent_path(), textField(command, "name", 1024), ".json");
  } catch (const NameError& e) {
    throw BadRequest(e.what());
  }
  actions::ActionSet set;
  try {
    set = actions::loadActionSet(source);
  } catch (const actions::ActionError& e) {
    throw BadRequest(e.what());
  }
  const std::string file = svg::utf8Name(source.filename());
  // Every event is checked before recorded_ changes, so a set with one bad action leaves the
  // present list as it was. Without an actionCheck_ nothing is checked, and the message counts
  // actions from 1.
  for (size_t i = 0; i < set.events.size(); ++i) {
    if (const std::optional<std::string> fault = actionCheck_ ? actionCheck_(set.events[i]) : std::nullopt)
      throw BadRequest(file + ": action " + std::to_string(i + 1) + ": " + *fault);
  }
  // A loaded set replaces the list, whereas a recording is added to it.
  recorded_ = std::move(set.events);
}

// ---- modal: message boxes and dialogs

std::string Studio::showBox(json box) {
  // Ids only grow, so a late press meant for a box already closed does not match this one and is
  // refused.
  const uint64_t id = ++lastBox_;
  box["id"] = id;
  // Copied before box is moved away; without buttons of its own, a box gets a single OK.
  const json buttons = box.contains("buttons") ? box["buttons"] : json::array({"OK"});
  boxes_.push_back(std::move(box));
  publish();
  std::string pressed;
  // Waits on the same queue as run, inside whatever call opened the box. Bad or refused requests
  // are answered and the wait goes on; only a valid press or quitting ends it.
  while (!quitting_ && pressed.empty()) {
    const std::shared_ptr<Request> request = requests_.pop();
    serveAndAnswer(*request, [&] {
      if (serveAlways(*request)) return;
      if (request->name() != "dismiss") throw Refused("a message box is open; close it first");
      if (integerField(request->command(), "box", 0, INT64_MAX) != static_cast<int64_t>(id))
        throw Refused("that message box is closed already");
      // A dismissal that names no button counts as pressing the first one, which is "Restore" in
      // the recovery box.
      const std::string button = request->command().contains("button") ? textField(request->command(), "button", 64)
                                                                          : buttons.front().get<std::string>();
      if (std::find(buttons.begin(), buttons.end(), button) == buttons.end())
        throw BadRequest("the message box has no button " + shortText(button));
      pressed = button;
    });
  }
  // The loop above runs no plug-in and opens no box, so the last entry is still this one.
  boxes_.pop_back();
  publish();
  return pressed;
}

// While runFilterRoad or playShowingDialogs has set held_, the text is stored and the plug-in goes
// on at once; otherwise the plug-in waits until the page closes the box. errorAlert works alike
// and differs only in the kind.
void Studio::messageAlert(std::string_view text) {
  json box{{"kind", "message"}, {"text", text}};
  if (held_) {
    held_->push_back(std::move(box));
  } else {
    showBox(std::move(box));
  }
}

void Studio::errorAlert(std::string_view text) {
  json box{{"kind", "error"}, {"text", text}};
  if (held_) {
    held_->push_back(std::move(box));
  } else {
    showBox(std::move(box));
  }
}

// Not subject to held_: this box is shown at once and waited for.
void Studio::aboutBox(std::string_view plugin, std::string_view text1, std::string_view text2) {
  showBox({{"kind", "about"}, {"plugin", svg::utf8Path(plugin).stem().string()},
           {"text", text1}, {"text2", text2}});
}

// Gives a dialog its next user action. It publishes the dialog as it stands, then serves requests
// until one has acted on the session, and returns false once the studio is quitting.
bool Studio::next(dialogs::UserSession& session) {
  publish();
  while (!quitting_) {
    const std::shared_ptr<Request> request = requests_.pop();
    bool performed = false;
    serveAndAnswer(*request, [&] {
      if (serveAlways(*request)) return;
      if (request->name() != "dialog") throw Refused("a dialog is open; close it first");
      performed = serveDialog(*request, session);
    });
    if (performed) return true;
  }
  return false;
}

bool Studio::serveDialog(Request& request, dialogs::UserSession& session) {
  const json& command = request.command();
  // A copy of the dialog's state, against which the whole command is checked before anything is
  // done to the session.
  const dialogs::DialogState state = session.state();
  // Guards against a command the page sent for a dialog that has since been replaced by another.
  if (integerField(command, "dialog", INT32_MIN, INT32_MAX) != state.templateId)
    throw Refused("that dialog is no longer open");
  const std::string action = textField(command, "action", 16);
  // Filled in by the branches but run only after the answer, so that every refusal is thrown while
  // the request can still carry it.
  std::function<void()> perform;
  if (action == "enter") {
    perform = [&] { session.pressEnter(); };
  } else if (action == "escape") {
    perform = [&] { session.pressEscape(); };
  } else if (action == "close") {
    perform = [&] { session.close(); };
  } else if (action == "move") {
    const dialogs::Point to{static_cast<int32_t>(integerField(command, "x", -100000, 100000)),
                            static_cast<int32_t>(integerField(command, "y", -100000, 100000))};
    perform = [&session, to] { session.moveTo(to); };
  } else {
    const auto itemId = static_cast<int32_t>(integerField(command, "item", INT32_MIN, INT32_MAX));
    const auto item = std::find_if(state.items.begin(), state.items.end(),
                                   [&](const dialogs::ItemState& i) { return i.id == itemId; });
    if (item == state.items.end()) throw BadRequest("the dialog has no item " + std::to_string(itemId));
    if (!item->enabled || !item->visible) throw Refused("item " + std::to_string(itemId) + " is disabled or hidden");
    const std::string kind = dialogs::kindName(item->kind);
    const auto expect = [&](bool fits) {
      if (!fits) throw BadRequest("item " + std::to_string(itemId) + " is a " + kind + ", which cannot be given \"" + action + "\"");
    };
    if (action == "click") {
      expect(clickable(kind));
      perform = [&session, itemId] { session.click(itemId); };
    } else if (action == "type") {
      expect(kind == "edit field");
      std::string text = textField(command, "text", 255);
      perform = [&session, itemId, text] { session.type(itemId, text); };
    } else if (action == "set" || action == "drag") {
      // A slider can be set or dragged; edit fields, check boxes and radio buttons can only be
      // set.
      expect(kind == "slider" || (action == "set" && (kind == "edit field" || kind == "check box" || kind == "radio button")));
      const auto value = static_cast<float>(numberField(command, "value"));
      if (action == "drag") {
        perform = [&session, itemId, value] { session.dragTo(itemId, value); };
      } else {
        perform = [&session, itemId, value] { session.setValue(itemId, value); };
      }
    } else if (action == "pick") {
      expect(kind == "popup list");
      // Entries count from 1, so entry 1 is entries[0]; a popup without entries accepts no number.
      const auto entry = static_cast<int32_t>(integerField(command, "entry", 1, static_cast<int64_t>(item->entries.size())));
      if (!item->entries[entry - 1].enabled) throw Refused("entry " + std::to_string(entry) + " is disabled");
      perform = [&session, itemId, entry] { session.pick(itemId, entry); };
    } else {
      throw BadRequest("there is no dialog action \"" + action + "\"");
    }
  }
  // The action may end the dialog and run the filter, which may show message boxes whose
  // requests come after this one.
  request.answer({});
  // The answer has gone out, so a failed action is only logged. Returning false keeps next waiting
  // for another request, as though nothing had been done.
  try {
    perform();
  } catch (const dialogs::DialogError& e) {
    err_ << "tarquel studio: " << e.what() << '\n';
    return false;
  }
  return true;
}

}  // namespace tarquel::studio
