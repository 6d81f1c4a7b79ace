#pragma once
// The user's own folders as the desktop names them (the XDG user directories), so the
// program's outputs land where the file manager shows them.

#include <string>

// The user's home folder: HOME when it is an absolute path, else the account's home
// from the password database; empty when neither is known. Without a trailing "/".
std::string home_folder();

// The user's videos folder, without a trailing "/": XDG_VIDEOS_DIR of the user's
// user-dirs.dirs ($XDG_CONFIG_HOME, else ~/.config), as xdg-user-dir reads it; else
// the XDG_VIDEOS_DIR environment variable; else ~/Videos. A value that is not an
// absolute path once "$HOME" is put in is passed over. Empty only without a home.
std::string user_videos_folder();
