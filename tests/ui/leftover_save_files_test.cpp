// Start-up removes what saves cut off by a killed program left in the data folder, but
// not a save another running copy is making.

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/ui/settings_test_support.h"

namespace fs = std::filesystem;

TEST(LeftoverSaveFiles, StartUpRemovesOldTemporarySaveFilesAndKeepsFreshOnes) {
  HeadlessGui g;
  MainWindowRunFolder run;
  run.write_config("[批量剪辑视频]\r\nx4=y\r\n");
  const std::string data = run.path() + "/data";
  const std::string big(4 << 20, 'x');
  for (const char* name : {".qfconfig.ini.k3Jd9Q", ".ffmpeg.txt.Zz0aB1", ".qfconfig.ini.Fresh1", "keep.txt"}) {
    test_env::write_file(data + "/" + name, big);
    if (std::string(name) != ".qfconfig.ini.Fresh1")
      fs::last_write_time(data + "/" + name, fs::file_time_type::clock::now() - std::chrono::minutes(5));
  }
  start_main_window(g, run);

  EXPECT_FALSE(fs::exists(data + "/.qfconfig.ini.k3Jd9Q"));
  EXPECT_FALSE(fs::exists(data + "/.ffmpeg.txt.Zz0aB1"));
  EXPECT_TRUE(fs::exists(data + "/.qfconfig.ini.Fresh1"));  // another copy may be writing it
  EXPECT_TRUE(fs::exists(data + "/keep.txt"));
  EXPECT_TRUE(gui().checked(control("head_trim_check")));
}
