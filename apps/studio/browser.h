// Opening the studio's page in the user's web browser (tarquel studio --open): xdg-open on
// POSIX (browser_posix.cpp), the shell's default for the address on Windows
// (browser_windows.cpp). The address carries the run's token, so it is handed over as one
// argument, never through a shell that would read it.
#pragma once

#include <string>

namespace tarquel::studio {

// Starts the default browser on url, without waiting for it. Returns why it could not be
// started, or an empty string.
std::string openInBrowser(const std::string& url);

}  // namespace tarquel::studio
