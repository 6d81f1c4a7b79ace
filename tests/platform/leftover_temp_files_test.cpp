/*
 * Checks that remove_leftover_temporary_files deletes only old entries named as a dot, one of the
 * listed file names, a dot and six letters or digits, inside the given folder, and returns how
 * many went. A folder is seeded with entries that match and entries that miss in one way each. A
 * folder, a link and a fresh file with fitting names stay too. The sorted listing of survivors is
 * then compared whole.
 */
#include "platform/leftover_temp_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "platform/files.h"
#include "tests/support/test_env.h"

namespace fs = std::filesystem;
using test_env::TempDir;
using test_env::write_file;

namespace {

// Two minutes back is past the 60-second limit the test passes, so the entry counts as old.
void make_old(const std::string& path) {
  fs::last_write_time(path, fs::file_time_type::clock::now() - std::chrono::minutes(2));
}

// Sorted names only, so the comparison does not depend on the order the directory is iterated in.
std::vector<std::string> names_in(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace

TEST(LeftoverTemporaryFiles, OnlyOldTemporaryFilesOfTheNamedFilesGo) {
  TempDir dir;
  const std::string data = dir / "data";
  fs::create_directory(data);
  // Each of these is aged; only the first two match a listed name followed by exactly six letters
  // or digits.
  const char* old_files[] = {
      ".qfconfig.ini.Ab12Cd",  // goes
      ".ffmpeg.txt.XyZ789",    // goes
      ".qfconfig.ini.Ab12C",   // the random part too short
      ".qfconfig.ini.Ab12Cde",  // too long
      ".qfconfig.ini.Ab12C-",  // not a letter or digit
      ".other.ini.Ab12Cd",     // another file's
      "qfconfig.ini",          // the settings file itself
      "qfconfig.ini.Ab12Cd",   // no leading dot
  };
  for (const char* name : old_files) {
    write_file(data + "/" + name, "x");
    make_old(data + "/" + name);
  }
  // Fits the pattern but is younger than 60 seconds, so it must stay.
  write_file(data + "/.qfconfig.ini.Fresh1", "being written by another copy");
  fs::create_directory(data + "/.qfconfig.ini.Folder");
  make_old(data + "/.qfconfig.ini.Folder");
  // The link itself is not aged, while the settings file it points at is.
  fs::create_symlink(data + "/qfconfig.ini", data + "/.qfconfig.ini.Link01");
  write_file(dir / ".qfconfig.ini.Outsd1", "x");  // beside data, not in it
  make_old(dir / ".qfconfig.ini.Outsd1");

  // Two removals are expected: .qfconfig.ini.Ab12Cd and .ffmpeg.txt.XyZ789.
  EXPECT_EQ(remove_leftover_temporary_files(data, {"qfconfig.ini", "ffmpeg.txt"}, std::chrono::seconds(60)), 2);
  EXPECT_EQ(names_in(data), (std::vector<std::string>{".other.ini.Ab12Cd", ".qfconfig.ini.Ab12C", ".qfconfig.ini.Ab12C-",
                                                      ".qfconfig.ini.Ab12Cde", ".qfconfig.ini.Folder",
                                                      ".qfconfig.ini.Fresh1", ".qfconfig.ini.Link01", "qfconfig.ini",
                                                      "qfconfig.ini.Ab12Cd"}));
  EXPECT_TRUE(fs::exists(dir / ".qfconfig.ini.Outsd1"));
  // A folder that does not exist gives 0 rather than failing.
  EXPECT_EQ(remove_leftover_temporary_files(dir / "missing", {"qfconfig.ini"}, std::chrono::seconds(60)), 0);
  // An empty file name gives no match.
  EXPECT_FALSE(is_replace_temporary_name(".Ab12Cd", ""));
}
