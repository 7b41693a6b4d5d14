# What the WebAssembly build adds (scripts/build-wasm configures it with Debian's emscripten):
# the libraries that Debian ships only for Linux, built from their sources as the Windows build
# builds them (cmake/windows/pugixml, cmake/windows/nlohmann_json), and no GoogleTest programs
# or benchmarks: the module's own tests run it in node and in Chromium (tests/wasm). There are
# no threads: emscripten's C library tells of one hardware thread, so the plug-in's worker pool
# does every call on the calling thread.
include(FetchContent)

# C++ exceptions caught as the native builds catch them (emscripten's default only throws),
# with WebAssembly's own exception handling rather than through calls out to JavaScript,
# which would slow every call that a handler or a destructor encloses.
add_compile_options(-fwasm-exceptions)
add_link_options(-fwasm-exceptions)

# pugixml from its Debian source, which scripts/setup fetches.
set(TARQUEL_PUGIXML_SOURCE /usr/local/src/pugixml CACHE PATH "pugixml's source tree")
# nlohmann/json is headers only; Debian's copy is used from a folder of its own, because adding
# the host's /usr/include would put glibc's headers before those of emscripten's C library.
set(TARQUEL_NLOHMANN_JSON_HEADERS /usr/include/nlohmann CACHE PATH "nlohmann/json's headers")
foreach(source IN ITEMS "${TARQUEL_PUGIXML_SOURCE}/src/pugixml.cpp" "${TARQUEL_NLOHMANN_JSON_HEADERS}/json.hpp")
  if(NOT EXISTS "${source}")
    message(FATAL_ERROR "${source} not found: the WebAssembly build compiles it from source. "
                        "Run scripts/setup, which installs it.")
  endif()
endforeach()

FetchContent_Declare(pugixml SOURCE_DIR "${CMAKE_CURRENT_LIST_DIR}/windows/pugixml" OVERRIDE_FIND_PACKAGE)
FetchContent_Declare(nlohmann_json SOURCE_DIR "${CMAKE_CURRENT_LIST_DIR}/windows/nlohmann_json"
                     OVERRIDE_FIND_PACKAGE)
FetchContent_MakeAvailable(pugixml nlohmann_json)

set(TARQUEL_BENCHMARKS OFF CACHE BOOL "" FORCE)
