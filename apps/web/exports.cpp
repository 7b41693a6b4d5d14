// The functions that the JavaScript module calls (js/index.js). Each takes its request as
// JSON and answers through the reply, which stays readable until the next call: a JSON text
// and, after a run or play, the drawing's bytes. A call returns 0 when it succeeded; else the
// reply's text is {"message", "status"}: the tool's message and its exit status (2 for a
// usage or input error, 1 when the filter failed or found nothing to work on).
#include <emscripten/emscripten.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstddef>
#include <optional>
#include <string>

#include "apps/common/errors.h"
#include "apps/web/web_host.h"

namespace tarquel::web {
namespace {
using nlohmann::json;

// Where the program carries its plug-in, and where drawings are written for their runs
// (apps/web/CMakeLists.txt).
constexpr const char* kPluginFolder = "/tarquel/plugins";
constexpr const char* kWorkFolder = "/tarquel/work";

// Emscripten's C library starts with a file creation mask of every bit, which would leave the
// files the host writes (the action set a run records) unreadable: the usual mask is set before
// the static initialisers, one of which reads it (platform/svg/file_replace_posix.cpp).
__attribute__((constructor(101))) void usualCreationMask() { umask(022); }

struct Reply {
  std::string text;
  std::string drawing;
};
Reply reply;
std::optional<WebHost> host;

WebHost& theHost() {
  if (!host) {
    std::filesystem::create_directories(kWorkFolder);
    host.emplace(kPluginFolder, kWorkFolder);
  }
  return *host;
}

// Messages may hold any bytes of a drawing: what is not UTF-8 is replaced.
std::string textOf(const json& value) { return value.dump(-1, ' ', false, json::error_handler_t::replace); }

template <typename Work>
int answer(Work work) {
  reply = {};
  const auto failed = [](const char* message, int status) {
    reply = {textOf({{"message", message}, {"status", status}}), {}};
    return 1;
  };
  try {
    work();
    return 0;
  } catch (const cli::UsageError& e) {
    return failed(e.what(), cli::kExitError);
  } catch (const cli::InputError& e) {
    return failed(e.what(), cli::kExitError);
  } catch (const std::exception& e) {
    // RunFailed, or a fault of the host or of a plug-in during the run.
    return failed(e.what(), cli::kExitFailed);
  }
}

// "anchors": [[shape, subpath, anchor], ...], each counted from 0, shapes in the file's order.
std::vector<tarquel::cli::ShapeAnchor> anchorsOf(const json& request) {
  std::vector<tarquel::cli::ShapeAnchor> anchors;
  if (!request.contains("anchors")) return anchors;
  const json& list = request.at("anchors");
  if (!list.is_array()) throw tarquel::cli::UsageError("the anchors to select are not a list");
  for (const json& a : list) {
    if (!a.is_array() || a.size() != 3 || !std::all_of(a.begin(), a.end(), [](const json& n) { return n.is_number_unsigned(); }))
      throw tarquel::cli::UsageError("an anchor to select is not [shape, subpath, anchor], each a count from 0");
    anchors.push_back({a[0].get<size_t>(), a[1].get<size_t>(), a[2].get<size_t>()});
  }
  return anchors;
}

// "shapes": [shape, ...], counted from 0 in the file's order; none when absent.
std::vector<size_t> shapesOf(const json& request) {
  if (!request.contains("shapes")) return {};
  const json& list = request.at("shapes");
  if (!list.is_array() || !std::all_of(list.begin(), list.end(), [](const json& n) { return n.is_number_unsigned(); }))
    throw tarquel::cli::UsageError("the shapes to select are not a list of counts from 0");
  return list.get<std::vector<size_t>>();
}

DrawingInput drawingInput(const json& request, const char* bytes, size_t size) {
  return {std::string(bytes, size), request.at("name").get<std::string>(),
          request.at("select").get<std::vector<std::string>>(), shapesOf(request), anchorsOf(request)};
}

void answerWith(const Outcome& outcome) {
  json text = {{"warnings", outcome.warnings}, {"changed", outcome.changed}};
  if (!outcome.recorded.empty()) text["recorded"] = outcome.recorded;
  reply = {textOf(text), outcome.drawing};
}
}  // namespace
}  // namespace tarquel::web

using namespace tarquel::web;

extern "C" {

// The filters: WebHost::catalog.
EMSCRIPTEN_KEEPALIVE int tarquel_catalog() {
  return answer([] { reply.text = textOf(theHost().catalog()); });
}

// request: {"filter", "set": ["PARAM=VALUE", ...], "select": [id, ...], "anchors", "name"}, or with
// "dialog": a dialog script in place of "set"; the drawing's bytes beside it. The reply adds
// "recorded" (the action set's text) and, with a dialog script, "files" ({name: text}).
EMSCRIPTEN_KEEPALIVE int tarquel_run(const char* request, size_t requestSize, const char* drawing, size_t drawingSize) {
  return answer([&] {
    const json r = json::parse(std::string_view(request, requestSize));
    const std::string filter = r.at("filter").get<std::string>();
    if (!r.contains("dialog")) {
      answerWith(theHost().run(filter, r.at("set").get<std::vector<std::string>>(), drawingInput(r, drawing, drawingSize)));
      return;
    }
    const DialogRun run = theHost().runWithDialog(filter, r.at("dialog").get<std::string>(),
                                                  drawingInput(r, drawing, drawingSize));
    json files = json::object();
    for (const tarquel::cli::SideFile& file : run.files) files[file.path.string()] = file.text;
    reply = {textOf({{"warnings", run.outcome.warnings},
                     {"changed", run.outcome.changed},
                     {"recorded", run.recorded},
                     {"files", std::move(files)}}),
             run.outcome.drawing};
  });
}

// request: {"filter", "actions": dialog commands, "select", "name", "withDrawing"}; the
// drawing's bytes beside it when withDrawing. The reply: {"state", "warnings"}, the preview
// as the drawing's bytes.
EMSCRIPTEN_KEEPALIVE int tarquel_dialog(const char* request, size_t requestSize, const char* drawing, size_t drawingSize) {
  return answer([&] {
    const json r = json::parse(std::string_view(request, requestSize));
    std::optional<DrawingInput> input;
    if (r.at("withDrawing").get<bool>()) input = drawingInput(r, drawing, drawingSize);
    DialogView view = theHost().dialog(r.at("filter").get<std::string>(), r.at("actions").get<std::string>(),
                                       input ? &*input : nullptr);
    reply = {textOf({{"state", std::move(view.state)}, {"warnings", view.warnings}}), std::move(view.preview)};
  });
}

// request: {"actions": the action set's text, "actionsName", "select", "anchors", "name"},
// and "dialog": a dialog script to play it with its dialogs shown.
EMSCRIPTEN_KEEPALIVE int tarquel_play(const char* request, size_t requestSize, const char* drawing, size_t drawingSize) {
  return answer([&] {
    const json r = json::parse(std::string_view(request, requestSize));
    const std::string actions = r.at("actions").get<std::string>();
    const std::string name = r.at("actionsName").get<std::string>();
    if (r.contains("dialog")) {
      answerWith(theHost().playWithDialogs(actions, name, r.at("dialog").get<std::string>(), drawingInput(r, drawing, drawingSize)));
      return;
    }
    answerWith(theHost().play(actions, name, drawingInput(r, drawing, drawingSize)));
  });
}

// request: {"actions", "actionsName", "dialogActions", "select", "anchors", "name"}; the
// drawing's bytes beside it. The reply: {"state" (null when no dialog is left open), "action",
// "actionName", "played", "ending", "warnings"}, the preview as the drawing's bytes.
EMSCRIPTEN_KEEPALIVE int tarquel_play_dialog(const char* request, size_t requestSize, const char* drawing, size_t drawingSize) {
  return answer([&] {
    const json r = json::parse(std::string_view(request, requestSize));
    PlayView view = theHost().playDialog(r.at("actions").get<std::string>(), r.at("actionsName").get<std::string>(),
                                         r.at("dialogActions").get<std::string>(), drawingInput(r, drawing, drawingSize));
    reply = {textOf({{"state", std::move(view.dialog.state)},
                     {"action", view.action},
                     {"actionName", view.actionName},
                     {"played", view.played},
                     {"ending", view.ending},
                     {"warnings", view.dialog.warnings}}),
             std::move(view.dialog.preview)};
  });
}

// request: {"name", "generation"}; the drawing's bytes beside it. The reply: {"warnings",
// "paths", "drawing"}, the drawing as Tarquel Studio's page reads it and its paths; their
// coordinates as the drawing's bytes.
EMSCRIPTEN_KEEPALIVE int tarquel_show(const char* request, size_t requestSize, const char* drawing, size_t drawingSize) {
  return answer([&] {
    const json r = json::parse(std::string_view(request, requestSize));
    ShownDocument shown = theHost().show({std::string(drawing, drawingSize), r.at("name").get<std::string>(), {}, {}, {}},
                                         r.at("generation").get<uint64_t>());
    // The drawing's and the paths' texts are JSON already, and large: put in as they are.
    reply = {"{\"warnings\": " + textOf(shown.warnings) + ", \"paths\": " + shown.paths + ", \"drawing\": " + shown.drawing + "}",
             std::move(shown.segments)};
  });
}

EMSCRIPTEN_KEEPALIVE const char* tarquel_reply_text() { return reply.text.data(); }
EMSCRIPTEN_KEEPALIVE size_t tarquel_reply_text_size() { return reply.text.size(); }
EMSCRIPTEN_KEEPALIVE const char* tarquel_reply_drawing() { return reply.drawing.data(); }
EMSCRIPTEN_KEEPALIVE size_t tarquel_reply_drawing_size() { return reply.drawing.size(); }
}
