// The program as scripts/start.sh installs it: `cmake --install` of this build into a
// prefix of the test's own (a data folder, as the user's ~/.local/share is) gives a run
// folder outside the build (the program, bin/ffmpeg, resources/), a desktop entry that
// starts it and its icon in the icon theme. The installed program runs on Xvfb with
// its icon, converts a clip chosen in the real file dialog into "新媒体" of the user's
// videos folder and keeps its settings in its own data/ folder, which a new install
// leaves alone. Settings of an earlier run folder are carried over once
// (scripts/carry-over-settings.sh).

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/desktop/main_window_driver.h"
#include "tests/support/desktop_session.h"
#include "tests/support/test_env.h"
#include "ui/resource_paths.h"

namespace {

using namespace desktop_test;
namespace fs = std::filesystem;

bool install_into(const std::string& prefix) {
  const test_env::ProgramResult install =
      test_env::run_program({QF_CMAKE_COMMAND, "--install", QF_BINARY_DIR, "--prefix", prefix});
  EXPECT_EQ(install.exit_code, 0) << install.output;
  return install.exit_code == 0;
}

std::string source_file(const std::string& relative) { return test_env::read_file(QF_SOURCE_DIR "/" + relative); }

TEST(InstalledProgram, InstallsARunFolderAMenuEntryAndAnIconAndKeepsTheSettingsAtTheNextInstall) {
  test_env::TempDir temp;
  const std::string prefix = temp / "用户 数据";
  ASSERT_TRUE(install_into(prefix));
  const std::string run = prefix + "/videotool";

  EXPECT_EQ(fs::status(run + "/videotool").permissions() & fs::perms::owner_exec, fs::perms::owner_exec);
  EXPECT_EQ(fs::read_symlink(run + "/bin/ffmpeg"), QF_SYSTEM_FFMPEG);
  for (const char* picture : resource_picture_paths) EXPECT_EQ(test_env::read_file(run + "/" + picture), source_file(picture)) << picture;
  for (const char* size : {"16", "32", "48", "64"}) {
    EXPECT_EQ(test_env::read_file(prefix + "/icons/hicolor/" + size + "x" + size + "/apps/videotool.png"),
              source_file(std::string("resources/program_icon_") + size + ".png"))
        << size;
  }
  const std::string entry = test_env::read_file(prefix + "/applications/videotool.desktop");
  for (const std::string line : {"[Desktop Entry]", "Type=Application", "Name=栖枫视频剪辑工具", "Icon=videotool"})
    EXPECT_NE(entry.find(line + "\n"), std::string::npos) << line << "\n" << entry;
  // The path has a blank: quoted, as the entry's command line needs it.
  EXPECT_NE(entry.find("\nExec=\"" + run + "/videotool\"\n"), std::string::npos) << entry;

  // What the user has in the installed run folder stays through the next install.
  fs::create_directories(run + "/data");
  test_env::write_file(run + "/data/qfconfig.ini", "[批量剪辑视频]\r\nx4=y\r\n");
  test_env::write_file(run + "/data/ffmpeg.txt", "-i [input] [output]\r\n");
  ASSERT_TRUE(install_into(prefix));
  EXPECT_EQ(test_env::read_file(run + "/data/qfconfig.ini"), "[批量剪辑视频]\r\nx4=y\r\n");
  EXPECT_EQ(test_env::read_file(run + "/data/ffmpeg.txt"), "-i [input] [output]\r\n");
}

TEST(InstalledProgram, RunsWithItsIconConverterAndSettingsAndWritesIntoTheVideosFolder) {
  test_env::TempDir temp;
  const std::string prefix = temp / "share";
  ASSERT_TRUE(install_into(prefix));
  const std::string videos = temp / "我的 视频";
  test_env::ScopedEnvironmentVariable videos_folder("XDG_VIDEOS_DIR", videos.c_str());
  const std::string clips = temp / "clips";
  fs::create_directories(clips);
  ASSERT_TRUE(test_env::make_h264_aac_mp4(clips + "/clip.mp4", 1.0));

  test_env::XvfbDisplay display;
  ASSERT_TRUE(display.ok()) << display.log();
  test_env::RealProgram program(prefix + "/videotool");
  program.write_config(opening_on(clips));
  ASSERT_TRUE(program.start());
  const auto main = wait_for_main_window();
  ASSERT_TRUE(main) << program.log();
  // The window's icon is the program's, read from the installed resources/.
  const test_env::ProgramResult icon =
      test_env::run_program({test_env::tools_dir() + "/x11_helper", "icon-sizes", std::to_string(main->id)});
  EXPECT_EQ(icon.output, "16x16 32x32 48x48 64x64\n");

  add_video_through_dialog(program, *main, clips, "clip.mp4");
  start_converting_to_mkv(*main);
  const std::string output = videos + "/新媒体/clip.mkv";
  ASSERT_TRUE(test_env::wait_until(
      [&] { return fs::exists(output) && program.converter_processes().empty(); }, step_limit))
      << "no output\n" << test_env::describe_screen() << program.log();
  EXPECT_TRUE(test_env::ffprobe(output).ok);

  ASSERT_TRUE(test_env::request_close(*main));
  const auto question = test_env::wait_for_window_titled(exit_question_title, step_limit);
  ASSERT_TRUE(question) << "the exit question did not show";
  ASSERT_TRUE(test_env::press_keys_in(*question, {"y"}));
  const auto status = program.process().wait_for_exit(step_limit);
  ASSERT_TRUE(status);
  EXPECT_EQ(*status, 0) << program.log();
  // The settings are in the installed run folder; nothing went into the build's.
  EXPECT_NE(test_env::read_file(program.config()).find("[批量剪辑视频]"), std::string::npos);
  EXPECT_NE(test_env::read_file(program.config()).find("保存位置=" + videos + "/新媒体\r\n"), std::string::npos);
}

// scripts/carry-over-settings.sh OLD NEW, as scripts/start.sh runs it with the build's
// run folder and the installed one.
TEST(SettingsCarryOver, CopiesTheOldSettingsOnceWithoutTheOldDefaultOutputFolder) {
  const std::string gbk_key = "\xB1\xA3\xB4\xE6\xCE\xBB\xD6\xC3";   // 保存位置 in GBK
  const std::string gbk_outputs = "\xD0\xC2\xC3\xBD\xCC\xE5";        // 新媒体 in GBK
  const std::string gbk_text = "\xCE\xC4\xD7\xD6";                   // 文字 in GBK
  struct Case {
    const char* name;
    std::string old_settings;  // with OLD for the old run folder
    std::string expected;      // what the new run folder holds afterwards
  };
  const Case cases[] = {
      {"UTF-8 with CRLF",
       "[批量转换视频]\r\n保存位置=OLD/新媒体\r\n保存方式=a\r\n[批量合并视频]\r\n保存位置=/srv/成片\r\n"
       "[原视频]\r\n打开位置1=OLD/新媒体/\r\n[批量剪辑视频]\r\nx4=y\r\n保存位置=OLD/新媒体/\r\ny6=文字",
       "[批量转换视频]\r\n保存方式=a\r\n[批量合并视频]\r\n保存位置=/srv/成片\r\n"
       "[原视频]\r\n打开位置1=OLD/新媒体/\r\n[批量剪辑视频]\r\nx4=y\r\ny6=文字\n"},
      {"LF, the old folder last without a line end", "[批量剪辑视频]\nx4=y\n保存位置=OLD/新媒体",
       "[批量剪辑视频]\nx4=y\n"},
      {"another folder inside the old run folder stays", "[批量剪辑视频]\r\n保存位置=OLD/新媒体/我的\r\n",
       "[批量剪辑视频]\r\n保存位置=OLD/新媒体/我的\r\n"},
      {"GBK", "[a]\r\n" + gbk_key + "=OLD/" + gbk_outputs + "\r\ny6=" + gbk_text + "\r\n",
       "[a]\r\ny6=" + gbk_text + "\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test_env::TempDir temp;
    const std::string old_run = temp / "build/run", new_run = temp / "installed/videotool";
    const auto with_old = [&](std::string text) {
      for (std::size_t at; (at = text.find("OLD")) != std::string::npos;) text.replace(at, 3, old_run);
      return text;
    };
    fs::create_directories(old_run + "/data");
    test_env::write_file(old_run + "/data/qfconfig.ini", with_old(c.old_settings));
    test_env::write_file(old_run + "/data/ffmpeg.txt", "-i [input] -vn [output]\r\n");
    const std::string script = QF_SOURCE_DIR "/scripts/carry-over-settings.sh";
    const test_env::ProgramResult first = test_env::run_program({script, old_run, new_run});
    ASSERT_EQ(first.exit_code, 0) << first.output;
    EXPECT_EQ(test_env::read_file(new_run + "/data/qfconfig.ini"), with_old(c.expected));
    EXPECT_EQ(test_env::read_file(new_run + "/data/ffmpeg.txt"), "-i [input] -vn [output]\r\n");
    // Once: the new run folder's own settings are never replaced.
    test_env::write_file(new_run + "/data/qfconfig.ini", "[新]\r\n");
    fs::remove(new_run + "/data/ffmpeg.txt");
    ASSERT_EQ(test_env::run_program({script, old_run, new_run}).exit_code, 0);
    EXPECT_EQ(test_env::read_file(new_run + "/data/qfconfig.ini"), "[新]\r\n");
    EXPECT_FALSE(fs::exists(new_run + "/data/ffmpeg.txt"));
  }
}

TEST(SettingsCarryOver, WithoutOldSettingsNothingIsMade) {
  test_env::TempDir temp;
  fs::create_directories(temp / "build/run/data");
  test_env::write_file(temp / "build/run/data/ffmpeg.txt", "-i [input] [output]\r\n");
  const test_env::ProgramResult run =
      test_env::run_program({QF_SOURCE_DIR "/scripts/carry-over-settings.sh", temp / "build/run", temp / "new"});
  EXPECT_EQ(run.exit_code, 0) << run.output;
  EXPECT_FALSE(fs::exists(temp / "new"));
}

}  // namespace
