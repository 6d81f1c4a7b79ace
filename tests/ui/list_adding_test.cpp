// Adding videos to the job lists: dropped files filtered by extension (never a
// folder, pipe, socket or device), the open dialog with its remembered folders and the edit list's durations
// probed from real clips, and folder scans in their order, on threads, with their
// buttons.

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/common/file_helpers.h"
#include "engine/window/file_dialogs.h"
#include "platform/files.h"
#include "platform/profile.h"
#include "tests/support/test_env.h"
#include "tests/ui/job_list_test_support.h"
#include "ui/list_adding.h"
#include "ui/ui_globals.h"

namespace {

using ListAdding = JobListWindowTest;

// Creates every missing parent as well.
void make_folder(const std::string& path) { std::filesystem::create_directories(path); }
// The content is a single byte; the drop and scan filters go by name and file type, not by
// content.
void touch(const std::string& path) { test_env::write_file(path, "x"); }

std::string text(const char* role) { return gui().text(main_control(role)); }

TEST_F(ListAdding, DropsKeepOnlyVideoFilesByTheirExtensionAndNeverAFolder) {
  test_env::TempDir media;
  // A folder whose name ends in a video extension, to show the extension alone admits no folder.
  const std::string folder_like_video = media / "clips.mp4";
  make_folder(folder_like_video);
  struct Case {
    std::string name;
    bool added;
  };
  // Eight names pass, including upper and mixed-case extensions; rejected are other extensions, a
  // bare "mp4" with no dot, ".mp4.part" and the two folders.
  const std::vector<Case> cases = {
      {"/v/a.mp4", true},  {"/v/CLIP.MP4", true}, {"/v/b.Mkv", true},   {"/v/c.flv", true},
      {"/v/d.mov", true},  {"/v/e.wmv", true},    {"/v/f.ts", true},    {"/v/g.avi", true},
      {"/v/h.txt", false}, {"/v/i.m3u8", false},  {"/v/mp4", false},    {"/v/j.mp4.part", false},
      {media.path(), false}, {folder_like_video, false},
  };
  // Each list starts empty, so every list gets the same eight rows; the count labels are checked
  // after the loop.
  for (JobList list : all_job_lists) {
    SCOPED_TRACE(info(list).list_role);
    std::vector<std::string> dropped;
    std::vector<std::string> expected;
    for (const Case& c : cases) {
      dropped.push_back(c.name);
      if (c.added) expected.push_back(c.name);
    }
    ASSERT_TRUE(drop(list, dropped));
    EXPECT_EQ(sources(list), expected);
    // Rejected names leave no gaps: the kept rows are numbered 1 to 8.
    EXPECT_EQ(numbers(list), (std::vector<std::string>{"1", "2", "3", "4", "5", "6", "7", "8"}));
    // No duration is probed for dropped rows.
    for (std::size_t c = 2; c < gui().columns(list_of(list)).size(); ++c)
      EXPECT_EQ(column(list, static_cast<int>(c)), std::vector<std::string>(8, ""));
  }
  // Both count labels show 8 after the loop.
  EXPECT_EQ(text("merge_list1_count_label"), "共 8 个视频");
  EXPECT_EQ(text("edit_list_count_label"), "共 8 个视频");
}

TEST_F(ListAdding, ASingleDroppedNameComesWithoutALineBreakAndEmptyPiecesAreSkipped) {
  ASSERT_TRUE(drop(JobList::convert, {"/v/one.mp4"}));
  EXPECT_EQ(sources(JobList::convert), (std::vector<std::string>{"/v/one.mp4"}));
  // Leading, doubled and trailing CRLF pairs give empty pieces that add no rows, and the empty
  // string adds nothing; numbering goes on from 2.
  add_dropped_files(JobList::convert, "\r\n/v/two.mp4\r\n\r\n/v/three.ts\r\n");
  add_dropped_files(JobList::convert, "");
  EXPECT_EQ(sources(JobList::convert), (std::vector<std::string>{"/v/one.mp4", "/v/two.mp4", "/v/three.ts"}));
  EXPECT_EQ(numbers(JobList::convert), (std::vector<std::string>{"1", "2", "3"}));
}

// The running job does not block drops onto its own list.
TEST_F(ListAdding, DropsAreAcceptedWhileTheListsJobRuns) {
  start_job_on(JobList::convert);
  ASSERT_TRUE(drop(JobList::convert, {"/v/a.mp4"}));
  EXPECT_EQ(sources(JobList::convert), (std::vector<std::string>{"/v/a.mp4"}));
}

TEST_F(ListAdding, TheOpenDialogAddsTheChosenFilesAndRemembersTheirFolder) {
  // Read before the click so the dialog's initial folder can be compared with it.
  const std::string initial = merge_list1_open_folder.get();
  // Names may hold ";": each chosen file is one element.
  const std::vector<std::string> chosen = {"/媒体 库/a;b.mp4", "/媒体 库/c.txt", "/媒体 库/d.mkv"};
  // The answer is queued before the click, and the dialog call returns it.
  g.services.answer_open_files(chosen);
  ASSERT_TRUE(click(JobList::merge1, "merge_add_videos1_button"));

  ASSERT_EQ(g.services.open_file_requests().size(), 1u);
  const OpenFileRequest request = g.services.open_file_requests().front();
  EXPECT_EQ(request.owner, window);
  EXPECT_EQ(request.title, "请选择要合并的原视频１");
  EXPECT_EQ(request.filter, "视频文件|*.mp4;*.wmv;*.flv;*.ts;*.mov;*.mkv;*.avi|所有格式|*.*");
  EXPECT_EQ(request.initial_folder, initial);
  EXPECT_TRUE(request.multi_select);

  // Not filtered: "所有格式" admits any file; no duration on this list.
  EXPECT_EQ(sources(JobList::merge1), chosen);
  EXPECT_EQ(numbers(JobList::merge1), (std::vector<std::string>{"1", "2", "3"}));
  EXPECT_EQ(column(JobList::merge1, 2), (std::vector<std::string>{"", "", ""}));
  // The remembered folder is the chosen files' folder with a trailing slash; for merge list 1 it
  // is stored under 打开位置2 in section 原视频.
  EXPECT_EQ(merge_list1_open_folder.get(), "/媒体 库/");
  EXPECT_EQ(read_profile_text(run.config(), "原视频", "打开位置2"), "/媒体 库/");
  EXPECT_TRUE(gui().enabled(at("merge_add_videos1_button")));
  EXPECT_EQ(text("merge_list1_count_label"), "共 3 个视频");

  // The next dialog opens where the last add came from.
  g.services.answer_open_files({"/other/e.mp4"});
  ASSERT_TRUE(click(JobList::merge1, "merge_add_videos1_button"));
  EXPECT_EQ(g.services.open_file_requests().back().initial_folder, "/媒体 库/");
  EXPECT_EQ(numbers(JobList::merge1), (std::vector<std::string>{"1", "2", "3", "4"}));
  // The second add updates the stored folder to the new files' folder.
  EXPECT_EQ(read_profile_text(run.config(), "原视频", "打开位置2"), "/other/");
}

TEST_F(ListAdding, EachListsDialogHasItsTitleAndSettingsKey) {
  const char* keys[] = {"打开位置1", "打开位置2", "打开位置3", "打开位置4"};
  const char* titles[] = {"请选择要转换的视频", "请选择要合并的原视频１", "请选择要合并的原视频２",
                          "请选择要剪辑的原视频１"};
  for (JobList list : all_job_lists) {
    // Subtracting one maps each list to its slot in keys and titles, and to the number in its
    // folder name.
    const std::size_t i = static_cast<std::size_t>(list) - 1;
    const std::string folder = "/dir" + std::to_string(i) + "/";
    // The file does not exist and is no video, but dialog answers are added unfiltered.
    g.services.answer_open_files({folder + "missing.txt"});
    ASSERT_TRUE(click(list, info(list).add_videos_button));
    EXPECT_EQ(g.services.open_file_requests().back().title, titles[i]);
    EXPECT_EQ(read_profile_text(run.config(), "原视频", keys[i]), folder);
    EXPECT_EQ(info(list).open_folder->get(), folder);
    EXPECT_EQ(sources(list), (std::vector<std::string>{folder + "missing.txt"}));
  }
  // A file the converter cannot read still gets its row, with an empty duration.
  EXPECT_EQ(column(JobList::edit, 2), (std::vector<std::string>{""}));
}

// No answer is queued, so the dialog counts as cancelled: no row is added, the folder is unchanged
// and no settings file is written.
TEST_F(ListAdding, CancellingTheDialogAddsNothingAndChangesNoFolder) {
  const std::string before = convert_list_open_folder.get();
  ASSERT_TRUE(click(JobList::convert, "convert_add_videos_button"));
  EXPECT_EQ(gui().row_count(list_of(JobList::convert)), 0);
  EXPECT_EQ(convert_list_open_folder.get(), before);
  EXPECT_FALSE(path_exists(run.config()));
  EXPECT_TRUE(gui().enabled(at("convert_add_videos_button")));
}

TEST_F(ListAdding, AnAddThatEndsWhileItsJobRunsLeavesTheButtonDisabled) {
  // The job starts while the dialog is open.
  g.services.answer_open_files({"/v/a.mp4"});
  // This replaces the button's handler: the job starts first, then the dialog add runs, so the add
  // ends while the job is running.
  gui().bind({window, "convert_add_videos_button"}, EventKind::clicked, [](const GuiEvent&) {
    start_job_on(JobList::convert);
    add_videos_through_dialog(JobList::convert);
  });
  ASSERT_TRUE(click(JobList::convert, "convert_add_videos_button"));
  EXPECT_EQ(sources(JobList::convert), (std::vector<std::string>{"/v/a.mp4"}));
  EXPECT_FALSE(gui().enabled(at("convert_add_videos_button")));
  end_job_on(JobList::convert);
  // Ending the job re-enables the add button.
  EXPECT_TRUE(gui().enabled(at("convert_add_videos_button")));
}

TEST_F(ListAdding, TheEditListsDialogProbesDurationsWhileEventsFlowAndWritesThemToTheirRows) {
  test_env::TempDir media;
  const std::string two = media / "两秒 clip.mp4";
  const std::string three = media / "three.mp4";
  const std::string junk = media / "junk.mp4";
  ASSERT_TRUE(test_env::make_h264_aac_mp4(two, 2.0));
  ASSERT_TRUE(test_env::make_h264_aac_mp4(three, 3.0));
  test_env::write_file(junk, "not a video");
  // An earlier row, so that deleting it during the add shifts the new rows up.
  ASSERT_TRUE(drop(JobList::edit, {"/v/earlier.mp4"}));

  // Runs during the first probe, as a user acting while the rows come in: the list
  // menu refuses to delete, and an earlier row goes, shifting the new rows up.
  bool ran_during_add = false;
  std::vector<std::string> refusals;
  // This posted task runs while the first duration is being probed, so it sees the add in
  // progress.
  g.loop.post([&] {
    ran_during_add = !gui().enabled(at("edit_add_videos_button"));
    choose_from_list_menu(JobList::edit, 0, "delete_selected_menu_item");
    refusals = message_texts();
    // Deleted directly on the control, bypassing the menu that refused the delete.
    gui().delete_row(list_of(JobList::edit), 0);
  });
  g.services.answer_open_files({two, junk, three});
  ASSERT_TRUE(click(JobList::edit, "edit_add_videos_button"));

  EXPECT_TRUE(ran_during_add);
  EXPECT_EQ(refusals, (std::vector<std::string>{"正在剪辑视频，请勿删除！"}));
  EXPECT_EQ(sources(JobList::edit), (std::vector<std::string>{two, junk, three}));
  // Durations are written as HH:MM:SS; the unreadable junk file gets an empty cell.
  EXPECT_EQ(column(JobList::edit, 2), (std::vector<std::string>{"00:00:02", "", "00:00:03"}));
  EXPECT_EQ(column(JobList::edit, 3), (std::vector<std::string>{"", "", ""}));
  // The first new row was numbered before the earlier row went; the later ones after.
  EXPECT_EQ(numbers(JobList::edit), (std::vector<std::string>{"2", "2", "3"}));
  EXPECT_EQ(text("edit_list_count_label"), "共 3 个视频");
  // The edit list remembers its folder under 打开位置4, with a trailing slash.
  EXPECT_EQ(read_profile_text(run.config(), "原视频", "打开位置4"), media.path() + "/");
  EXPECT_TRUE(gui().enabled(at("edit_add_videos_button")));
}

TEST_F(ListAdding, AFolderScanAddsSubfoldersFirstThenTheChosenFolderItself) {
  test_env::TempDir media;
  const std::string d = media / "D 文件夹";
  // The hidden folder, the empty folder and the non-video files must add nothing, while the
  // upper-case MKV counts as a video.
  make_folder(d + "/S/T");
  make_folder(d + "/.hidden");
  make_folder(d + "/empty");
  touch(d + "/a.mp4");
  touch(d + "/notes.txt");
  touch(d + "/S/b.mp4");
  touch(d + "/S/T/c.MKV");
  touch(d + "/S/T/c.srt");
  touch(d + "/.hidden/h.mp4");

  g.services.answer_folder(d);
  ASSERT_TRUE(click(JobList::convert, "convert_add_folder_button"));
  ASSERT_EQ(g.services.folder_requests().size(), 1u);
  EXPECT_EQ(g.services.folder_requests().front().title, "请选择视频所在的文件夹");
  // Waits for the scan threads, so the rows below are final.
  finish_list_threads();

  // Files in subfolders come first, S's own file before T's, then the chosen folder's own files.
  EXPECT_EQ(sources(JobList::convert), (std::vector<std::string>{d + "/S/b.mp4", d + "/S/T/c.MKV", d + "/a.mp4"}));
  EXPECT_EQ(numbers(JobList::convert), (std::vector<std::string>{"1", "2", "3"}));
  EXPECT_EQ(column(JobList::convert, 2), (std::vector<std::string>{"", "", ""}));
  EXPECT_TRUE(gui().enabled(at("convert_add_folder_button")));
  // Three rows fit in view, so the list is not scrolled.
  EXPECT_EQ(gui().control_state(list_of(JobList::convert)).top_row, 0);
}

// A named pipe, a socket or a device named like a video is no video: probing a pipe
// would wait for a writer for ever and hold the scan (and its button) up.
TEST_F(ListAdding, ScansAndDropsTakeOnlyRegularFilesAndLinksToThem) {
  test_env::TempDir media;
  const std::string d = media.path();
  touch(d + "/a.mp4");
  // A named pipe with a video name; probing it would block while waiting for a writer.
  ASSERT_EQ(::mkfifo((d + "/pipe.mp4").c_str(), 0600), 0);
  const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string sock_path = d + "/sock.mp4";
  // Required so the copy fits in sun_path; the zero-initialised address keeps the path
  // null-terminated.
  ASSERT_LT(sock_path.size(), sizeof address.sun_path);
  std::copy(sock_path.begin(), sock_path.end(), address.sun_path);
  // Binding creates the socket file at sock_path.
  ASSERT_EQ(::bind(sock, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
  // Links to a regular file count as videos; links to a pipe or to /dev/null, and a dangling link,
  // must be skipped.
  std::filesystem::create_symlink(d + "/a.mp4", d + "/link.mp4");
  std::filesystem::create_symlink(d + "/pipe.mp4", d + "/link_to_pipe.mp4");
  std::filesystem::create_symlink("/dev/null", d + "/null.mp4");
  std::filesystem::create_symlink(d + "/gone.mp4", d + "/dangling.mp4");

  g.services.answer_folder(d);
  ASSERT_TRUE(click(JobList::edit, "edit_add_folder_button"));
  finish_list_threads();
  std::vector<std::string> scanned = sources(JobList::edit);
  // Sorted because this test checks which files are taken, not the scan order.
  std::sort(scanned.begin(), scanned.end());
  EXPECT_EQ(scanned, (std::vector<std::string>{d + "/a.mp4", d + "/link.mp4"}));
  EXPECT_TRUE(gui().enabled(at("edit_add_folder_button")));

  // Drops apply the same file-type rule and keep their dropped order.
  ASSERT_TRUE(drop(JobList::merge1, {d + "/pipe.mp4", d + "/a.mp4", d + "/sock.mp4", d + "/link_to_pipe.mp4",
                                     d + "/null.mp4", d + "/link.mp4"}));
  EXPECT_EQ(sources(JobList::merge1), (std::vector<std::string>{d + "/a.mp4", d + "/link.mp4"}));
  ::close(sock);
}

TEST_F(ListAdding, ScansOfTwoListsRunTogetherEachOnItsOwnFolderWithDurations) {
  test_env::TempDir media;
  make_folder(media / "one/sub");
  make_folder(media / "two");
  ASSERT_TRUE(test_env::make_h264_aac_mp4(media / "one/sub/x.mp4", 2.0));
  ASSERT_TRUE(test_env::make_h264_aac_mp4(media / "one/y.mp4", 3.0));
  test_env::write_file(media / "two/z.mp4", "not a video");

  // Folder answers are taken in click order: merge list 1 gets "one", the edit list gets "two".
  g.services.answer_folder(media / "one");
  g.services.answer_folder(media / "two");
  ASSERT_TRUE(click(JobList::merge1, "merge_add_folder1_button"));
  ASSERT_TRUE(click(JobList::edit, "edit_add_folder_button"));
  EXPECT_EQ(g.services.folder_requests().at(0).title, "请选择原视频１所在的文件夹");
  EXPECT_EQ(g.services.folder_requests().at(1).title, "请选择原视频所在的文件夹");
  finish_list_threads();

  EXPECT_EQ(sources(JobList::merge1), (std::vector<std::string>{media / "one/sub/x.mp4", media / "one/y.mp4"}));
  EXPECT_EQ(column(JobList::merge1, 2), (std::vector<std::string>{"00:00:02", "00:00:03"}));
  EXPECT_EQ(sources(JobList::edit), (std::vector<std::string>{media / "two/z.mp4"}));
  EXPECT_EQ(column(JobList::edit, 2), (std::vector<std::string>{""}));
  EXPECT_EQ(text("merge_list1_count_label"), "共 2 个视频");
  EXPECT_EQ(text("edit_list_count_label"), "共 1 个视频");
  EXPECT_TRUE(gui().enabled(at("merge_add_folder1_button")));
  EXPECT_TRUE(gui().enabled(at("edit_add_folder_button")));
  // The merge page's select-all check is enabled again once its scan ends.
  EXPECT_TRUE(gui().enabled(at("merge_all_source1_check")));
}

TEST_F(ListAdding, ScanRowsAreScrolledIntoView) {
  test_env::TempDir media;
  // Forty rows are more than the view holds, so the scan has to scroll.
  for (int i = 0; i < 40; ++i) touch(media / ("v" + std::to_string(i) + ".mp4"));
  g.services.answer_folder(media.path());
  ASSERT_TRUE(click(JobList::convert, "convert_add_folder_button"));
  finish_list_threads();
  EXPECT_EQ(gui().row_count(list_of(JobList::convert)), 40);
  // A top row above 0 shows the list scrolled to follow the added rows.
  EXPECT_GT(gui().control_state(list_of(JobList::convert)).top_row, 0);
}

TEST_F(ListAdding, CancellingTheFolderBrowserStartsNoScan) {
  // No folder answer is queued, so the folder browser counts as cancelled.
  ASSERT_TRUE(click(JobList::merge2, "merge_add_folder2_button"));
  EXPECT_EQ(running_worker_threads(WorkerKind::scan), 0);
  EXPECT_TRUE(gui().enabled(at("merge_add_folder2_button")));
  EXPECT_EQ(gui().row_count(list_of(JobList::merge2)), 0);
}

TEST_F(ListAdding, AScanThatEndsWhileItsJobRunsLeavesTheButtonDisabledAndOnlyTheLabelsChange) {
  test_env::TempDir media;
  touch(media / "a.mp4");
  touch(media / "b.mp4");
  g.services.answer_folder(media.path());
  ASSERT_TRUE(click(JobList::merge2, "merge_add_folder2_button"));
  // The merge job starts while the scan runs; its stop button was pressed.
  start_job_on(JobList::merge1);
  // Stands in for the stop press, which disables the start button.
  gui().set_enabled(at("merge_start_button"), false);
  finish_list_threads();

  EXPECT_EQ(gui().row_count(list_of(JobList::merge2)), 2);
  EXPECT_EQ(text("merge_list2_count_label"), "共 2 个视频");
  // The scan's end updates the rows and labels but does not re-enable controls the running job
  // holds disabled.
  EXPECT_FALSE(gui().enabled(at("merge_add_folder2_button")));
  EXPECT_FALSE(gui().enabled(at("merge_start_button")));
  EXPECT_FALSE(gui().enabled(at("merge_all_source2_check")));
  end_job_on(JobList::merge1);
  // Ending the job re-enables the folder button.
  EXPECT_TRUE(gui().enabled(at("merge_add_folder2_button")));
}

}  // namespace
