// Each running copy's work names, and the removal at start of what copies that ended
// left: only a copy whose lock file is there and free is taken for ended.

#include "engine/common/copy_work_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/owner_lock.h"
#include "tests/support/test_env.h"

namespace fs = std::filesystem;
using test_env::read_file;
using test_env::TempDir;
using test_env::write_file;

TEST(CopyWorkFiles, WorkNamesCarryThisCopysTagBeforeTheExtension) {
  const std::string tag = copy_work_tag();
  EXPECT_TRUE(tag.starts_with("copy")) << tag;
  struct Case {
    std::string path, own;
  };
  for (const Case& c : {Case{"/r/v_tempx", "/r/v_tempx_" + tag}, Case{"/r/v_temp1/", "/r/v_temp1_" + tag + "/"},
                        Case{"/r/bin/temp.mkv", "/r/bin/temp_" + tag + ".mkv"},
                        Case{"/r/bin/font.v2.ttc", "/r/bin/font.v2_" + tag + ".ttc"},
                        Case{"/r.d/bin/.hidden", "/r.d/bin/.hidden_" + tag}, Case{"xy.jpg", "xy_" + tag + ".jpg"}}) {
    EXPECT_EQ(own_work_path(c.path), c.own) << c.path;
    // The name it gives is read back as this copy's.
    std::string name = c.own.substr(0, c.own.find_last_not_of('/') + 1);
    name = name.substr(name.rfind('/') == std::string::npos ? 0 : name.rfind('/') + 1);
    EXPECT_EQ(work_name_tag(name), tag) << name;
  }
  for (const char* name : {"v_tempx", "temp.mkv", "photo_2023-12.jpg", "a_copy.txt", "a_copy12.jpg", "a_copy1-.jpg",
                           "a_copy-2.jpg", "a_copy1-2x.jpg", "a_copy1-2_x.jpg"}) {
    EXPECT_EQ(work_name_tag(name), "") << name;
  }
  EXPECT_EQ(work_name_tag("v_tempx_copy12-34"), "copy12-34");
  EXPECT_EQ(work_name_tag("temp_copy12-34.mkv"), "copy12-34");
  EXPECT_EQ(copy_lock_file("/r", "copy12-34"), "/r/work_copy12-34.lock");
}

// A run folder with the work of three other copies: one that ended (its lock file free),
// one that runs (its lock held), one without a lock file; and files of the user's.
class AbandonedWork : public ::testing::Test {
 protected:
  void SetUp() override {
    run = dir / "run";
    fs::create_directories(run + "/bin");
    fs::create_symlink("/bin/true", run + "/bin/ffmpeg");
    fs::create_directories(run + "/v_tempx");
    for (const std::string& tag : {ended, running, unlocked}) {
      fs::create_directories(run + "/v_tempx_" + tag);
      write_file(run + "/v_tempx_" + tag + "/1.mp4", "work file");
      fs::create_directories(run + "/v_temp1_" + tag);
      write_file(run + "/bin/temp_" + tag + ".mkv", "background copy");
      write_file(run + "/bin/wqy_" + tag + ".ttc", "font copy");
    }
    write_file(copy_lock_file(run, ended), "");
    running_lock = OwnerLock::hold(copy_lock_file(run, running));
    // The ended copy's frame file is a link to a file of the user's: only the link goes.
    write_file(dir / "user.jpg", "user's picture");
    fs::create_symlink(dir / "user.jpg", run + "/bin/xy_" + ended + ".jpg");
    // The user's own, whatever their names.
    for (const char* name : {"v_tempx/keep.mp4", "bin/photo_2023-12.jpg", "bin/temp.mkv", "notes_copy.txt"}) {
      write_file(run + "/" + name, "user's");
    }
  }

  bool has_work_of(const std::string& tag) const {
    return fs::exists(run + "/v_tempx_" + tag + "/1.mp4") && fs::exists(run + "/v_temp1_" + tag) &&
           fs::exists(run + "/bin/temp_" + tag + ".mkv") && fs::exists(run + "/bin/wqy_" + tag + ".ttc");
  }
  bool has_nothing_of(const std::string& tag) const {
    for (const std::string& folder : {run, run + "/bin"}) {
      for (const auto& entry : fs::directory_iterator(folder)) {
        if (entry.path().filename().string().find(tag) != std::string::npos) return false;
      }
    }
    return true;
  }
  void expect_users_files_kept() const {
    for (const char* name : {"v_tempx/keep.mp4", "bin/photo_2023-12.jpg", "bin/temp.mkv", "notes_copy.txt"}) {
      EXPECT_EQ(read_file(run + "/" + name), "user's") << name;
    }
    EXPECT_EQ(read_file(dir / "user.jpg"), "user's picture");
    EXPECT_TRUE(fs::is_symlink(run + "/bin/ffmpeg"));
  }

  TempDir dir;
  std::string run;
  const std::string ended = "copy101-1700000000001";
  const std::string running = "copy102-1700000000002";
  const std::string unlocked = "copy103-1700000000003";
  OwnerLock running_lock;
};

TEST_F(AbandonedWork, OnlyTheWorkOfACopyThatEndedIsRemoved) {
  EXPECT_EQ(remove_abandoned_work_files(run), 1);
  EXPECT_TRUE(has_nothing_of(ended));
  EXPECT_TRUE(has_work_of(running));
  EXPECT_TRUE(fs::exists(copy_lock_file(run, running)));
  EXPECT_TRUE(has_work_of(unlocked));
  expect_users_files_kept();

  // Once the running copy has ended, the next look removes its work too.
  running_lock.release();
  EXPECT_EQ(remove_abandoned_work_files(run), 1);
  EXPECT_TRUE(has_nothing_of(running));
  EXPECT_TRUE(has_work_of(unlocked));
  expect_users_files_kept();
}

TEST_F(AbandonedWork, ACopysStartHoldsItsOwnLockAndItsEndRemovesItsWorkAndTheLock) {
  const std::string own = copy_work_tag();
  ASSERT_TRUE(start_copy_work_files(run));
  EXPECT_TRUE(has_nothing_of(ended));
  EXPECT_TRUE(has_work_of(running));
  // Its own lock is held: another copy's start leaves its work alone.
  fs::create_directories(own_work_path(run + "/v_tempx"));
  write_file(own_work_path(run + "/v_tempx") + "/1.mp4", "own work file");
  write_file(own_work_path(run + "/bin/xx.jpg"), "own frame");
  EXPECT_EQ(remove_abandoned_work_files(run), 0);
  EXPECT_FALSE(OwnerLock::take_if_free(copy_lock_file(run, own)).held());
  EXPECT_TRUE(fs::exists(own_work_path(run + "/v_tempx") + "/1.mp4"));

  end_copy_work_files();
  EXPECT_TRUE(has_nothing_of(own));
  EXPECT_TRUE(has_work_of(running));
  expect_users_files_kept();
  end_copy_work_files();  // a second end does nothing
}
