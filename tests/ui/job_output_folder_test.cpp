// The three pages' jobs and their output folder: a missing folder is created when the
// job starts and the job writes into it; one that cannot be created stops the start
// with a message box, before any work is done.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/convert/convert_job.h"
#include "engine/edit/edit_job.h"
#include "engine/edit/edit_job_save.h"
#include "engine/merge/merge_job.h"
#include "engine/window/job_output_folder.h"
#include "tests/ui/settings_test_support.h"
#include "ui/list_counts.h"

namespace fs = std::filesystem;

namespace {

using namespace std::chrono_literals;

// One row per job page: the tab index, the role names of its output folder field and start button,
// and the caption that button shows when no job runs, which job_ended compares against.
struct Page {
  const char* name;
  int index;  // of the page in the tabs
  const char* folder_field;
  const char* start_button;
  const char* start_caption;
};

// The three pages in tab order; each test loops over all of them and builds a fresh window and run
// folder for every page.
const Page pages[] = {
    {"convert", 0, "convert_output_folder_field", "convert_start_button", convert_start_caption},
    {"merge", 1, "merge_output_folder_field", "merge_start_button", merge_start_caption},
    {"edit", 2, "edit_output_folder_field", "edit_start_button", edit_start_caption},
};

// Fills the page's list(s) with `clip` and sets what its job needs to start quickly.
void prepare(const Page& page, const std::string& clip) {
  show_page(page.index);
  switch (page.index) {
    case 0:
      gui().append_row(main_control("convert_list"), {"1", clip, ""});
      break;
    case 1:
      // Both merge lists get a row, and the counts are refreshed after the rows are appended; the
      // check at the end of prepare then requires the start button to be enabled.
      gui().set_checked(main_control("merge_transition_check"), false);
      gui().append_row(main_control("merge_list1"), {"1", clip, ""});
      gui().append_row(main_control("merge_list2"), {"1", clip, ""});
      update_merge_counts();
      break;
    case 2:
      gui().append_row(main_control("edit_list"), {"1", clip, "", ""});
      update_edit_list_count();
      // An ASSERT inside this void helper returns only from prepare, so the calling test goes on
      // after a failure here.
      ASSERT_TRUE(gui().input_click(main_control("mute_check")));  // one option on
      break;
  }
  ASSERT_TRUE(gui().enabled(main_control(page.start_button))) << page.name;
}

// Both conditions are required, so a test waiting on this does not go on while a worker thread is
// still running.
bool job_ended(const Page& page) {
  return gui().text(main_control(page.start_button)) == page.start_caption && running_worker_threads() == 0;
}

// Lists only the entries directly in folder, in no set order; directory_iterator throws if the
// folder does not exist.
std::vector<std::string> files_in(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename());
  return names;
}

}  // namespace

// The output folder and its parent are both missing, and its name holds a space and non-ASCII
// text, so the start has to create the whole path.
TEST(JobOutputFolder, AMissingFolderIsCreatedWhenTheJobStartsAndHoldsItsOutput) {
  for (const Page& page : pages) {
    SCOPED_TRACE(page.name);
    HeadlessGui g;
    MainWindowRunFolder run;
    start_main_window(g, run);
    const std::string clip = run.path() + "/clip.mp4";
    ASSERT_TRUE(test_env::make_h264_aac_mp4(clip, 1.0));
    const std::string out = run.path() + "/gone/新 视频";
    ASSERT_FALSE(fs::exists(run.path() + "/gone"));
    gui().set_text(main_control(page.folder_field), out);
    prepare(page, clip);

    ASSERT_TRUE(gui().input_click(main_control(page.start_button)));
    // Checked straight after the click, before waiting, so the folder must be made by the start
    // itself and not later by the worker.
    EXPECT_TRUE(fs::is_directory(out));  // before the worker has done anything
    EXPECT_TRUE(g.loop.wait_until([&] { return job_ended(page); }, 120s));
    // Joined so the next page's iteration starts with no thread left over from this one.
    if (convert_thread.joinable()) convert_thread.join();
    EXPECT_TRUE(g.services.messages().empty());
    ASSERT_TRUE(fs::is_directory(out));
    const std::vector<std::string> outputs = files_in(out);
    // One clip row gives exactly one output file.
    ASSERT_EQ(outputs.size(), 1u);
    EXPECT_GT(fs::file_size(out + "/" + outputs.front()), 0u);
    // Only the edit list has a status column; its fourth cell shows the done status.
    if (page.index == 2) EXPECT_EQ(gui().cell(main_control("edit_list"), 0, 3), edit_status_done);
  }
}

// Each page tries two folders that cannot be created, and each attempt must bring up exactly one
// box and start nothing.
TEST(JobOutputFolder, AFolderThatCannotBeCreatedStopsTheStartWithABox) {
  for (const Page& page : pages) {
    SCOPED_TRACE(page.name);
    HeadlessGui g;
    MainWindowRunFolder run;
    start_main_window(g, run);
    // A regular file named "a file" means no folder can be created beneath it.
    test_env::write_file(run.path() + "/a file", "in the way");
    // The clip is never written, so the start has to stop before the clip is read.
    prepare(page, run.path() + "/clip.mp4");

    // The second folder is the empty string; both folders must give the same refusal.
    for (const std::string& folder : {run.path() + "/a file/out", std::string()}) {
      SCOPED_TRACE(folder);
      gui().set_text(main_control(page.folder_field), folder);
      // The message count is taken before each click, so each attempt expects exactly one new box.
      const std::size_t shown = g.services.messages().size();
      ASSERT_TRUE(gui().input_click(main_control(page.start_button)));
      ASSERT_EQ(g.services.messages().size(), shown + 1);
      const MessageRequest box = g.services.messages().back();
      EXPECT_EQ(box.title, job_output_folder_title);
      EXPECT_EQ(box.text, job_output_folder_refused_message);
      EXPECT_EQ(box.buttons, MessageButtons::ok);
      // Nothing started: the button still starts, no worker runs.
      EXPECT_EQ(gui().text(main_control(page.start_button)), page.start_caption);
      EXPECT_TRUE(gui().enabled(main_control(page.start_button)));
      // Any work posted by the click runs first, so a job that began asynchronously would show up
      // in the checks that follow.
      g.loop.run_until_idle();
      EXPECT_TRUE(job_ended(page));
      EXPECT_FALSE(convert_thread.joinable());
      EXPECT_FALSE(gui().visible(main_control("overall_progress_bar")));
    }
  }
}
