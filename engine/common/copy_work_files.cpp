#include "engine/common/copy_work_files.h"

#include <array>
#include <mutex>
#include <set>
#include <string_view>

#include "platform/files.h"
#include "platform/owner_lock.h"

namespace {

constexpr const char* tag_start = "_copy";

// The folders under the run folder that hold work files: the run folder itself and the
// converter's working folder.
constexpr std::array<const char*, 2> work_places = {"", "/bin"};

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Skips the digits from `at`; the position after them, or npos when there are none.
std::size_t after_digits(const std::string& text, std::size_t at) {
  const std::size_t start = at;
  while (at < text.size() && is_digit(text[at])) ++at;
  return at > start ? at : std::string::npos;
}

// Removes one entry of a work place: a real folder with all it holds, anything else
// (a file, a link) by itself. True when nothing is there afterwards.
bool remove_entry(const std::string& path, const FolderEntry& entry) {
  if (entry.is_folder) return remove_folder_tree(path);
  return remove_file(path);
}

// Removes the entries tagged `tag` in the work places of `run_folder`, except its lock
// file; true when all of them went.
bool remove_tagged_entries(const std::string& run_folder, const std::string& tag) {
  const std::string lock_file = copy_lock_file(run_folder, tag);
  bool all_removed = true;
  for (const char* place : work_places) {
    const std::string folder = run_folder + place;
    for (const FolderEntry& entry : list_folder_entries(folder)) {
      const std::string path = folder + "/" + entry.name;
      if (work_name_tag(entry.name) != tag || path == lock_file) continue;
      if (!remove_entry(path, entry)) all_removed = false;
    }
  }
  return all_removed;
}

struct CopyLockState {
  std::mutex mutex;
  std::string run_folder;  // where the lock is held; "" while none is
  OwnerLock lock;
};

CopyLockState& copy_lock_state() {
  static CopyLockState state;
  return state;
}

void end_locked(CopyLockState& state) {
  if (!state.lock.held()) return;
  if (remove_tagged_entries(state.run_folder, copy_work_tag())) {
    state.lock.remove_file_and_release();
  } else {
    state.lock.release();
  }
  state.run_folder.clear();
}

}  // namespace

std::string copy_work_tag() { return "copy" + process_owner_tag(); }

std::string own_work_path(const std::string& path) {
  std::string body = path;
  std::string trailing;
  while (body.size() > 1 && body.back() == '/') {
    trailing += '/';
    body.pop_back();
  }
  const std::size_t name_start = body.rfind('/') == std::string::npos ? 0 : body.rfind('/') + 1;
  std::size_t dot = body.rfind('.');
  if (dot == std::string::npos || dot <= name_start) dot = body.size();
  return body.substr(0, dot) + "_" + copy_work_tag() + body.substr(dot) + trailing;
}

std::string work_name_tag(const std::string& name) {
  const std::size_t start = name.rfind(tag_start);
  if (start == std::string::npos || name.find('/') != std::string::npos) return {};
  const std::size_t pid_end = after_digits(name, start + std::string_view(tag_start).size());
  if (pid_end == std::string::npos || pid_end >= name.size() || name[pid_end] != '-') return {};
  const std::size_t stamp_end = after_digits(name, pid_end + 1);
  if (stamp_end == std::string::npos) return {};
  if (stamp_end < name.size() && name[stamp_end] != '.') return {};
  return name.substr(start + 1, stamp_end - start - 1);
}

std::string copy_lock_file(const std::string& run_folder, const std::string& tag) {
  return run_folder + "/work_" + tag + ".lock";
}

bool start_copy_work_files(const std::string& run_folder) {
  CopyLockState& state = copy_lock_state();
  {
    std::lock_guard guard(state.mutex);
    if (!state.lock.held() || state.run_folder != run_folder) {
      end_locked(state);
      state.lock = OwnerLock::hold(copy_lock_file(run_folder, copy_work_tag()));
      if (state.lock.held()) state.run_folder = run_folder;
    }
  }
  remove_abandoned_work_files(run_folder);
  std::lock_guard guard(state.mutex);
  return state.lock.held();
}

int remove_abandoned_work_files(const std::string& run_folder) {
  if (run_folder.empty()) return 0;
  const std::string own = copy_work_tag();
  std::set<std::string> tags;
  for (const char* place : work_places) {
    for (const FolderEntry& entry : list_folder_entries(run_folder + place)) {
      if (std::string tag = work_name_tag(entry.name); !tag.empty() && tag != own) tags.insert(std::move(tag));
    }
  }
  int removed = 0;
  for (const std::string& tag : tags) {
    // Free only when the copy that held it has ended. Held while its files go, so that
    // another copy starting now leaves them to this one.
    OwnerLock lock = OwnerLock::take_if_free(copy_lock_file(run_folder, tag));
    if (!lock.held()) continue;
    if (remove_tagged_entries(run_folder, tag)) {
      lock.remove_file_and_release();
      ++removed;
    }
  }
  return removed;
}

void end_copy_work_files() {
  CopyLockState& state = copy_lock_state();
  std::lock_guard guard(state.mutex);
  end_locked(state);
}
