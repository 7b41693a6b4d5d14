// The host's services: strings and alerts, redraw, the view, undo, the runtime procedures,
// the basic suite, and the records of the suites that are taken but never called.
#include <cstring>
#include <string>

#include "platform/host/suites_p.h"

namespace tarquel::host::suites {

// Suite functions are plain C functions with no object argument, so they find the host through its
// static pointer. Callers run inside guarded, because this throws when no host lives.
Host& host() {
  Host* h = Host::current();
  if (h == nullptr) throw HostError(kBadParameterErr, "no host is running");
  return *h;
}

namespace {

// --- ADM Basic Suite

HostErr getIndexString(HostPlugin plugin, int32_t listId, int32_t index, char* buffer,
                       int32_t maxLength) {
  return guarded([&] {
    required(buffer, "buffer");
    if (maxLength < 0) throw HostError(kBadParameterErr, "negative string length");
    // Makes the result an empty string for the failures below. This byte is written even when
    // maxLength is 0.
    buffer[0] = '\0';
    const res::ResourceSet* resources = host().resources(plugin);
    if (resources == nullptr)
      throw HostError(kNotFoundErr, "plug-in " + std::to_string(plugin) + " is not loaded");
    // Added in 64 bits because two 32-bit values can overflow: 2147483647 + 1 gives 2147483648,
    // which is still a valid unsigned id.
    const int64_t id = int64_t{listId} + index;
    // An id outside the unsigned 32-bit range must not reach the cast, where -1 would wrap to
    // 4294967295 and might name a real string. It is treated as a string that does not exist.
    const std::optional<std::string> text =
        id < 0 || id > int64_t{UINT32_MAX} ? std::nullopt
                                           : resources->string(static_cast<uint32_t>(id));
    if (!text) throw HostError(kNotFoundErr, "no string " + std::to_string(id));
    // For "aé", the bytes 61 C3 A9, and a maxLength of 2, the length starts at 2. The byte there,
    // A9, continues a character, so the length drops to 1; C3 starts one, so the loop stops and
    // "a" is returned. A text that fits whole skips the loop.
    size_t length = std::min(text->size(), static_cast<size_t>(maxLength));
    // Back off to the start of a character: a UTF-8 continuation byte is 10xxxxxx.
    while (length > 0 && length < text->size() &&
           (static_cast<unsigned char>((*text)[length]) & 0xC0) == 0x80)
      --length;
    std::memcpy(buffer, text->data(), length);
    // The terminator comes on top of the copied bytes, so the buffer must have room for maxLength
    // + 1 bytes.
    buffer[length] = '\0';
  });
}

HostErr messageAlert(const char* text) {
  return guarded([&] { host().frontEnd().messageAlert(&required(text, "text")); });
}

HostErr errorAlert(const char* text) {
  return guarded([&] { host().frontEnd().errorAlert(&required(text, "text")); });
}

HostErr aboutBox(HostPlugin plugin, const char* text1, const char* text2) {
  return guarded([&] {
    required(text1, "text");
    required(text2, "text");
    Host& h = host();
    // pluginName throws for an unknown reference before the front end is called, so no box appears
    // for it.
    h.frontEnd().aboutBox(h.pluginName(plugin), text1, text2);
  });
}

const ADMBasicSuite kAdmBasicSuite = {getIndexString, messageAlert, errorAlert, aboutBox};

// --- AI Document Suite, AI Document View Suite, AI Undo Suite

HostErr redrawDocument() {
  return guarded([] {
    Host& h = host();
    h.frontEnd().redraw(h.document());
  });
}

const AIDocumentSuite kDocumentSuite = {redrawDocument};

HostErr getDocumentViewBounds(HostDocumentView view, HostRect* bounds) {
  return guarded([&] {
    required(bounds, "bounds");
    // The view is checked before bounds is written, so a refused call leaves the caller's
    // rectangle unchanged.
    if (view != 0) throw HostError(kNotFoundErr, "the document has only its current view");
    *bounds = host().document().viewBounds();
  });
}

const AIDocumentViewSuite kDocumentViewSuite = {getDocumentViewBounds};

HostErr undoChanges() {
  return guarded([] { host().document().undo(); });
}

const AIUndoSuite kUndoSuite = {undoChanges};

// --- SP Runtime Suite

HostErr startupNotify(int32_t kind, const char* text, void* hostData) {
  return guarded([&] {
    Host& h = host();
    required(text, "text");
    // getHostProcs hands out the host's address as this opaque value, and the plug-in has to pass
    // it back unchanged; any other pointer is refused.
    if (hostData != &h) throw HostError(kBadParameterErr, "host data not from the host's procedures");
    if (kind != kStartupNotifyStatus) throw HostError(kBadParameterErr, "unknown notification kind");
    h.frontEnd().startupNotice(kind, text);
  });
}

HostErr getHostProcs(HostProcs* procs) {
  // The function and its host data travel as a pair, since startupNotify accepts only the address
  // given here.
  return guarded([&] { required(procs, "procedures") = {startupNotify, &host()}; });
}

const SPRuntimeSuite kRuntimeSuite = {getHostProcs};

// --- SP Basic Suite

HostErr acquireSuite(const char* name, int32_t version, const void** suite) {
  // Uses current() and not host(), because host() throws and there is no guarded here to turn that
  // into a code. With no host living, *suite is left unwritten.
  Host* h = Host::current();
  return h == nullptr ? kBadParameterErr : h->suites().acquire(name, version, suite);
}

HostErr releaseSuite(const char* name, int32_t version) {
  Host* h = Host::current();
  return h == nullptr ? kBadParameterErr : h->suites().release(name, version);
}

HostBool32 isEqual(const char* a, const char* b) {
  // The null tests come first because strcmp must not be given null. Two null names therefore
  // count as unequal.
  return a != nullptr && b != nullptr && std::strcmp(a, b) == 0;
}

const SPBasicSuite kBasicSuite = {acquireSuite, releaseSuite, isEqual};

// The registry refuses a null suite, so each of these needs a real record whose address can be
// handed out. Its entry is null, so a plug-in may acquire the suite but must not call through it.
const AIGroupSuite kGroupSuite = {nullptr};
const AILayerSuite kLayerSuite = {nullptr};
const AINotifierSuite kNotifierSuite = {nullptr};
const AIPreferenceSuite kPreferenceSuite = {nullptr};
const AIRandomSuite kRandomSuite = {nullptr};
const SPAccessSuite kAccessSuite = {nullptr};
const SPBlocksSuite kBlocksSuite = {nullptr};
const SPSuitesSuite kSuitesSuite = {nullptr};

}  // namespace

// The records are static constants, so these addresses stay valid until the program ends, as the
// registry requires: it keeps the bare pointer and copies nothing.
const ADMBasicSuite* admBasicSuite() { return &kAdmBasicSuite; }
const AIDocumentSuite* documentSuite() { return &kDocumentSuite; }
const AIDocumentViewSuite* documentViewSuite() { return &kDocumentViewSuite; }
const AIUndoSuite* undoSuite() { return &kUndoSuite; }
const SPRuntimeSuite* runtimeSuite() { return &kRuntimeSuite; }
const SPBasicSuite* basicSuite() { return &kBasicSuite; }
const AIGroupSuite* groupSuite() { return &kGroupSuite; }
const AILayerSuite* layerSuite() { return &kLayerSuite; }
const AINotifierSuite* notifierSuite() { return &kNotifierSuite; }
const AIPreferenceSuite* preferenceSuite() { return &kPreferenceSuite; }
const AIRandomSuite* randomSuite() { return &kRandomSuite; }
const SPAccessSuite* accessSuite() { return &kAccessSuite; }
const SPBlocksSuite* blocksSuite() { return &kBlocksSuite; }
const SPSuitesSuite* suitesSuite() { return &kSuitesSuite; }

}  // namespace tarquel::host::suites
