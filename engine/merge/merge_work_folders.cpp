/*
 * Makes, checks, clears and removes the merge job's work folders under a run folder. Each folder's
 * path comes from `own_work_path` on run folder + "/" + name + "/". `is_own_merge_work_folder`
 * must hold before a folder's files are cleared or its tree removed: its real path sits right
 * under the real run folder by its own name, and it holds no listed source.
 */
#include "engine/merge/merge_work_folders.h"

#include "engine/common/copy_work_files.h"
#include "engine/common/file_helpers.h"
#include "platform/files.h"

namespace {

// Keeps a lone "/" so the root never becomes ""; "a//" gives "a".
std::string without_trailing_separator(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

// Only paths strictly below the folder: the next character must be '/', so "/x/ab" is not inside
// "/x/a", and "/x/a/" itself is not counted.
bool lies_inside(const std::string& real_path, const std::string& real_folder) {
  return real_path.size() > real_folder.size() + 1 && real_path.compare(0, real_folder.size(), real_folder) == 0 &&
         real_path[real_folder.size()] == '/';
}

}  // namespace

std::string merge_work_folder(const std::string& run_folder, const char* name) {
  return own_work_path(run_folder + "/" + name + "/");
}

std::string merge_first_parts_folder(const std::string& run_folder) {
  return merge_work_folder(run_folder, merge_first_parts_folder_name);
}

std::string merge_pair_folder(const std::string& run_folder) {
  return merge_work_folder(run_folder, merge_pair_folder_name);
}

bool is_own_merge_work_folder(const std::string& folder, const std::string& run_folder,
                              const std::vector<std::string>& listed_sources) {
  if (run_folder.empty() || !is_valid_folder_path(run_folder) || !is_valid_folder_path(folder)) return false;
  const std::string real_run = resolve_real_path(run_folder);
  const std::string real_folder = resolve_real_path(folder);
  if (real_run.empty() || real_folder.empty() || !is_folder(real_folder)) return false;
  // Right under the run folder, by the name the job gave it.
  const std::string name = without_trailing_separator(folder).substr(without_trailing_separator(folder).rfind('/') + 1);
  // With a run folder resolving to "/", the expected path is "/" + name rather than "//" + name.
  if (real_folder != (real_run == "/" ? "" : real_run) + "/" + name) return false;
  for (const std::string& source : listed_sources) {
    const std::string real_source = resolve_real_path(source);
    if (!real_source.empty() && lies_inside(real_source, real_folder)) return false;
  }
  return true;
}

bool prepare_merge_work_folder(const std::string& folder, const std::string& run_folder,
                               const std::vector<std::string>& listed_sources) {
  // Created first, since the check rejects a real path that is not an existing folder.
  if (!ensure_directory(folder)) return false;
  if (!is_own_merge_work_folder(folder, run_folder, listed_sources)) return false;
  clear_folder_files(without_trailing_separator(folder));
  return true;
}

void remove_merge_work_folder(const std::string& folder, const std::string& run_folder,
                              const std::vector<std::string>& listed_sources) {
  if (!path_exists(folder)) return;
  if (is_own_merge_work_folder(folder, run_folder, listed_sources)) remove_folder_tree(without_trailing_separator(folder));
}
