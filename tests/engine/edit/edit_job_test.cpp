// The edit job on the headless control model with the real converter on tiny clips:
// the frame with no step on, the save compressed or not, the cover path, failed rows,
// outputs that would overwrite a source, and a stop.

#include "engine/edit/edit_job.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <thread>

#include "engine/common/globals.h"
#include "engine/convert/convert_row.h"
#include "engine/converter/worker_threads.h"
#include "engine/edit/edit_job_save.h"
#include "engine/window/program_pictures.h"
#include "platform/gui/gui.h"
#include "tests/support/crafted_metadata.h"
#include "tests/support/edit_page_window.h"
#include "tests/support/job_run_folder.h"
#include "tests/support/test_env.h"

namespace fs = std::filesystem;
using test_env::read_file;
using test_env::TempDir;
using test_env::write_file;

namespace {

using namespace std::chrono_literals;

// Controls that must be disabled while a job runs and enabled again once it ends; the first test
// checks both states across the whole list.
const std::vector<const char*> locked_roles = {
    "edit_add_videos_button", "edit_add_folder_button", "edit_delete_selected_button", "edit_clear_button",
    "custom_command_check",   "edit_options_group",     "convert_page_button",         "merge_page_button"};
// The progress bars and labels that show only while a job runs; the first test checks them visible
// during the job and hidden after it.
const std::vector<const char*> strip_roles = {"overall_progress_bar", "overall_progress_label", "file_progress_bar",
                                              "file_progress_label"};

// Each test gets a fresh temp folder, run folder, edit page window and output folder; the job
// reads its settings from that window's controls, so tests set controls before they click start.
class EditJob : public ::testing::Test {
 protected:
  // The two picture paths are placed in the run folder so the start button's picture can be
  // compared byte for byte with them. The output folder name holds a blank and non-ASCII
  // characters, so every saved path here passes through such a name. The click handler is bound
  // before the window opens.
  void SetUp() override {
    run = test_env::use_job_run_folder(dir.path(), {stop_picture_path, edit_idle_picture_path});
    font_file_names.clear();
    window = gui().create_window(test_env::build_edit_page_window());
    gui().bind(at("edit_start_button"), EventKind::clicked, on_edit_start_stop_clicked);
    gui().open_window(window);
    out = dir / "输 出";
    fs::create_directories(out);
    gui().set_text(at("edit_output_folder_field"), out);
  }
  // The gate is opened before waiting, because a conversion held by hold_conversions would
  // otherwise sleep until wait_for's 120 s limit; open_gate does nothing when no gate was set.
  void TearDown() override {
    stop_requested = true;
    open_gate();
    wait_for_job_end();
  }

  ControlRef at(const char* role) const { return {window, role}; }
  std::string text(const char* role) const { return gui().text(at(role)); }
  std::string cell(int row, int column) const { return gui().cell(at("edit_list"), row, column); }
  // Column 3 of the list is the row's status and column 2 is the length the job writes, as
  // "00:00:02" for a 2 s clip.
  std::string status(int row) const { return cell(row, 3); }

  // Rows are numbered from 1, so the first row added gets "1" and the next "2"; the length and
  // status cells start empty for the job to fill.
  void add_row(const std::string& source) {
    const ControlRef list = at("edit_list");
    gui().append_row(list, {std::to_string(gui().row_count(list) + 1), source, "", ""});
  }
  // Each pass runs the headless loop until idle before testing done, so updates the job posted to
  // the window are applied first; done is checked once more after the limit, so a result that
  // arrives on the last pass still counts.
  bool wait_for(const std::function<bool()>& done, std::chrono::seconds limit = 120s) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
      g.loop.run_until_idle();
      if (done()) return true;
      std::this_thread::sleep_for(2ms);
    }
    return done();
  }
  // The click goes through the bound handler, so a click while a job runs asks it to stop, which
  // the stop test relies on.
  void click_start() { gui().input_click(at("edit_start_button")); }
  // Gives the picture's bytes as a string, or an empty string when the control has no encoded
  // picture, so it compares directly with read_file of a picture file.
  std::string button_picture() const {
    const GuiPicture picture = gui().picture(at("edit_start_button"));
    return picture.encoded ? std::string(picture.encoded->begin(), picture.encoded->end()) : std::string();
  }
  // Waits for the edit worker count to reach zero, then up to 1 s more for worker threads, then
  // runs the loop once more so window updates posted at the job's end are in place before the
  // caller checks them.
  bool wait_for_job_end() {
    const bool ended = wait_for([&] { return running_worker_threads(WorkerKind::edit) == 0; });
    wait_for_worker_threads(1s);
    g.loop.run_until_idle();
    return ended;
  }
  // The caption must already read stop right after the click, before any conversion has finished.
  void run_job() {
    click_start();
    ASSERT_EQ(text("edit_start_button"), edit_stop_caption);
    ASSERT_TRUE(wait_for_job_end());
  }

  // Makes bin/ffmpeg hold every command that writes a file ("-y") until the gate is
  // opened; probes pass at once.
  void hold_conversions() {
    gate = dir / "gate";
    const std::string program = run + "/bin/ffmpeg";
    // The run folder's bin/ffmpeg becomes a shell script that scans its arguments and, on "-y",
    // sleeps in 0.01 s steps until the gate file exists, then passes the same arguments to the
    // system ffmpeg. owner_all makes the script executable.
    fs::remove(program);
    write_file(program, "#!/bin/sh\nfor a in \"$@\"; do case \"$a\" in -y) while [ ! -e '" + gate +
                            "' ]; do sleep 0.01; done;; esac; done\nexec '" QF_SYSTEM_FFMPEG "' \"$@\"\n");
    fs::permissions(program, fs::perms::owner_all);
  }
  // Once the empty gate file exists, held commands and any later ones run straight on, so a gate
  // opened once stays open for the rest of the test.
  void open_gate() {
    if (!gate.empty()) write_file(gate, "");
  }

  // Builds a 160x120, 25 fps test pattern with a 440 Hz tone in H.264 and AAC; the 2 s default
  // matches what expect_readable_clip checks.
  std::string make_mp4(const std::string& path, int seconds = 2) {
    const std::string d = std::to_string(seconds);
    EXPECT_TRUE(test_env::make_clip({"-f", "lavfi", "-i", "testsrc=size=160x120:rate=25:duration=" + d, "-f", "lavfi",
                                     "-i", "sine=frequency=440:sample_rate=44100:duration=" + d, "-c:v", "libx264",
                                     "-preset", "ultrafast", "-pix_fmt", "yuv420p", "-c:a", "aac", "-shortest", path}));
    return path;
  }
  // Builds the same 2 s picture and tone in WMV codecs, giving a source whose container and codecs
  // differ from the mp4 output.
  std::string make_wmv(const std::string& path) {
    EXPECT_TRUE(test_env::make_clip({"-f", "lavfi", "-i", "testsrc=size=160x120:rate=25:duration=2", "-f", "lavfi",
                                     "-i", "sine=frequency=440:sample_rate=44100:duration=2", "-c:v", "wmv2", "-c:a",
                                     "wmav2", "-shortest", path}));
    return path;
  }
  // A failed probe ends only this helper. The length must be 2 s within 0.3 s and the frame
  // 160x120, so this check suits only the 2 s clips made above.
  static void expect_readable_clip(const std::string& path) {
    const test_env::ProbeResult probe = test_env::ffprobe(path);
    ASSERT_TRUE(probe.ok) << path;
    EXPECT_NEAR(probe.duration, 2.0, 0.3) << path;
    EXPECT_EQ(probe.width, 160);
    EXPECT_EQ(probe.height, 120);
  }

  HeadlessGui g;
  TempDir dir;
  // run is the run folder path, out is the output folder, and gate stays empty until
  // hold_conversions sets it.
  std::string run, out, gate;
  WindowToken window;
};

}  // namespace

// An mp4 in a folder with a blank and non-ASCII name and a WMV with an upper-case extension both
// end as mp4 files named after their sources, and both sources keep their bytes.
TEST_F(EditJob, AnMp4AndAWmvSourceGoThroughTheFrameAndAreSaved) {
  fs::create_directories(dir / "源 文件夹");
  const std::string mp4 = make_mp4(dir / "源 文件夹/片 段.mp4");
  const std::string wmv = make_wmv(dir / "clip.WMV");
  const std::string mp4_bytes = read_file(mp4), wmv_bytes = read_file(wmv);
  add_row(mp4);
  add_row(wmv);
  ffmpeg_global_options.set(" -threads 2 -hwaccel auto");  // in front of every command
  // Conversions are held so the test can inspect the page while the first save waits.
  hold_conversions();
  click_start();
  EXPECT_EQ(text("edit_start_button"), edit_stop_caption);
  EXPECT_EQ(button_picture(), read_file(run + "/" + stop_picture_path));
  // Held at the first save: the page is locked and the strip shows.
  ASSERT_TRUE(wait_for([&] { return status(0) == edit_status_saving; }));
  for (const char* role : locked_roles) EXPECT_FALSE(gui().enabled(at(role))) << role;
  for (const char* role : strip_roles) EXPECT_TRUE(gui().visible(at(role))) << role;
  // The label counts the row being worked on out of all rows: "1 / 2" while the first is saved,
  // and "2 / 2" once the job ends.
  EXPECT_EQ(text("overall_progress_label"), "1 / 2");
  open_gate();
  ASSERT_TRUE(wait_for_job_end());

  EXPECT_EQ(status(0), edit_status_done);
  EXPECT_EQ(status(1), edit_status_done);
  EXPECT_EQ(cell(0, 2), "00:00:02");
  EXPECT_EQ(cell(1, 2), "00:00:02");
  expect_readable_clip(out + "/片 段.mp4");
  // "clip.WMV" gives "clip.mp4": the upper-case extension is replaced by the output format's
  // extension.
  expect_readable_clip(out + "/clip.mp4");
  EXPECT_EQ(read_file(mp4), mp4_bytes);
  EXPECT_EQ(read_file(wmv), wmv_bytes);
  EXPECT_EQ(output_format.get(), "mp4");

  // The end of the job: the work folder gone, the page given back.
  EXPECT_FALSE(fs::exists(edit_work_folder()));
  EXPECT_EQ(text("edit_start_button"), edit_start_caption);
  EXPECT_TRUE(gui().enabled(at("edit_start_button")));
  EXPECT_EQ(button_picture(), read_file(run + "/" + edit_idle_picture_path));
  for (const char* role : locked_roles) EXPECT_TRUE(gui().enabled(at(role))) << role;
  for (const char* role : strip_roles) EXPECT_FALSE(gui().visible(at(role))) << role;
  // The custom-command row follows its box.
  EXPECT_FALSE(gui().enabled(at("custom_command_edit_button")));
  EXPECT_FALSE(gui().enabled(at("custom_before_radio")));
  // After the job the label keeps its last count.
  EXPECT_EQ(text("overall_progress_label"), "2 / 2");
}

// A source whose title reads "Duration: 00:00:04.00" among other lines of the
// converter's: one second cut at each end of its 10 s leaves 8 s, and the row is done.
TEST_F(EditJob, TrimmingASourceWhoseMetadataImitatesTheConsole) {
  // A 10 s clip; each pass copies it, with lookalike console lines in its metadata, first as .mkv
  // and then as .mp4.
  const std::string plain = make_mp4(dir / "plain.mp4", 10);
  gui().set_checked(at("head_trim_check"), true);
  gui().set_checked(at("tail_trim_check"), true);
  gui().set_text(at("head_trim_seconds_field"), "1");
  gui().set_text(at("tail_trim_seconds_field"), "1");
  // Both containers save as crafted.mp4, so each pass removes that file after probing it and the
  // next pass writes it anew.
  for (const char* container : {"mkv", "mp4"}) {
    SCOPED_TRACE(container);
    const std::string source = dir / (std::string("crafted.") + container);
    ASSERT_TRUE(test_env::copy_with_console_lookalikes(plain, source));
    // The list is emptied so each pass runs with one row only.
    gui().clear_rows(at("edit_list"));
    add_row(source);
    run_job();
    EXPECT_EQ(status(0), edit_status_done);
    // The length cell shows the real 10 s, not the 4 s written in the title, and the output is 10
    // - 1 - 1 = 8 s.
    EXPECT_EQ(cell(0, 2), "00:00:10");
    const test_env::ProbeResult probe = test_env::ffprobe(out + "/crafted.mp4");
    EXPECT_NEAR(probe.duration, 8.0, 0.3);
    EXPECT_EQ(probe.width, 160);
    EXPECT_EQ(probe.height, 120);
    fs::remove(out + "/crafted.mp4");
  }
}

// Each case sets the compress box, the mode text and the format radio, and names the expected
// output file and the codec of its first stream.
TEST_F(EditJob, TheSaveCopiesOrCompressesTheVideo) {
  const std::string source = make_wmv(dir / "a.wmv");
  add_row(source);
  struct Case {
    bool compress;
    const char* mode;
    const char* format_radio;
    const char* output;
    const char* video_codec;
  };
  // With compression, mp4 in mode 模式一 gives h264 while mode 模式二 gives hevc, and ts gives
  // mpeg2video; even without compression the WMV source is saved as h264.
  for (const Case& c : {Case{false, "模式二", "edit_format_mp4_radio", "a.mp4", "h264"},
                        Case{true, "模式一", "edit_format_mp4_radio", "a.mp4", "h264"},
                        Case{true, "模式二", "edit_format_mp4_radio", "a.mp4", "hevc"},
                        Case{false, "模式二", "edit_format_mkv_radio", "a.mkv", "h264"},
                        Case{true, "模式一", "edit_format_ts_radio", "a.ts", "mpeg2video"},
                        Case{true, "模式二", "edit_format_flv_radio", "a.flv", "h264"},
                        Case{true, "模式二", "edit_format_wmv_radio", "a.wmv", "h264"}}) {
    SCOPED_TRACE(std::string(c.mode) + " " + c.output + (c.compress ? " compressed" : ""));
    // The output is removed before each run so a file left by an earlier case cannot pass the
    // checks; out/a.wmv is a different path from the source in dir.
    fs::remove(out + "/" + c.output);
    gui().set_checked(at("compress_check"), c.compress);
    gui().set_text(at("compress_mode_combo"), c.mode);
    gui().set_checked(at(c.format_radio), true);
    run_job();
    EXPECT_EQ(status(0), edit_status_done);
    expect_readable_clip(out + "/" + c.output);
    const test_env::ProbeResult probe = test_env::ffprobe(out + "/" + c.output);
    ASSERT_FALSE(probe.codec_names.empty());
    EXPECT_EQ(probe.codec_names[0], c.video_codec);
  }
}

TEST_F(EditJob, AnMp4SourceWithTheRandomTransitionGetsACoverPicture) {
  // Long enough for the transition's two seconds.
  const std::string source = make_mp4(dir / "封面.MP4", 6);
  add_row(source);
  gui().set_checked(at("random_transition_check"), true);
  gui().set_checked(at("compress_check"), true);
  run_job();
  // This path copies the streams: the compression was not applied.
  EXPECT_EQ(status(0), "未完成：压缩视频容量");
  // The file label reaches 100% even though the row is not marked done.
  EXPECT_EQ(text("file_progress_label"), "100%");
  const test_env::ProbeResult probe = test_env::ffprobe(out + "/封面.mp4");
  ASSERT_TRUE(probe.ok);
  EXPECT_EQ(std::pair(probe.width, probe.height), std::pair(160, 120));
  // The muxer puts the picture behind the video and the sound.
  const test_env::ProgramResult streams =
      test_env::run_program({QF_SYSTEM_FFPROBE, "-v", "error", "-show_entries",
                             "stream=codec_name:stream_disposition=attached_pic", "-of", "csv=p=0", out + "/封面.mp4"});
  // The output has one line per stream, giving the codec name and then the attached_pic flag:
  // video and sound are unflagged, and the JPEG picture comes third and is flagged.
  EXPECT_EQ(streams.output, "h264,0\naac,0\nmjpeg,1\n");
  EXPECT_FALSE(fs::exists(edit_work_folder()));
}

// Two rows have no duration, one a path that does not exist and one a text file with a video's
// extension; the third row is a good clip.
TEST_F(EditJob, RowsThatCannotBeEditedOrSavedAreNeverShownAsDone) {
  const std::string good = make_mp4(dir / "good.mp4");
  add_row(dir / "missing.mp4");            // no duration
  write_file(dir / "broken.avi", "not a video at all");
  add_row(dir / "broken.avi");             // no duration either
  add_row(good);
  gui().set_checked(at("frame_rate_check"), true);
  gui().set_text(at("frame_rate_field"), "25 -an");  // not a number: never reaches a command
  run_job();
  EXPECT_EQ(status(0), edit_status_transcode_failed);
  EXPECT_EQ(status(1), edit_status_transcode_failed);
  // The rate is left out; the video is saved, with its sound, and the row says so.
  EXPECT_EQ(status(2), "未完成：帧速率");
  EXPECT_FALSE(fs::exists(out + "/missing.mp4"));
  expect_readable_clip(out + "/good.mp4");
  // Both a video and an audio stream are present; an "-an" taken from the typed rate would have
  // removed the sound.
  EXPECT_EQ(test_env::ffprobe(out + "/good.mp4").codec_types, (std::vector<std::string>{"video", "audio"}));
  fs::remove(out + "/good.mp4");

  // An output folder that is gone by the save (the start makes a missing one): the
  // converter fails, and so does the row.
  gui().set_checked(at("frame_rate_check"), false);
  // The same rows are run with the frame rate off and the output folder pointing at a path that
  // does not exist yet.
  gui().set_text(at("edit_output_folder_field"), dir / "no such folder");
  click_start();
  // fs::remove returns true only when it removed something, so this also confirms that the start
  // created the folder.
  ASSERT_TRUE(fs::remove(dir / "no such folder"));
  ASSERT_TRUE(wait_for_job_end());
  EXPECT_EQ(status(2), edit_status_save_failed);

  // A frame rate that is a number reaches the command; the copied video stays readable.
  gui().set_checked(at("frame_rate_check"), true);
  gui().set_text(at("frame_rate_field"), "10");
  gui().set_text(at("edit_output_folder_field"), out);
  run_job();
  EXPECT_EQ(status(2), edit_status_done);
  expect_readable_clip(out + "/good.mp4");
}

// a already sits in the output folder, so its own output out/a.mp4 is itself, and other/a.wmv maps
// to that same out/a.mp4; both rows are refused, while b is saved.
TEST_F(EditJob, AnOutputThatIsAListedSourceIsNeverWritten) {
  const std::string a = make_mp4(out + "/a.mp4");
  const std::string b = make_mp4(dir / "b.mp4");
  fs::create_directories(dir / "other");
  const std::string a2 = make_wmv(dir / "other/a.wmv");  // its output would be out/a.mp4
  const std::string a_bytes = read_file(a);
  add_row(a);
  add_row(a2);
  add_row(b);
  run_job();
  EXPECT_EQ(status(0), convert_status_output_is_source);
  EXPECT_EQ(status(1), convert_status_output_is_source);
  EXPECT_EQ(status(2), edit_status_done);
  EXPECT_EQ(read_file(a), a_bytes);
}

TEST_F(EditJob, ASourceInTheWorkFolderIsNeitherOverwrittenNorRemoved) {
  fs::create_directories(edit_work_folder());
  // edit_work_folder() ends in a separator, because the file name is appended to it directly.
  const std::string inside = make_mp4(edit_work_folder() + "2.mp4");  // row 2's first work file
  const std::string bytes = read_file(inside);
  add_row(make_mp4(dir / "first.mp4"));
  add_row(inside);
  run_job();
  EXPECT_EQ(status(0), edit_status_done);
  // The second source sits at a path the job would write as a work file, so the row is refused and
  // the file keeps its bytes.
  EXPECT_EQ(status(1), convert_status_output_is_source);
  EXPECT_EQ(read_file(inside), bytes);
}

TEST_F(EditJob, AStopDuringTheFirstVideoEndsTheJobAfterItsSave) {
  const std::string a = make_mp4(dir / "a.mp4");
  const std::string b = make_mp4(dir / "b.mp4");
  hold_conversions();
  add_row(a);
  add_row(b);
  click_start();
  // Either status is accepted, because which one shows depends on how far row 0 had got when the
  // loop ran.
  ASSERT_TRUE(wait_for([&] { return status(0) == "转码成功" || status(0) == edit_status_saving; }));
  // A second click while the job runs is a stop: the caption turns to the stopping text, and the
  // button stays disabled until the job ends.
  click_start();
  EXPECT_EQ(text("edit_start_button"), edit_stopping_caption);
  EXPECT_FALSE(gui().enabled(at("edit_start_button")));
  EXPECT_TRUE(stop_requested);
  open_gate();
  ASSERT_TRUE(wait_for_job_end());
  EXPECT_EQ(status(0), edit_status_done);
  // Row 1 is never started: its status and length stay empty, and no b.mp4 is written.
  EXPECT_EQ(status(1), "");
  EXPECT_EQ(cell(1, 2), "");
  EXPECT_TRUE(fs::exists(out + "/a.mp4"));
  EXPECT_FALSE(fs::exists(out + "/b.mp4"));
  EXPECT_EQ(text("edit_start_button"), edit_start_caption);
  EXPECT_TRUE(gui().enabled(at("edit_start_button")));
  EXPECT_FALSE(fs::exists(edit_work_folder()));
}

TEST_F(EditJob, OneRunReadsACopiedSourcesDurationAndFrameSize) {
  const std::string source = make_mp4(dir / "plain.mp4");
  const std::string program = run + "/bin/ffmpeg";
  fs::remove(program);
  // The wrapper appends each command's arguments, joined by blanks, to commands.log and then runs
  // the system ffmpeg with them.
  write_file(program, "#!/bin/sh\necho \"$*\" >> '" + dir / "commands.log" + "'\nexec '" QF_SYSTEM_FFMPEG "' \"$@\"\n");
  fs::permissions(program, fs::perms::owner_all);
  add_row(source);
  run_job();
  EXPECT_EQ(status(0), edit_status_done);
  EXPECT_EQ(cell(0, 2), "00:00:02");
  // The runs with the source as their only input: one.
  const std::string log = read_file(dir / "commands.log");
  int source_only = 0;
  // A logged line ending in "-i <source>" is a run whose only input is the source, with nothing
  // after it; each match moves the search one character past its start, so the next match is
  // found.
  for (std::size_t at = 0; (at = log.find("-i " + source + "\n", at)) != std::string::npos; ++at) ++source_only;
  // That single run must yield both the 00:00:02 length and the frame size.
  EXPECT_EQ(source_only, 1) << log;
  expect_readable_clip(out + "/plain.mp4");
}
