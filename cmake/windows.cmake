# What the 32-bit Windows cross build adds (cmake/toolchain-mingw32.cmake selects it): the
# libraries that Debian ships only for Linux, built here from their sources with the cross
# compiler, and the link rules that make every program and plug-in stand alone.
include(FetchContent)

# Floating point in SSE2 registers, as on x86-64, rather than in the x87 unit's 80-bit ones:
# the same float and double arithmetic, so that both builds compute the same paths. A host may
# call in with a stack aligned to 4 bytes only, so every function realigns it for SSE.
add_compile_options(-msse2 -mfpmath=sse -mstackrealign)
# M_PI and the other constants of <cmath>, which glibc declares for C++ and mingw on request.
add_compile_definitions(_USE_MATH_DEFINES)

# Statically linked C++ runtime, libgcc and winpthread: Tarquel.aip and tarquel.exe need no DLL
# beside them. Plug-ins export what cmake/windows/plugin.def lists (PluginMain alone, undecorated
# __cdecl); a DLL with a .def file exports nothing else.
add_link_options(-static)
string(APPEND CMAKE_MODULE_LINKER_FLAGS " ${CMAKE_CURRENT_LIST_DIR}/windows/plugin.def")

# GoogleTest from Debian's source package googletest.
set(TARQUEL_GOOGLETEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest's source tree")
# pugixml from its Debian source, which scripts/setup fetches.
set(TARQUEL_PUGIXML_SOURCE /usr/local/src/pugixml CACHE PATH "pugixml's source tree")
# nlohmann/json is headers only; Debian's copy is used from a folder of its own, because adding
# the host's /usr/include would put the Linux C library's headers before mingw's.
set(TARQUEL_NLOHMANN_JSON_HEADERS /usr/include/nlohmann CACHE PATH "nlohmann/json's headers")
# The studio's server: cpp-httplib's source, whose httplib.h is the whole library (Debian's
# package is built for Linux, its header declarations only), which scripts/setup fetches; and
# Boost's headers (Beast, Asio), which are the same for every system.
set(TARQUEL_CPP_HTTPLIB_SOURCE /usr/local/src/cpp-httplib CACHE PATH "cpp-httplib's source tree")
set(TARQUEL_BOOST_HEADERS /usr/include/boost CACHE PATH "Boost's headers")

foreach(source IN ITEMS "${TARQUEL_GOOGLETEST_SOURCE}/CMakeLists.txt"
                        "${TARQUEL_PUGIXML_SOURCE}/src/pugixml.cpp"
                        "${TARQUEL_NLOHMANN_JSON_HEADERS}/json.hpp"
                        "${TARQUEL_CPP_HTTPLIB_SOURCE}/httplib.h"
                        "${TARQUEL_BOOST_HEADERS}/beast.hpp")
  if(NOT EXISTS "${source}")
    message(FATAL_ERROR "${source} not found: the Windows build compiles it from source. "
                        "Run scripts/setup, which installs it.")
  endif()
endforeach()

# Each library stands in for the package that find_package looks for in the folders that use it.
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
FetchContent_Declare(GTest SOURCE_DIR "${TARQUEL_GOOGLETEST_SOURCE}" OVERRIDE_FIND_PACKAGE)
FetchContent_Declare(pugixml SOURCE_DIR "${CMAKE_CURRENT_LIST_DIR}/windows/pugixml"
                     OVERRIDE_FIND_PACKAGE)
FetchContent_Declare(nlohmann_json SOURCE_DIR "${CMAKE_CURRENT_LIST_DIR}/windows/nlohmann_json"
                     OVERRIDE_FIND_PACKAGE)
FetchContent_MakeAvailable(GTest pugixml nlohmann_json)
add_subdirectory(${CMAKE_CURRENT_LIST_DIR}/windows/http ${CMAKE_BINARY_DIR}/windows-http)
