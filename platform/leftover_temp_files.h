#pragma once
// The temporary files that `replace_file_contents` (platform/files.h) leaves behind
// when the process is killed between making one and renaming it into place: "." + the
// file's name + "." + six letters or digits, in the file's folder.

#include <chrono>
#include <string>
#include <vector>

// True when `name` is a temporary name that a replacement of the file `file_name`
// makes.
bool is_replace_temporary_name(const std::string& name, const std::string& file_name);

// Removes, directly inside `folder`, the regular files (never a link or a folder) with
// a temporary name of one of `file_names` that were last written at least `min_age`
// ago. A younger one may belong to a replacement still under way in another process,
// and is left alone. Returns the number of files removed.
int remove_leftover_temporary_files(const std::string& folder, const std::vector<std::string>& file_names,
                                    std::chrono::seconds min_age);
