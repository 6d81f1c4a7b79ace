// The frame size a caller reads for the file it means: the size on that file's video
// stream line, whatever its pixel format, never a size some metadata text names.

#include "engine/converter/frame_size.h"

#include <gtest/gtest.h>

#include "tests/support/recording_clips.h"
#include "tests/support/test_env.h"

namespace {

std::string probe_of(const std::string& streams) {
  return "Input #0, matroska,webm, from 'a.mkv':\r\n"
         "  Metadata:\r\n"
         "    title           : Stream #0:0: Video: h264, yuv420p, 960x720, 5 fps\r\n"
         "                    : yuv420p, 960x720,\r\n"
         "  Duration: 00:00:10.00, start: 0.000000, bitrate: 9 kb/s\r\n" +
         streams + "At least one output file must be specified\r\n";
}

}  // namespace

TEST(FrameSize, TheSizeOnTheVideoStreamLineOfTheFileMeant) {
  const struct {
    const char* name;
    std::string console;
    FrameSize size;
  } cases[] = {
      {"with details", probe_of("  Stream #0:0: Video: h264 (High), yuv420p(tv, bt709), 1920x1080 [SAR 1:1 DAR 16:9], 25 fps\r\n"),
       {1920, 1080}},
      {"full-range", probe_of("  Stream #0:0: Video: mjpeg, yuvj420p(pc), 640x480 [SAR 1:1 DAR 4:3], 25 tbr\r\n"), {640, 480}},
      {"no bracket", probe_of("  Stream #0:0: Video: h264, yuv420p(tv), 720x1280, 30 fps\r\n"), {720, 1280}},
      {"4:4:4", probe_of("  Stream #0:0: Video: h264, yuv444p(progressive), 320x240 [SAR 1:1]\r\n"), {320, 240}},
      {"10-bit", probe_of("  Stream #0:0: Video: hevc, yuv420p10le(tv), 3840x2160 [SAR 1:1]\r\n"), {3840, 2160}},
      {"a cover picture listed first",
       probe_of("  Stream #0:0: Video: mjpeg, yuvj420p(pc), 600x600, 90k tbn (attached pic)\r\n"
                "  Stream #0:1: Video: h264, yuv420p, 320x180, 25 fps\r\n"),
       {320, 180}},
      {"sound only, the title naming a size", probe_of("  Stream #0:0: Audio: mp3, 44100 Hz, stereo, fltp\r\n"), {0, 0}},
      {"no listing", "  Stream #0:0: Video: h264, yuv420p, 320x180, 25 fps\r\n", {0, 0}},
  };
  for (const auto& c : cases) EXPECT_EQ(parse_frame_size(read_console(c.console)), c.size) << c.name;
}

// A re-encode of a phone's clip: the input lists the size stored, the output the size
// written, turned upright; each caller names the one it means.
TEST(FrameSize, TheInputOrTheOutputOfARealRun) {
  test_env::TempDir dir;
  const std::string clip = dir / "phone.mp4";
  ASSERT_TRUE(test_env::make_recording_clip(clip, {.seconds = 0.4, .width = 320, .height = 180, .rotation = 90}));
  test_env::ProgramResult run =
      test_env::run_program({QF_SYSTEM_FFMPEG, "-hide_banner", "-i", clip, "-c:v", "libx264", "-preset", "ultrafast",
                             "-y", dir / "out.mkv"});
  ASSERT_EQ(run.exit_code, 0) << run.output;
  const ConsoleRecords records = read_console(run.output);
  EXPECT_EQ(parse_frame_size(records), (FrameSize{320, 180}));
  EXPECT_EQ(parse_frame_size(records, ConsoleFile::output, 0), (FrameSize{180, 320}));
  EXPECT_EQ(parse_frame_size(records, ConsoleFile::output, 1), FrameSize{});
  EXPECT_EQ(parse_frame_size(records, ConsoleFile::input, 1), FrameSize{});
}
