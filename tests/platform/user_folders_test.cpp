/*
 * Tests user_videos_folder and home_folder against a temporary home set up through HOME,
 * XDG_CONFIG_HOME and XDG_VIDEOS_DIR. Each table case writes or omits user-dirs.dirs under the
 * config folder and sets or unsets the videos variable. It then compares the result with the
 * expected path after a leading "~" is replaced by the temporary home. The second test leaves
 * XDG_CONFIG_HOME unset and gives HOME a trailing slash, so ~/.config must be searched and the
 * slash dropped.
 */
#include "platform/user_folders.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include "tests/support/test_env.h"

namespace {

using test_env::ScopedEnvironmentVariable;
using test_env::TempDir;

// The videos folder from the user's user-dirs.dirs, the environment and HOME, as
// xdg-user-dir reads them, with ~/Videos as the last resort.
TEST(UserVideosFolder, FollowsUserDirsThenTheEnvironmentThenHome) {
  struct Case {
    const char* name;
    std::optional<std::string> user_dirs;  // the file's text; none: no file
    const char* environment;               // XDG_VIDEOS_DIR, nullptr: unset
    std::string expected;                  // "~" stands for HOME
  };
  // A file line counts only in double quotes, holding an absolute path or $HOME followed by a
  // slash or the end. Otherwise the variable is used if absolute, then ~/Videos, with trailing
  // slashes dropped.
  const Case cases[] = {
      {"nothing named", std::nullopt, nullptr, "~/Videos"},
      {"environment", std::nullopt, "/srv/影片/", "/srv/影片"},
      {"relative environment", std::nullopt, "Videos2", "~/Videos"},
      {"file beats environment", "XDG_VIDEOS_DIR=\"$HOME/视频\"\n", "/srv/影片", "~/视频"},
      {"absolute in file", "# comment\nXDG_MUSIC_DIR=\"$HOME/Music\"\r\n  XDG_VIDEOS_DIR=\"/data/我的 视频\"\r\n", nullptr,
       "/data/我的 视频"},
      {"escaped characters", "XDG_VIDEOS_DIR=\"$HOME/a\\\"b\\$c\"\n", nullptr, "~/a\"b$c"},
      {"home itself (the folder turned off)", "XDG_VIDEOS_DIR=\"$HOME/\"\n", nullptr, "~"},
      {"last assignment wins", "XDG_VIDEOS_DIR=\"$HOME/one\"\nXDG_VIDEOS_DIR=\"$HOME/two\"\n", nullptr, "~/two"},
      {"commented out", "#XDG_VIDEOS_DIR=\"/srv/x\"\n", nullptr, "~/Videos"},
      {"relative or unquoted in file", "XDG_VIDEOS_DIR=\"videos\"\nXDG_VIDEOS_DIR=$HOME/x\n", "/srv/影片", "/srv/影片"},
      {"not $HOME but $HOMEX", "XDG_VIDEOS_DIR=\"$HOMEX/v\"\n", nullptr, "~/Videos"},
      {"no closing quote", "XDG_VIDEOS_DIR=\"/srv/v\n", nullptr, "~/Videos"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh home for each case, so a user-dirs.dirs written by an earlier case cannot be read.
    TempDir home;
    ScopedEnvironmentVariable home_variable("HOME", home.path().c_str());
    ScopedEnvironmentVariable config("XDG_CONFIG_HOME", (home / "config").c_str());
    ScopedEnvironmentVariable videos("XDG_VIDEOS_DIR", c.environment);
    if (c.user_dirs) {
      std::filesystem::create_directories(home / "config");
      test_env::write_file(home / "config/user-dirs.dirs", *c.user_dirs);
    }
    std::string expected = c.expected;
    // For example "~/视频" becomes the temporary home's path followed by "/视频".
    if (expected.front() == '~') expected = home.path() + expected.substr(1);
    EXPECT_EQ(user_videos_folder(), expected);
  }
}

TEST(UserVideosFolder, ReadsUserDirsFromHomeConfigWhenXdgConfigHomeIsUnset) {
  TempDir home;
  // The trailing slash checks that home_folder() returns the path without it.
  ScopedEnvironmentVariable home_variable("HOME", (home.path() + "/").c_str());
  ScopedEnvironmentVariable config("XDG_CONFIG_HOME", nullptr);
  std::filesystem::create_directories(home / ".config");
  test_env::write_file(home / ".config/user-dirs.dirs", "XDG_VIDEOS_DIR=\"$HOME/Filme\"\n");
  EXPECT_EQ(home_folder(), home.path());
  EXPECT_EQ(user_videos_folder(), home.path() + "/Filme");
}

}  // namespace
