/*
 * Deletes the old temporary files that an interrupted replacement leaves in one folder. Names are
 * matched as plain strings, then lstat checks the file's type and age, so a link never counts.
 */
#include "platform/leftover_temp_files.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <ctime>

#include "platform/files.h"

namespace {

constexpr std::size_t random_part_length = 6;  // what mkostemp puts for "XXXXXX"

bool is_letter_or_digit(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

}  // namespace

bool is_replace_temporary_name(const std::string& name, const std::string& file_name) {
  // E.g. for file_name "a.txt" the prefix is ".a.txt." and a matching name is ".a.txt.Xy3k9Q",
  // with exactly six letters or digits after it.
  const std::string prefix = "." + file_name + ".";
  return !file_name.empty() && name.size() == prefix.size() + random_part_length && name.starts_with(prefix) &&
         std::all_of(name.begin() + static_cast<std::ptrdiff_t>(prefix.size()), name.end(), is_letter_or_digit);
}

int remove_leftover_temporary_files(const std::string& folder, const std::vector<std::string>& file_names,
                                    std::chrono::seconds min_age) {
  // An empty folder path returns 0 without listing anything.
  if (folder.empty()) return 0;
  const std::time_t now = std::time(nullptr);
  int removed = 0;
  for (const FolderEntry& entry : list_folder_entries(folder)) {
    if (entry.is_folder || entry.is_link) continue;
    if (std::none_of(file_names.begin(), file_names.end(),
                     [&](const std::string& file) { return is_replace_temporary_name(entry.name, file); }))
      continue;
    const std::string path = folder + "/" + entry.name;
    struct stat st;
    // lstat checks the entry again, since it may have changed after the listing; a failed lstat or
    // a non-regular file is skipped.
    if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
    // Every write of a replacement moves the time on; a time in the future (a clock
    // set back) counts as young.
    if (now - st.st_mtim.tv_sec < min_age.count()) continue;
    // Only successful unlinks are counted; a file that has gone or cannot be removed is passed
    // over without an error.
    if (::unlink(path.c_str()) == 0) ++removed;
  }
  return removed;
}
