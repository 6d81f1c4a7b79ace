// The merge job's sound on the real converter: every part's sound stays under its
// picture, with and without a transition, whether the parts have sound or not; and a
// file without a picture (a song put in a list) is no part.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/engine/merge/merge_job_fixture.h"
#include "tests/engine/merge/merge_sync_pattern.h"
#include "tests/support/media_checks.h"

namespace fs = std::filesystem;
using merge_sync::SyncClip;

namespace {

class MergeSound : public MergeJobFixture {
 protected:
  void SetUp() override {
    MergeJobFixture::SetUp();
    // Phone and camera clips with sound of two kinds, and screen recordings without,
    // larger, so that a silent second part is also scaled.
    ASSERT_TRUE(merge_sync::make_sync_clip(sounded, {}));
    ASSERT_TRUE(merge_sync::make_sync_clip(mono, {.sample_rate = 48000, .channels = 1}));
    ASSERT_TRUE(merge_sync::make_sync_clip(silent, {.size = "320x240", .sample_rate = 0}));
    ASSERT_TRUE(merge_sync::make_sync_clip(silent_too, {.size = "320x240", .sample_rate = 0}));
  }

  // Merges the pair with or without a transition ("fade") into both formats and checks
  // each output: its picture, where each part lies, each part's beep with its flash,
  // and a sound as long as the picture.
  void check_pairs(bool transition) {
    const struct {
      const char* name;
      const std::string& first;
      const std::string& second;
    } pairs[] = {
        {"sounded + sounded", sounded, mono},
        {"silent + sounded", silent, mono},
        {"sounded + silent", sounded, silent},
        {"silent + silent", silent, silent_too},
    };
    for (const auto& pair : pairs) {
      for (const char* format : {"mp4", "mkv"}) {
        SCOPED_TRACE(std::string(pair.name) + (transition ? ", transition, " : ", ") + format);
        for (const auto& entry : fs::directory_iterator(out)) fs::remove(entry.path());
        gui().clear_rows(at("merge_list1"));
        gui().clear_rows(at("merge_list2"));
        add_row("merge_list1", pair.first);
        add_row("merge_list2", pair.second);
        set_output_count(1);
        choose_format(format == std::string("mp4") ? "merge_format_mp4_radio" : "merge_format_mkv_radio");
        gui().set_checked(at("merge_transition_check"), transition);
        gui().set_selected_index(at("merge_transition_combo"), 1);
        ASSERT_TRUE(run_job());
        expect_page_restored();
        check_output(out + "/1_1_" + fs::path(pair.first).stem().string() + "." + format, pair.first != silent,
                     pair.second != silent && pair.second != silent_too, transition);
      }
    }
  }

  void check_output(const std::string& output, bool first_sounded, bool second_sounded, bool transition) {
    ASSERT_TRUE(fs::exists(output)) << output;
    // Three-second parts, the second one starting after the first (with a transition,
    // at the transition's start: two seconds in).
    const double second_start = transition ? 2.0 : 3.0;
    const int frames = test_env::count_video_frames(output);
    EXPECT_EQ(frames, transition ? 125 : 150);
    EXPECT_TRUE(test_env::decodes_without_errors(output));

    const std::vector<double> flashes = merge_sync::flash_times(output);
    ASSERT_EQ(flashes.size(), 2u);
    EXPECT_NEAR(flashes[0], 1.6, 0.01);
    // Without a transition the first part's sound may outlast its last frame by a
    // fraction of a sound frame; the second part then starts after both.
    EXPECT_NEAR(flashes[1], second_start + 1.6, 0.05);

    const std::vector<double> beeps = merge_sync::beep_times(output);
    std::vector<double> expected_beeps;
    if (first_sounded) expected_beeps.push_back(flashes[0]);
    if (second_sounded) expected_beeps.push_back(flashes[1]);
    ASSERT_EQ(beeps.size(), expected_beeps.size()) << testing::PrintToString(beeps);
    for (std::size_t k = 0; k < beeps.size(); ++k) EXPECT_NEAR(beeps[k], expected_beeps[k], 0.04) << k;

    const bool has_sound = test_env::stream_entry(output, "a:0", "codec_type") == "audio";
    if (first_sounded || second_sounded) EXPECT_TRUE(has_sound);
    if (has_sound) EXPECT_NEAR(sound_seconds(output), frames / 25.0, 0.1);
  }

  const std::string sounded = dir / "sounded.mp4";
  const std::string mono = dir / "mono.mp4";
  const std::string silent = dir / "silent.mp4";
  const std::string silent_too = dir / "silent_too.mp4";
};

}  // namespace

TEST_F(MergeSound, EachPartsSoundStaysUnderItsPicture) { check_pairs(false); }

TEST_F(MergeSound, EachPartsSoundStaysUnderItsPictureAcrossATransition) { check_pairs(true); }

// A song in a list has no picture (nor does its cover count as one): every pair it is a
// part of fails and leaves no file; the pairs of the good parts are made.
TEST_F(MergeSound, AFileWithoutAPictureIsNoPart) {
  const std::string song = dir / "song.mp3";
  const std::string covered = dir / "covered.mp3";
  ASSERT_TRUE(test_env::make_clip({"-f", "lavfi", "-i", "sine=duration=3", "-c:a", "libmp3lame", song}));
  ASSERT_TRUE(test_env::make_clip({"-f", "lavfi", "-i", "sine=duration=3", "-f", "lavfi", "-i",
                                   "color=red:size=300x300:duration=1", "-map", "0", "-map", "1", "-frames:v", "1",
                                   "-c:v", "mjpeg", "-disposition:v", "attached_pic", "-c:a", "libmp3lame", covered}));
  add_row("merge_list1", song);
  add_row("merge_list1", sounded);
  add_row("merge_list2", covered);
  add_row("merge_list2", mono);
  set_output_count(4);
  gui().set_checked(at("merge_title_from_source2_radio"), true);
  for (const bool transition : {false, true}) {
    SCOPED_TRACE(transition ? "transition" : "no transition");
    for (const auto& entry : fs::directory_iterator(out)) fs::remove(entry.path());
    gui().set_checked(at("merge_transition_check"), transition);
    ASSERT_TRUE(run_job());
    std::vector<std::string> written;
    for (const auto& entry : fs::directory_iterator(out)) written.push_back(entry.path().filename());
    EXPECT_EQ(written, std::vector<std::string>{"2_2_mono.mp4"});
    expect_page_restored(merge_failed_pairs_text(3));
  }
  const std::string output = out + "/2_2_mono.mp4";
  EXPECT_EQ(test_env::count_video_frames(output), 125);
  EXPECT_EQ(merge_sync::beep_times(output).size(), 2u);
}

// A side joined whole from a silent and a sounded file keeps each file's sound under its
// picture too, also when its first file is the silent one.
TEST_F(MergeSound, AListJoinedWholeKeepsEachFilesSound) {
  add_row("merge_list1", silent);
  add_row("merge_list1", sounded);
  add_row("merge_list2", silent_too);
  add_row("merge_list2", mono);
  gui().set_checked(at("merge_all_source1_check"), true);
  gui().set_checked(at("merge_all_source2_check"), true);
  set_output_count(1);
  choose_format("merge_format_mkv_radio");
  ASSERT_TRUE(run_job());
  expect_page_restored();
  const std::string output = out + "/1_1_silent.mkv";
  EXPECT_EQ(test_env::count_video_frames(output), 300);
  const std::vector<double> flashes = merge_sync::flash_times(output);
  ASSERT_EQ(flashes.size(), 4u);
  for (std::size_t k = 0; k < flashes.size(); ++k) EXPECT_NEAR(flashes[k], 1.6 + 3.0 * k, 0.1) << k;
  // The second and the fourth file had sound.
  const std::vector<double> beeps = merge_sync::beep_times(output);
  ASSERT_EQ(beeps.size(), 2u) << testing::PrintToString(beeps);
  EXPECT_NEAR(beeps[0], flashes[1], 0.04);
  EXPECT_NEAR(beeps[1], flashes[3], 0.04);
  EXPECT_NEAR(sound_seconds(output), 12.0, 0.2);
}

// A first part that ends inside the transition's second (2.8 s: the transition starts
// at 2 s) is cut short in picture and sound alike: the second part still starts at the
// transition's start, its sound with it.
TEST_F(MergeSound, AFirstPartEndingInsideTheTransitionKeepsTheSecondInStep) {
  const std::string short_first = dir / "short.mp4";
  ASSERT_TRUE(merge_sync::make_sync_clip(short_first, {.seconds = 2.8}));
  add_row("merge_list1", short_first);
  add_row("merge_list2", mono);
  set_output_count(1);
  choose_format("merge_format_mkv_radio");
  gui().set_checked(at("merge_transition_check"), true);
  gui().set_selected_index(at("merge_transition_combo"), 1);
  ASSERT_TRUE(run_job());
  expect_page_restored();
  const std::string output = out + "/1_1_short.mkv";
  EXPECT_EQ(test_env::count_video_frames(output), 125);
  const std::vector<double> flashes = merge_sync::flash_times(output);
  const std::vector<double> beeps = merge_sync::beep_times(output);
  ASSERT_EQ(flashes.size(), 2u);
  ASSERT_EQ(beeps.size(), 2u) << testing::PrintToString(beeps);
  EXPECT_NEAR(flashes[1], 3.6, 0.01);
  for (std::size_t k = 0; k < 2; ++k) EXPECT_NEAR(beeps[k], flashes[k], 0.04) << k;
  EXPECT_NEAR(sound_seconds(output), 5.0, 0.1);
}

// First parts whose picture starts after their sound, as the converter's own mkv and mp4
// with AAC sound give them (the encoder's priming), at and just below whole seconds: the
// transition starts where the first part's picture has frames, one second before the
// last whole second it reaches, and the second part follows with its sound under it.
TEST_F(MergeSound, ATransitionAfterAFirstPartWhosePictureStartsLate) {
  const struct {
    double seconds;
    int offset;  // whole seconds of the first part's picture before the transition
  } firsts[] = {{2.0, 1}, {2.96, 2}, {3.0, 2}, {2.5, 2}};
  add_row("merge_list2", mono);
  set_output_count(1);
  gui().set_checked(at("merge_transition_check"), true);
  gui().set_selected_index(at("merge_transition_combo"), 1);
  for (const auto& first : firsts) {
    for (const char* container : {"mkv", "mp4"}) {
      const std::string source = dir / ("late." + std::string(container));
      // The flash before the transition, so that the fade does not dim it.
      ASSERT_TRUE(merge_sync::make_sync_clip(source, {.seconds = first.seconds, .flash = 0.6}));
      for (const char* format : {"mp4", "mkv"}) {
        SCOPED_TRACE(std::to_string(first.seconds) + " s " + container + " into " + format);
        for (const auto& entry : fs::directory_iterator(out)) fs::remove(entry.path());
        gui().clear_rows(at("merge_list1"));
        add_row("merge_list1", source);
        choose_format(format == std::string("mp4") ? "merge_format_mp4_radio" : "merge_format_mkv_radio");
        ASSERT_TRUE(run_job());
        expect_page_restored();
        const std::string output = out + "/1_1_late." + format;
        ASSERT_TRUE(fs::exists(output));
        // The first part up to the transition, then the whole second part (3 s).
        const int frames = test_env::count_video_frames(output);
        EXPECT_EQ(frames, (first.offset + 3) * 25);
        const std::vector<double> flashes = merge_sync::flash_times(output);
        ASSERT_EQ(flashes.size(), 2u);
        EXPECT_NEAR(flashes[1] - flashes[0], first.offset + 1.0, 0.01);
        const std::vector<double> beeps = merge_sync::beep_times(output);
        ASSERT_EQ(beeps.size(), 2u) << testing::PrintToString(beeps);
        for (std::size_t k = 0; k < 2; ++k) EXPECT_NEAR(beeps[k], flashes[k], 0.04) << k;
        EXPECT_NEAR(sound_seconds(output), frames / 25.0, 0.1);
      }
    }
  }
}

// Parts whose picture and sound begin apart, as TV captures (the picture half a second
// after the sound) and some cameras (the sound after the picture) record them: across
// a transition each part's sound stays under its picture, and the pair counts as made.
TEST_F(MergeSound, ATransitionKeepsTheSoundOfPartsWhosePictureAndSoundBeginApart) {
  const std::string capture = dir / "capture.ts";
  const std::string camera = dir / "camera.ts";
  // Both 3.5 s with the flash 1.6 s in: the capture's picture 0.5 to 3.5 s (its last
  // frame 2.96 s after its first: offset 2), the camera's sound 0.5 to 3.5 s (its
  // picture 3.48 s from first to last frame: offset 3).
  ASSERT_TRUE(merge_sync::make_sync_clip(capture, {.seconds = 3.5, .picture_from = 0.5}));
  ASSERT_TRUE(merge_sync::make_sync_clip(camera, {.seconds = 3.5, .sound_from = 0.5}));
  const struct {
    const std::string& first;
    const std::string& second;
    int frames;            // the first part up to the offset, then the whole second part
    double second_flash;   // in the output
  } pairs[] = {
      {capture, camera, 50 + 88, 2 + 1.6},
      {camera, capture, 75 + 75, 3 + 1.1},
  };
  set_output_count(1);
  gui().set_checked(at("merge_transition_check"), true);
  gui().set_selected_index(at("merge_transition_combo"), 1);
  for (const auto& pair : pairs) {
    for (const char* format : {"mp4", "mkv"}) {
      SCOPED_TRACE(fs::path(pair.first).stem().string() + " + " + fs::path(pair.second).stem().string() + ", " + format);
      for (const auto& entry : fs::directory_iterator(out)) fs::remove(entry.path());
      gui().clear_rows(at("merge_list1"));
      gui().clear_rows(at("merge_list2"));
      add_row("merge_list1", pair.first);
      add_row("merge_list2", pair.second);
      choose_format(format == std::string("mp4") ? "merge_format_mp4_radio" : "merge_format_mkv_radio");
      ASSERT_TRUE(run_job());
      expect_page_restored();
      const std::string output = out + "/1_1_" + fs::path(pair.first).stem().string() + "." + format;
      ASSERT_TRUE(fs::exists(output));
      const int frames = test_env::count_video_frames(output);
      EXPECT_NEAR(frames, pair.frames, 1);
      const std::vector<double> flashes = merge_sync::flash_times(output);
      ASSERT_EQ(flashes.size(), 2u);
      EXPECT_NEAR(flashes[1], pair.second_flash, 0.05);
      const std::vector<double> beeps = merge_sync::beep_times(output);
      ASSERT_EQ(beeps.size(), 2u) << testing::PrintToString(beeps);
      for (std::size_t k = 0; k < 2; ++k) EXPECT_NEAR(beeps[k], flashes[k], 0.04) << k;
      EXPECT_NEAR(sound_seconds(output), frames / 25.0, 0.1);
    }
  }
}
