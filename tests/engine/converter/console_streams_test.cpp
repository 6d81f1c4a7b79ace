/*
 * Tests the reader of the converter's console text: the listings of inputs and outputs, the
 * progress reports and the closing statistics line. It checks that streams, per-file listings,
 * durations and the final report come out right, and that metadata lines posing as the converter's
 * own lines are never taken for them. Fixed console texts drive console_streams,
 * console_file_listing, console_final_report and read_console directly. The tests that run the
 * real converter on generated clips first set the shared ffmpeg_exe_path global (and, in two of
 * them, ffmpeg_global_options), and the probe helpers called afterwards depend on that.
 */
#include "engine/converter/console_streams.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <tuple>

#include "engine/common/globals.h"
#include "engine/converter/converter_runner.h"
#include "engine/converter/frame_size.h"
#include "engine/converter/media_probes.h"
#include "engine/converter/video_stream_line.h"
#include "tests/support/crafted_metadata.h"
#include "tests/support/recording_clips.h"
#include "tests/support/test_env.h"

namespace {

// A conversion's console as the runner hands it on: CR LF line ends, the progress
// reports run together on one line.
const std::string conversion_console =
    "Input #0, mov,mp4,m4a,3gp,3g2,mj2, from 'Stream #9 clip.mp4':\r\n"
    "  Metadata:\r\n"
    "    title           : Stream #0:5: Audio: fake\r\n"
    "  Duration: 00:00:04.00, start: 0.000000, bitrate: 324 kb/s\r\n"
    "  Stream #0:0[0x1](und): Video: h264 (High) (avc1 / 0x31637661), yuv420p(progressive), 320x180, 25 fps\r\n"
    "    Metadata:\r\n"
    "      handler_name    : VideoHandler\r\n"
    "    Side data:\r\n"
    "      displaymatrix: rotation of -90.00 degrees\r\n"
    "  Stream #0:1[0x2](eng): Audio: aac (LC) (mp4a / 0x6134706D), 48000 Hz, mono, fltp, 64 kb/s (default)\r\n"
    "  Stream #0:2[0x3](ger): Audio: ac3, 48000 Hz, stereo, fltp, 192 kb/s\r\n"
    "  Stream #0:3(eng): Subtitle: mov_text (tx3g / 0x67337874), 0 kb/s\r\n"
    "  Stream #0:4: Video: mjpeg (Baseline), yuvj420p(pc), 300x300, 90k tbn (attached pic)\r\n"
    "Stream mapping:\r\n"
    "  Stream #0:0 -> #0:0 (copy)\r\n"
    "  Stream #0:1 -> #0:1 (aac (native) -> vorbis (libvorbis))\r\n"
    "Press [q] to stop, [?] for help\r\n"
    "Output #0, matroska, to 'out.mkv':\r\n"
    "  Stream #0:0(und): Video: h264 (High) (avc1 / 0x31637661), yuv420p, 320x180, q=2-31, 25 fps (default)\r\n"
    "  Stream #0:1(eng): Audio: vorbis (oV[0][0] / 0x566F), 48000 Hz, mono, fltp (default)\r\n"
    "frame=    3 fps=0.0 q=-1.0 size=       4kB time=00:00:00.00 bitrate=34168.0kbits/s speed=11.6x    "
    "frame=  100 fps=0.0 q=-1.0 Lsize=     136kB time=00:00:04.05 bitrate= 279.1kbits/s speed=24.2x    \n"
    "video:122kB audio:8kB subtitle:0kB other streams:0kB global headers:3kB muxing overhead: 4.713043%\r\n";

// The input has five streams, taken from the "Stream #0:N" lines under the Input heading. The
// heading's file name "Stream #9 clip.mp4" and the title "Stream #0:5: Audio: fake" do not add
// streams. Stream 0:0's rotation of -90 comes from the displaymatrix side data below it, and
// stream 0:4 is flagged by its "(attached pic)".
TEST(ConsoleStreams, TheStreamsOfTheInputAndOfTheOutput) {
  const std::vector<ConsoleStream> input = console_streams(conversion_console, ConsoleFile::input);
  ASSERT_EQ(input.size(), 5u);
  // One entry per input stream, in listing order.
  const struct {
    const char* kind;
    const char* codec;
    bool attached_picture;
    int rotation;
  } expected[] = {{"Video", "h264", false, -90},
                  {"Audio", "aac", false, 0},
                  {"Audio", "ac3", false, 0},
                  {"Subtitle", "mov_text", false, 0},
                  {"Video", "mjpeg", true, 0}};
  // Both arrays are indexed by position, so the reader must keep the streams in the order they are
  // listed.
  for (std::size_t i = 0; i < input.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(input[i].kind, expected[i].kind);
    EXPECT_EQ(input[i].codec, expected[i].codec);
    EXPECT_EQ(input[i].attached_picture, expected[i].attached_picture);
    EXPECT_EQ(input[i].rotation, expected[i].rotation);
  }
  // count_streams counts by kind only, so the attached cover picture counts as a second video
  // stream.
  EXPECT_EQ(count_streams(input, "Audio"), 2);
  EXPECT_EQ(count_streams(input, "Video"), 2);

  // The mapping lines are no streams; the output's own streams carry no rotation here.
  const std::vector<ConsoleStream> output = console_streams(conversion_console, ConsoleFile::output);
  // Only the two lines under the Output heading count. The "Stream #0:0 -> #0:0" mapping lines
  // come before that heading and match neither file.
  ASSERT_EQ(output.size(), 2u);
  EXPECT_EQ(output[0].codec, "h264");
  EXPECT_EQ(output[1].codec, "vorbis");
  // Rotation belongs to the stream whose side data names it, so the output's stream 0:0 does not
  // inherit the input's -90.
  EXPECT_EQ(output[0].rotation, 0);

  // A probe lists no output; an empty text lists nothing.
  EXPECT_TRUE(console_streams("Input #0, avi, from 'a.avi':\r\n  Stream #0:0: Video: mpeg4\r\n"
                              "At least one output file must be specified\r\n",
                              ConsoleFile::output)
                  .empty());
  // Empty text gives an empty list rather than an error.
  EXPECT_TRUE(console_streams("", ConsoleFile::input).empty());
}

// A probe of two files lists each under its own heading.
TEST(ConsoleStreams, EachFileOfARunHasItsOwnListing) {
  // A run with two inputs and no output, ended by the line the converter prints when it only
  // probes.
  const std::string console =
      "Input #0, mov,mp4,m4a,3gp,3g2,mj2, from 'a.mov':\r\n"
      "  Duration: 00:00:02.00, start: 0.000000, bitrate: 315 kb/s\r\n"
      "  Stream #0:0[0x1]: Video: h264 (High), yuv420p(progressive), 320x180, 25 fps (default)\r\n"
      "Input #1, avi, from 'b.avi':\r\n"
      "  Duration: 00:00:01.04, start: 0.000000, bitrate: 720 kb/s\r\n"
      "  Stream #1:0: Video: mpeg4 (Simple Profile), yuv420p, 320x180, 25 fps\r\n"
      "  Stream #1:1: Audio: mp3, 48000 Hz, mono, fltp, 64 kb/s\r\n"
      "At least one output file must be specified\r\n";
  // The slice for input 1 starts at its own heading line and carries its Duration line.
  const std::string second = console_file_listing(console, ConsoleFile::input, 1);
  EXPECT_EQ(second.substr(0, second.find("\r\n")), "Input #1, avi, from 'b.avi':");
  EXPECT_NE(second.find("Duration: 00:00:01.04"), std::string::npos);
  // The two listings do not overlap: input 1's slice does not reach back to a.mov, and input 0's
  // slice stops before b.avi.
  EXPECT_EQ(second.find("a.mov"), std::string::npos);
  EXPECT_EQ(console_file_listing(console, ConsoleFile::input, 0).find("b.avi"), std::string::npos);
  // An index past the last file, or a file kind the run never listed, gives an empty string.
  EXPECT_EQ(console_file_listing(console, ConsoleFile::input, 2), "");
  EXPECT_EQ(console_file_listing(console, ConsoleFile::output, 0), "");

  // With an index, console_streams reads only that file's streams: two for input 1, one for input
  // 0.
  const std::vector<ConsoleStream> streams = console_streams(console, ConsoleFile::input, 1);
  ASSERT_EQ(streams.size(), 2u);
  EXPECT_EQ(streams[0].codec, "mpeg4");
  EXPECT_EQ(streams[1].kind, "Audio");
  EXPECT_EQ(console_streams(console, ConsoleFile::input, 0).size(), 1u);
}

// A value that reads "N/A" or cannot be read comes back as -1.
TEST(ConsoleStreams, TheFinalReportOfAConversion) {
  const struct Case {
    const char* name;
    std::string console;
    bool found;
    double size_kib, seconds;
  } cases[] = {
      {"video", conversion_console, true, 136, 4.05},
      // Without video the last report has no "L" in front of its size.
      {"sound only",
       "size=       0kB time=00:00:00.00 bitrate=N/A speed=   0x    size=      32kB time=00:00:04.03 bitrate=  65.0kbits/s\r\n"
       "video:0kB audio:32kB subtitle:0kB other streams:0kB global headers:0kB muxing overhead: 1.047830%\r\n",
       true, 32, 4.03},
      {"nothing muxed",
       "frame=    0 fps=0.0 q=0.0 Lsize=N/A time=N/A bitrate=N/A speed=N/A\r\n"
       "video:0kB audio:0kB subtitle:0kB other streams:0kB global headers:0kB muxing overhead: unknown\r\n",
       true, -1, -1},
      {"a negative time",
       "size=       1kB time=-00:00:00.04 bitrate=N/A\r\n"
       "video:0kB audio:0kB subtitle:0kB other streams:0kB global headers:0kB muxing overhead: unknown\r\n",
       true, 1, -1},
      {"no statistics line", "frame=  100 fps=0.0 q=-1.0 size=     136kB time=00:00:04.00 bitrate= 279.1kbits/s\r\n",
       false, -1, -1},
      {"a title naming the statistics", "    title : video:1kB muxing overhead\r\nsize= 3kB time=00:00:01.00\r\n", false,
       -1, -1},
  };
  // In the "video" case two reports share one line, and only the last one counts: "Lsize= 136kB
  // time=00:00:04.05" gives 136 and 4.05, not the first report's 4kB. found needs the "video:…kB …
  // muxing overhead" line. A report alone leaves found false, and so do those words inside an
  // indented metadata line.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ConsoleFinalReport report = console_final_report(c.console);
    EXPECT_EQ(report.found, c.found);
    EXPECT_DOUBLE_EQ(report.size_kib, c.size_kib);
    // Seconds are compared with a tolerance, since a time built from hours, minutes and seconds
    // may differ from the literal in its last bits.
    EXPECT_NEAR(report.seconds, c.seconds, 1e-9);
  }
}

// What the real converter prints of a phone's portrait clip with two sound tracks.
TEST(ConsoleStreams, ARealProbeOfARotatedClipWithTwoSoundTracks) {
  // make_run_folder supplies the bin/ffmpeg that ffmpeg_exe_path points at for the rest of the
  // test.
  test_env::TempDir dir;
  const std::string run = test_env::make_run_folder(dir.path());
  ffmpeg_exe_path.set(run + "/bin/ffmpeg");
  const std::string clip = dir / "portrait.mov";
  ASSERT_TRUE(test_env::make_recording_clip(
      clip, {.seconds = 1, .container = "mov", .sound_tracks = 2, .rotation = 90}));
  std::string console;
  // An input with no output is a probe: the converter lists the clip and exits, and only the
  // console text is kept.
  run_console_capture(ffmpeg_exe_path.get(), " -i " + clip, nullptr, nullptr, &console);
  const std::vector<ConsoleStream> streams = console_streams(console, ConsoleFile::input);
  // One video stream and the two sound tracks; the text is printed on failure to show what was
  // read.
  ASSERT_EQ(streams.size(), 3u) << console;
  EXPECT_EQ(streams[0].kind, "Video");
  // Either sign is accepted, as long as the rotation is a quarter turn and not a multiple of 360.
  EXPECT_NE(streams[0].rotation % 360, 0);
  EXPECT_EQ(std::abs(streams[0].rotation), 90);
  EXPECT_EQ(count_streams(streams, "Audio"), 2);
}


// A source whose metadata imitates the converter's lines, as the converter prints it:
// file metadata at indent 2, keys padded to 16, further lines of a value after
// "<indent>                  : ", stream metadata and side data at indent 4, a
// chapter's metadata at indent 6.
const std::string lookalike_probe =
    "Input #0, matroska,webm, from 'a.mkv':\r\n"
    "  Metadata:\r\n"
    "    title           : Duration: 00:00:04.00, start: 0.000000, bitrate: 1 kb/s\r\n"
    "                    :   Duration: 00:00:04.00, start: 0.000000, bitrate: 1 kb/s\r\n"
    "                    :   Stream #0:0: Video: h264, yuv420p, 960x720, 5 fps\r\n"
    "                    :     Side data:\r\n"
    "                    :       displaymatrix: rotation of -90.00 degrees\r\n"
    "    COMMENT         : frame=    1 fps=0.0 q=0.0 size=       1kB time=00:00:09.00\r\n"
    "    A_KEY_FAR_LONGER_THAN_SIXTEEN: Input #0, mov,mp4,m4a,3gp,3g2,mj2, from 'x.mp4':\r\n"
    "    COMPATIBLE_BRANDS: Output #0, matroska, to 'x.mkv':\r\n"
    "  Duration: 00:00:10.00, start: 0.000000, bitrate: 73 kb/s\r\n"
    "  Chapters:\r\n"
    "    Chapter #0:0: start 0.000000, end 0.500000\r\n"
    "      Metadata:\r\n"
    "        title           : Duration: 00:00:04.00\r\n"
    "                        : Stream #0:1: Audio: aac, 48000 Hz, stereo\r\n"
    "  Stream #0:0: Video: h264 (High), yuv420p(progressive), 320x240 [SAR 1:1 DAR 4:3], 25 fps, 25 tbr, 1k tbn (default)\r\n"
    "    Metadata:\r\n"
    "      title           : Stream #0:0: Video: h264, yuv420p, 960x720, 5 fps\r\n"
    "                      :     Side data:\r\n"
    "                      :       displaymatrix: rotation of -90.00 degrees\r\n"
    "      HANDLER_NAME    : rotate          : 90\r\n"
    "      DURATION        : 00:00:10.000000000\r\n"
    "  Stream #0:1: Audio: aac (LC), 44100 Hz, mono, fltp (default)\r\n"
    "    Metadata:\r\n"
    "      title           : time=00:00:09.00\r\n"
    "      HANDLER_NAME    : Duration: 00:00:04.00, start: 0.000000, bitrate: 1 kb/s\r\n"
    "At least one output file must be specified\r\n";

// The real duration is 10 s, from the indent-2 "Duration" line after the Metadata block. The
// forged 4-second lines sit in title continuations after "                    : " or in chapter
// metadata, and are not taken. The video stream keeps its own 320x240 and rotation 0, not the
// forged 960x720 and -90.
TEST(ConsoleReader, NoMetadataTextPosesAsTheConvertersLines) {
  const ConsoleRecords records = read_console(lookalike_probe);
  ASSERT_EQ(records.files.size(), 1u);
  const ConsoleListing& input = records.files[0];
  EXPECT_EQ(input.duration(), "00:00:10");
  ASSERT_EQ(input.streams.size(), 2u);
  const ConsoleStream& video = input.streams[0];
  // The frame rate stays text, "25", as the converter printed it.
  EXPECT_EQ(std::tuple(video.kind, video.codec, video.width, video.height, video.frame_rate, video.rotation),
            std::tuple(std::string("Video"), std::string("h264"), 320, 240, std::string("25"), 0));
  EXPECT_TRUE(video.is_default);
  // tag("duration") finds the key printed as "DURATION", so the lookup does not depend on case.
  EXPECT_EQ(video.tag("duration"), "00:00:10.000000000");
  // Only the padding before the first " : " separates key from value; the rest of the line,
  // padding and colon included, is the value.
  EXPECT_EQ(video.tag("handler_name"), "rotate          : 90");
  // Continuation lines are joined with "\n" and their "<indent>: " prefix is dropped, while the
  // indent inside the value is kept.
  EXPECT_EQ(video.tag("title"),
            "Stream #0:0: Video: h264, yuv420p, 960x720, 5 fps\n    Side data:\n      displaymatrix: rotation of -90.00 degrees");
  EXPECT_EQ(std::tuple(input.streams[1].kind, input.streams[1].sample_rate, input.streams[1].channel_layout),
            std::tuple(std::string("Audio"), std::string("44100"), std::string("mono")));
  // The forged "time=00:00:09.00" in the COMMENT and in the audio title is no report, so no final
  // report and no last time are read.
  EXPECT_FALSE(records.final_report.found);
  EXPECT_EQ(records.last_time, "");
  EXPECT_EQ(records.find(ConsoleFile::output, 0), nullptr);
}

// A metadata key or a language tag may hold a line break (the mp4 muxer's free keys and
// the Matroska language take any text): then a line of any indent can pose as the
// converter's. Such a listing breaks the converter's order, and it is not read at all.
TEST(ConsoleReader, AListingOutOfTheConvertersOrderIsNotRead) {
  // Lines of a plain listing, combined below into listings in and out of the converter's order.
  const std::string heading = "Input #0, mov,mp4,m4a,3gp,3g2,mj2, from 'a.mp4':\r\n";
  const std::string duration = "  Duration: 00:00:10.00, start: 0.000000, bitrate: 73 kb/s\r\n";
  const std::string video = "  Stream #0:0[0x1](und): Video: h264 (High), yuv420p(progressive), 320x240, 25 fps\r\n";
  const std::string audio = "  Stream #0:1[0x2](und): Audio: aac (LC), 44100 Hz, mono, fltp, 69 kb/s\r\n";
  const std::string end = "At least one output file must be specified\r\n";
  const struct {
    const char* name;
    std::string console;
    // Whether the listing is expected to be read at all.
    bool read;
  } cases[] = {
      {"the plain listing", heading + duration + video + audio + end, true},
      {"a key's line break poses as the duration, before the real one",
       heading + "  Metadata:\r\n    k\r\n  Duration: 00:00:04.00, start: 0.0\r\nkk: v\r\n    encoder         : Lavf\r\n" +
           duration + video + audio + end,
       false},
      {"a duration after the streams", heading + duration + video + audio + "  Duration: 00:00:04.00\r\n" + end, false},
      {"no duration", heading + video + audio + end, false},
      {"a language's line break poses as a stream, the real one renumbered",
       heading + duration + "  Stream #0:0(en): Video: h264, yuv420p, 960x720, 5 fps\r\n  Stream #0:7(x): Video: h264, "
                            "yuv420p, 320x240, 25 fps\r\n" + audio + end,
       false},
      {"a stream number twice, described two ways",
       heading + duration + video + "  Stream #0:0: Video: h264, yuv420p, 960x720, 5 fps\r\n" + audio + end, false},
      {"a stream of another file", heading + duration + video + "  Stream #1:1: Audio: aac, 44100 Hz, mono\r\n" + end,
       false},
      {"the heading twice", heading + duration + video + heading + duration + audio + end, false},
      {"a listing's lines after a line that ended it",
       heading + duration + video + "    Metadata:\r\n      k\r\nx\r\n" + audio + end, false},
      {"a stream in two programs, the same each time",
       heading + duration + "  Program 1 \r\n" + video + audio + "  Program 2 \r\n" + video + end, true},
  };
  // All three readers must agree per case. A listing that is not read gives a null listing, an
  // empty duration and no streams, never part of its data.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const ConsoleRecords records = read_console(c.console);
    EXPECT_EQ(records.find(ConsoleFile::input, 0) != nullptr, c.read);
    EXPECT_EQ(duration_in_console(c.console), c.read ? "00:00:10" : "");
    EXPECT_EQ(console_streams(c.console, ConsoleFile::input).size(), c.read ? 2u : 0u);
  }
}

// Library messages in brackets, such as "[libx264 @ …]" and "[mp4 @ …]", fall among the listing's
// lines without ending it. The Metadata and Side data after the muxer's message still belong to
// the output's stream 0:0.
TEST(ConsoleReader, OutputsAndTheLibrariesMessagesAmongTheirLines) {
  const std::string console =
      "Input #0, matroska,webm, from 'a.mkv':\r\n"
      "  Duration: 00:00:03.02, start: 0.000000, bitrate: 119 kb/s\r\n"
      "  Stream #0:0: Video: h264 (High 4:4:4 Predictive), yuv444p(progressive), 320x240 [SAR 1:1 DAR 4:3], 25 fps\r\n"
      "Stream mapping:\r\n"
      "  Stream #0:0 -> #0:0 (h264 (native) -> h264 (libx264))\r\n"
      "Press [q] to stop, [?] for help\r\n"
      "[libx264 @ 0x55d451965200] using cpu capabilities: MMX2 SSE2Fast\r\n"
      "Output #0, mp4, to 'd.mp4':\r\n"
      "  Metadata:\r\n"
      "    title           : Stream #0:1: Audio: aac, 48000 Hz, stereo\r\n"
      "  Stream #0:0: Video: h264 (avc1 / 0x31637661), yuv420p(progressive), 240x320 [SAR 1:1 DAR 3:4], q=2-31, 25 fps\r\n"
      "[mp4 @ 0x55d4519] a message of the muxer\r\n"
      "    Metadata:\r\n"
      "      encoder         : Lavc59.37.100 libx264\r\n"
      "    Side data:\r\n"
      "      cpb: bitrate max/min/avg: 0/0/0 buffer size: 0 vbv_delay: N/A\r\n"
      "frame=    2 fps=0.0 q=0.0 size=       0kB time=00:00:00.30 bitrate=   3.6kbits/s speed=9.05x    "
      "frame=   76 fps=0.0 q=-1.0 Lsize=     112kB time=00:00:03.04 bitrate= 300.9kbits/s speed=25.6x    \r\n"
      "video:81kB audio:26kB subtitle:0kB other streams:0kB global headers:0kB muxing overhead: 4.826385%\r\n"
      "[libx264 @ 0x55d451965200] frame I:1     Avg QP:20.00  size:  7722\r\n";
  const ConsoleRecords records = read_console(console);
  const ConsoleListing* output = records.find(ConsoleFile::output, 0);
  ASSERT_NE(output, nullptr);
  ASSERT_EQ(output->streams.size(), 1u);
  // 240x320 comes from the output's own stream line, not from the 320x240 input.
  EXPECT_EQ(std::pair(output->streams[0].width, output->streams[0].height), std::pair(240, 320));
  EXPECT_EQ(output->streams[0].tag("encoder"), "Lavc59.37.100 libx264");
  // An output listing has no Duration line, so its duration_line stays empty.
  EXPECT_EQ(output->duration_line, "");
  EXPECT_EQ(records.find(ConsoleFile::input, 0)->streams.size(), 1u);  // the mapping lists no streams
  EXPECT_TRUE(records.final_report.found);
  EXPECT_DOUBLE_EQ(records.final_report.size_kib, 112);
  // seconds is the last report's time as a number. last_time keeps the same report's text
  // "00:00:03.04", and video_kib 81 comes from the statistics line.
  EXPECT_NEAR(records.final_report.seconds, 3.04, 1e-9);
  EXPECT_DOUBLE_EQ(records.final_report.video_kib, 81);
  EXPECT_EQ(records.last_time, "00:00:03.04");
}

// The real converter on clips whose title, comment, long key, streams' titles and
// handler names and chapter title hold the lookalike texts: every probe and reader
// gives the clip's own values.
TEST(ConsoleReader, RealClipsWithLookalikeMetadata) {
  // Global options are emptied so the probes and the conversion run with only the arguments given
  // here.
  test_env::TempDir dir;
  const std::string run = test_env::make_run_folder(dir.path());
  ffmpeg_exe_path.set(run + "/bin/ffmpeg");
  ffmpeg_global_options.set("");
  const std::string plain = dir / "plain.mp4";
  ASSERT_TRUE(test_env::make_recording_clip(plain, {.seconds = 10, .width = 320, .height = 240}));
  // Each container stores the lookalike texts its own way, so each is probed in turn.
  for (const char* container : {"mkv", "mp4", "mov"}) {
    SCOPED_TRACE(container);
    const std::string clip = dir / (std::string("crafted.") + container);
    ASSERT_TRUE(test_env::copy_with_console_lookalikes(plain, clip));
    std::string console;
    EXPECT_EQ(probe_duration_with_console(clip, &console), "00:00:10");
    // Checks that the forged text really reached the console, or the test would pass without
    // testing anything.
    ASSERT_NE(console.find("960x720"), std::string::npos) << console;  // the texts are there
    const VideoStreamLine video = read_video_stream_line(console);
    EXPECT_EQ(std::tuple(video.width, video.height, video.frame_rate, video.rotation),
              std::tuple(320, 240, std::string("25"), 0));
    EXPECT_EQ(parse_frame_size(read_console(console)), (FrameSize{320, 240}));
    EXPECT_TRUE(console_lists_audio_stream(console));
    const StreamFacts facts = probe_stream_facts(clip);
    EXPECT_EQ(std::tuple(facts.frame, facts.frame_rate, facts.has_audio),
              std::tuple(FrameSize{320, 240}, std::string("25"), true));
    // probe_files gives one result per path, in the order given: the crafted clip first, the plain
    // one second.
    const std::vector<FileProbe> probes = probe_files({clip, plain});
    EXPECT_EQ(probes[0].duration, "00:00:10");
    EXPECT_EQ(count_streams(probes[0].streams, "Video"), 1);
    EXPECT_EQ(probes[1].duration, "00:00:10");

    // A conversion lists the texts again for its output; its report is its own.
    std::string converted;
    // status starts at -1, so a run that never reports an exit status fails the check below.
    int status = -1;
    // A 3-second stream copy: the final report's seconds are near 3 with a 0.2 s tolerance, while
    // duration_in_console still gives the input's 10 s.
    run_console_capture(ffmpeg_exe_path.get(), " -i " + clip + " -t 3 -c copy -y " + dir / "out.mkv", nullptr,
                        nullptr, &converted, &status);
    ASSERT_EQ(status, 0) << converted;
    const ConsoleRecords records = read_console(converted);
    const ConsoleListing* output = records.find(ConsoleFile::output, 0);
    ASSERT_NE(output, nullptr) << converted;
    EXPECT_EQ(parse_frame_size(records, ConsoleFile::output), (FrameSize{320, 240}));
    EXPECT_TRUE(records.final_report.found);
    EXPECT_NEAR(records.final_report.seconds, 3, 0.2);
    EXPECT_EQ(duration_in_console(converted), "00:00:10");
  }
}

// What a key or a language with a line break makes the real converter print: the
// file is not read (its probe fails) rather than read wrongly.
TEST(ConsoleReader, RealClipsWhoseKeyOrLanguageBreaksTheLine) {
  // Same setup as above: the run folder's converter and no global options.
  test_env::TempDir dir;
  const std::string run = test_env::make_run_folder(dir.path());
  ffmpeg_exe_path.set(run + "/bin/ffmpeg");
  ffmpeg_global_options.set("");
  const std::string plain = dir / "plain.mp4";
  ASSERT_TRUE(test_env::make_recording_clip(plain, {.seconds = 10, .width = 320, .height = 240}));
  const std::string keyed = dir / "keyed.mp4", languaged = dir / "languaged.mkv";
  // use_metadata_tags lets the mp4 muxer write a free key name, and this key's line break places a
  // forged "Duration" line at indent 2. The Matroska clip's video language breaks its stream line
  // to forge a 960x720 stream and renumber the real one.
  ASSERT_TRUE(test_env::make_clip({"-i", plain, "-c", "copy", "-movflags", "use_metadata_tags", "-metadata",
                                   "k\n  Duration: 00:00:04.00, start: 0.000000, bitrate: 1 kb/s\nkk=v", keyed}));
  ASSERT_TRUE(test_env::make_clip({"-i", plain, "-c", "copy", "-metadata:s:v",
                                   "language=en): Video: h264, yuv420p, 960x720, 5 fps\n  Stream #0:1(x", languaged}));
  // Each clip is paired with the forged fragment that must show in its console.
  for (const auto& [clip, forged] : {std::pair{keyed, "  Duration: 00:00:04.00"}, std::pair{languaged, "960x720"}}) {
    SCOPED_TRACE(clip);
    std::string console;
    // The forged line breaks the listing's order, so nothing is read: an empty duration, the
    // default FrameSize and no streams, never the forged values.
    EXPECT_EQ(probe_duration_with_console(clip, &console), "");
    ASSERT_NE(console.find(forged), std::string::npos) << console;
    EXPECT_EQ(parse_frame_size(read_console(console)), FrameSize{});
    EXPECT_TRUE(probe_files({clip}).front().streams.empty());
  }
}

}  // namespace
