// The static studio's files served for trying them (`tarquel studio --static FOLDER`): the
// files under one folder, read-only, on 127.0.0.1 only.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace tarquel::studio {

// The file under folder (an absolute, canonical folder) that the decoded request path names,
// "/" and a path ending in "/" naming the index.html there; nullopt for a path that leaves the
// folder (a ".." segment, a link out of it), that names no regular file, or that holds a
// backslash, a colon or a NUL.
std::optional<std::filesystem::path> staticFile(const std::filesystem::path& folder, std::string_view requestPath);

// The content type of a file by its extension; application/octet-stream for others.
std::string_view staticType(const std::filesystem::path& file);

// Serves the files under folder at 127.0.0.1:port (a free port when 0), each GET answered
// from the file; a Host that names another server, and any other method, refused. Calls
// started with the address once it listens, then serves until the process ends. Throws
// std::runtime_error when the port cannot be bound.
void serveStatic(const std::filesystem::path& folder, uint16_t port, const std::function<void(const std::string&)>& started);

}  // namespace tarquel::studio
