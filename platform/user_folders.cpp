/*
 * Finds the user's home folder and videos folder on a Unix-like system as absolute paths without
 * trailing slashes, or an empty string when none can be found. The home folder comes from HOME
 * when that is absolute, and otherwise from the password database entry for the current user. The
 * videos folder is taken from the last XDG_VIDEOS_DIR line in user-dirs.dirs under the config
 * home, then from the XDG_VIDEOS_DIR environment variable, then as Videos under home.
 */
#include "platform/user_folders.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <optional>

namespace {

// A lone "/" is kept: "/home/a//" becomes "/home/a", while "/" stays "/".
std::string without_trailing_slashes(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

// A value as user-dirs.dirs writes it ("$HOME/Videos" or "/abs/path", in double
// quotes, with "\" before a quote, "\", "$" or "`"); the absolute folder it names.
std::optional<std::string> user_dirs_value(const std::string& text, const std::string& home) {
  // A backslash takes the next character literally. Anything after the closing quote is ignored.
  if (text.size() < 2 || text.front() != '"') return std::nullopt;
  std::string value;
  std::size_t i = 1;
  for (; i < text.size() && text[i] != '"'; ++i) {
    if (text[i] == '\\' && i + 1 < text.size()) ++i;
    value += text[i];
  }
  if (i == text.size()) return std::nullopt;  // no closing quote
  // "$HOME" is expanded only when followed by "/" or nothing. With home "/home/a", "$HOME/Videos"
  // becomes "/home/a/Videos", and a home of "/" gives "/Videos".
  if (value.rfind("$HOME", 0) == 0 && (value.size() == 5 || value[5] == '/')) {
    if (home.empty()) return std::nullopt;
    value = (home == "/" ? "" : home) + value.substr(5);
  }
  if (value.empty() || value.front() != '/') return std::nullopt;
  return without_trailing_slashes(value);
}

std::optional<std::string> videos_folder_from_user_dirs(const std::string& home) {
  std::string config_home;
  // XDG_CONFIG_HOME is used only when it is absolute.
  if (const char* x = std::getenv("XDG_CONFIG_HOME"); x && *x == '/') {
    config_home = x;
  } else if (!home.empty()) {
    config_home = home + "/.config";
  } else {
    return std::nullopt;
  }
  // A missing file yields no lines, and so no folder.
  std::ifstream file(config_home + "/user-dirs.dirs");
  std::optional<std::string> found;
  const std::string key = "XDG_VIDEOS_DIR=";
  for (std::string line; std::getline(file, line);) {
    // Carriage returns are dropped from line ends, and leading spaces and tabs are allowed before
    // the key.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const std::size_t start = line.find_first_not_of(" \t");
    if (start == std::string::npos || line.compare(start, key.size(), key) != 0) continue;
    // The shell that reads the file keeps the last assignment.
    if (auto value = user_dirs_value(line.substr(start + key.size()), home)) found = std::move(value);
  }
  return found;
}

}  // namespace

std::string home_folder() {
  if (const char* h = std::getenv("HOME"); h && *h == '/') return without_trailing_slashes(h);
  if (const passwd* account = getpwuid(getuid()); account && account->pw_dir && *account->pw_dir == '/')
    return without_trailing_slashes(account->pw_dir);
  return {};
}

std::string user_videos_folder() {
  const std::string home = home_folder();
  if (auto folder = videos_folder_from_user_dirs(home)) return *folder;
  if (const char* v = std::getenv("XDG_VIDEOS_DIR"); v && *v == '/') return without_trailing_slashes(v);
  if (home.empty()) return {};
  // A home of "/" gives "/Videos" rather than "//Videos".
  return (home == "/" ? "" : home) + "/Videos";
}
