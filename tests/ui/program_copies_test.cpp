// The program started twice from one run folder: two copies, each a process of its own
// running the whole program headless, edit at the same time and each saves its own
// video; what a killed copy left is removed by a later start, while the work of a copy
// that still runs is left alone.
//
// The copies are children of a death test's child (made before it starts any thread),
// and report through files in the run folder.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "engine/common/copy_work_files.h"
#include "engine/edit/edit_job.h"
#include "platform/gui/gui.h"
#include "tests/support/test_env.h"
#include "tests/ui/main_window_test_support.h"
#include "ui/main_window.h"
#include "ui/main_window_created.h"
#include "ui/program_start.h"

namespace fs = std::filesystem;

namespace {

using namespace std::chrono_literals;

// The converter of the run folder: a save (" -vcodec copy -y ") waits until two saves
// have arrived, so that both copies have made their work files before either saves;
// with QF_TEST_HOLD_SAVES set, a save never ends.
void install_gated_converter(const std::string& folder) {
  const std::string program = folder + "/bin/ffmpeg";
  const std::string gate = folder + "/gate";
  fs::create_directories(gate);
  fs::remove(program);
  test_env::write_file(program,
                       "#!/bin/sh\n"
                       "case \"$*\" in *'-vcodec copy -y '*)\n"
                       "  if [ -n \"$QF_TEST_HOLD_SAVES\" ]; then while :; do sleep 0.05; done; fi\n"
                       "  touch '" + gate + "/'$$; i=0\n"
                       "  while [ \"$(ls '" + gate + "' | wc -l)\" -lt 2 ] && [ $i -lt 1200 ]; do\n"
                       "    sleep 0.05; i=$((i+1)); done;;\n"
                       "esac\n"
                       "exec '" QF_SYSTEM_FFMPEG "' \"$@\"\n");
  fs::permissions(program, fs::perms::owner_all);
}

// Runs in a child: the whole program from `folder`, with `source` in the edit list and
// the job started. `report` receives the row's status once the job has ended (or
// "under way" once the save runs, when `hold` keeps the save from ending: the copy
// then waits to be killed). Never returns.
[[noreturn]] void run_copy(const std::string& folder, const std::string& source, const std::string& report,
                           bool hold) {
  if (hold) ::setenv("QF_TEST_HOLD_SAVES", "1", 1);
  HeadlessGui g;
  g.loop.when_idle([&] {
    const ControlRef list = main_control("edit_list");
    const ControlRef button = main_control("edit_start_button");
    gui().append_row(list, {"1", source, "", ""});
    gui().input_click(main_control("edit_page_button"));
    gui().set_enabled(button, true);
    gui().input_click(button);
    if (hold) {
      g.loop.wait_until([&] { return gui().cell(list, 0, 3) == "正在保存"; }, 120s);
      test_env::write_file(report, "under way");
      g.loop.wait_until([] { return false; }, 600s);
    }
    g.loop.wait_until([&] { return gui().text(button) == edit_start_caption; }, 120s);
    test_env::write_file(report, gui().cell(list, 0, 3));
    g.services.answer_message(MessageAnswer::yes);
    gui().input_close(main_window());
  });
  program_start_in(folder);
  std::_Exit(0);
}

// Runs in a child: the program started from `folder` and closed at once.
[[noreturn]] void start_and_close(const std::string& folder) {
  HeadlessGui g;
  g.loop.when_idle([&] {
    g.services.answer_message(MessageAnswer::yes);
    gui().input_close(main_window());
  });
  program_start_in(folder);
  std::_Exit(0);
}

pid_t in_child(const std::function<void()>& body) {
  const pid_t pid = ::fork();
  if (pid == 0) body();
  return pid;
}

bool ended_with_zero(pid_t pid) {
  int status = 0;
  return ::waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool wait_for_file(const std::string& path) {
  for (int i = 0; i < 2400 && !fs::exists(path); ++i) std::this_thread::sleep_for(50ms);
  return fs::exists(path);
}

// The names in the run folder and its bin that belong to the copy with process id `pid`.
std::vector<std::string> work_names_of(const std::string& folder, pid_t pid) {
  std::vector<std::string> names;
  const std::string mark = "_copy" + std::to_string(pid) + "-";
  for (const std::string& place : {folder, folder + "/bin"}) {
    for (const auto& entry : fs::directory_iterator(place)) {
      const std::string name = entry.path().filename().string();
      if (name.find(mark) != std::string::npos) names.push_back(name);
    }
  }
  return names;
}

// Every work name of any copy in the run folder and its bin.
std::vector<std::string> all_work_names(const std::string& folder) {
  std::vector<std::string> names;
  for (const std::string& place : {folder, folder + "/bin"}) {
    for (const auto& entry : fs::directory_iterator(place)) {
      const std::string name = entry.path().filename().string();
      if (!work_name_tag(name).empty()) names.push_back(name);
    }
  }
  return names;
}

void two_copies_edit_at_once(const std::string& folder) {
  // Two videos of one name from two folders: the same row number, the same work file
  // names, the same output name in the one default output folder (both copies have
  // the same home).
  const std::string one = folder + "/one/clip.mp4", two = folder + "/two/clip.mp4";
  fs::create_directories(folder + "/one");
  fs::create_directories(folder + "/two");
  ASSERT_TRUE(test_env::make_h264_aac_mp4(one, 1.0));
  ASSERT_TRUE(test_env::make_h264_aac_mp4(two, 3.0));
  install_gated_converter(folder);

  const pid_t first = in_child([&] { run_copy(folder, one, folder + "/report1", false); });
  const pid_t second = in_child([&] { run_copy(folder, two, folder + "/report2", false); });
  ASSERT_GT(first, 0);
  ASSERT_GT(second, 0);
  EXPECT_TRUE(ended_with_zero(first));
  EXPECT_TRUE(ended_with_zero(second));
  EXPECT_EQ(test_env::read_file(folder + "/report1"), ">任务完成<");
  EXPECT_EQ(test_env::read_file(folder + "/report2"), ">任务完成<");

  // Each video saved whole under a name of its own: one takes the plain name, the other
  // the next one.
  const std::string out = default_output_folder();
  std::multiset<long> seconds;
  for (const char* name : {"clip.mp4", "clip(2).mp4"}) {
    const test_env::ProbeResult probe = test_env::ffprobe(out + "/" + std::string(name));
    EXPECT_TRUE(probe.ok) << name;
    seconds.insert(std::lround(probe.duration));
  }
  EXPECT_EQ(seconds, (std::multiset<long>{1, 3}));
  // Both cleaned up after themselves: no work folder, no copied file, no lock file.
  EXPECT_EQ(all_work_names(folder), std::vector<std::string>{});
}

TEST(ProgramCopies, TwoCopiesEditingAtOnceEachSaveTheirOwnVideo) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(run_in_child(two_copies_edit_at_once), ::testing::ExitedWithCode(0), "");
}

void killed_copy_then_start(const std::string& folder) {
  const std::string source = folder + "/clip.mp4";
  ASSERT_TRUE(test_env::make_h264_aac_mp4(source, 1.0));
  install_gated_converter(folder);

  // One copy is killed in the middle of its save; another keeps saving.
  const pid_t killed = in_child([&] { run_copy(folder, source, folder + "/killed", true); });
  const pid_t living = in_child([&] { run_copy(folder, source, folder + "/living", true); });
  ASSERT_GT(killed, 0);
  ASSERT_GT(living, 0);
  ASSERT_TRUE(wait_for_file(folder + "/killed"));
  ASSERT_TRUE(wait_for_file(folder + "/living"));
  ::kill(killed, SIGKILL);
  ::waitpid(killed, nullptr, 0);
  const std::vector<std::string> left = work_names_of(folder, killed);
  const std::vector<std::string> living_work = work_names_of(folder, living);
  // Its work folder and lock file are there, and so are the living copy's.
  EXPECT_EQ(left.size(), 2u);
  EXPECT_EQ(living_work.size(), 2u);

  // A later start removes what the killed copy left, and nothing of the living one.
  const pid_t later = in_child([&] { start_and_close(folder); });
  EXPECT_TRUE(ended_with_zero(later));
  EXPECT_EQ(work_names_of(folder, killed), std::vector<std::string>{});
  EXPECT_EQ(work_names_of(folder, living), living_work);
  EXPECT_TRUE(fs::exists(folder + "/clip.mp4"));

  // Once that one has ended too, the next start removes its work.
  ::kill(living, SIGKILL);
  ::waitpid(living, nullptr, 0);
  const pid_t next = in_child([&] { start_and_close(folder); });
  EXPECT_TRUE(ended_with_zero(next));
  EXPECT_EQ(all_work_names(folder), std::vector<std::string>{});
}

TEST(ProgramCopies, AKilledCopysWorkIsRemovedAtTheNextStartAndALivingCopysIsNot) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(run_in_child(killed_copy_then_start), ::testing::ExitedWithCode(0), "");
}

}  // namespace
