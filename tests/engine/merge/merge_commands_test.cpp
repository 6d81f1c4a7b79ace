// The merge job's command texts, concat lists, output names and transition offset,
// and the converter's behaviour behind the changes made to the command shapes.

#include "engine/merge/merge_commands.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "engine/merge/merge_pair.h"
#include "tests/support/test_env.h"

namespace fs = std::filesystem;
using test_env::TempDir;

TEST(MergeCommands, PlainPathsStandBetweenQuotesAsTheyAre) {
  // The global options text is placed first, unchanged, in each command that takes one.
  const std::string g = " -threads 2";
  // Reencoding pads to even sides: for example, 161x121 becomes 162x122.
  EXPECT_EQ(merge_reencode_command(g, "/v/a.mp4", "/r/v_temp1/1.mkv"),
            " -threads 2 -i \"/v/a.mp4\" -vcodec h264 -pix_fmt yuv420p -vf pad=ceil(iw/2)*2:ceil(ih/2)*2 -y "
            "\"/r/v_temp1/1.mkv\"");
  // Fits the part inside 160x120 with its aspect kept and even sides, then pads it centred to
  // exactly 160x120 and sets square pixels.
  EXPECT_EQ(merge_scale_command("", "/r/v_temp2/1.mkv", "/r/v_temp2/1a.mkv", 160, 120),
            " -i \"/r/v_temp2/1.mkv\" -vf scale=160:120:force_original_aspect_ratio=decrease:force_divisible_by=2,"
            "pad=160:120:(ow-iw)/2:(oh-ih)/2,setsar=1:1 -y \"/r/v_temp2/1a.mkv\"");
  // The concat copies video streams and has no -y.
  EXPECT_EQ(merge_concat_command("", "/r/v_temp1/filelist.txt", "/r/v_temp1/output.mkv"),
            " -f concat -safe 0 -i \"/r/v_temp1/filelist.txt\" -vcodec copy \"/r/v_temp1/output.mkv\"");
  // The first part's sound is trimmed from its picture start of 0.043 for offset + 1 = 4 seconds
  // and padded to 4. The second part's sound starts at its start of 0, and the two crossfade over
  // 1 second into an mp3.
  EXPECT_EQ(merge_transition_sound_command("", "/t/1.mkv", 0.043, "/t/2.mkv", 0, 3, "/t/brel.mp3"),
            " -i \"/t/1.mkv\" -i \"/t/2.mkv\" -filter_complex "
            "[0:a]aresample=async=1:first_pts=0,atrim=start=0.043:duration=4,apad=whole_dur=4[a];"
            "[1:a]aresample=async=1:first_pts=0,atrim=start=0[b];[a][b]acrossfade=d=1 -f mp3 -y \"/t/brel.mp3\"");
  // 1.9013333333 is written to six decimals as 1.901333, and 12.5 stays 12.5 without trailing
  // zeros. With offset 0 the trim and pad last 1 second.
  EXPECT_NE(merge_transition_sound_command("", "/t/1.mkv", 1.9013333333, "/t/2.mkv", 12.5, 0, "/t/brel.mp3")
                .find("atrim=start=1.901333:duration=1,apad=whole_dur=1[a];[1:a]aresample=async=1:first_pts=0,"
                      "atrim=start=12.5[b]"),
            std::string::npos);
  // The transition filter text goes in exactly as given, followed by yuv420p output.
  EXPECT_EQ(merge_transition_command("", "/t/1.mkv", "/t/2.mkv", "xfade=transition=fade:duration=1:offset=3",
                                     "/t/k5pw.mkv"),
            " -i \"/t/1.mkv\" -i \"/t/2.mkv\" -filter_complex xfade=transition=fade:duration=1:offset=3 -pix_fmt yuv420p -y "
            "\"/t/k5pw.mkv\"");
  // Copies the joined picture and drops any sound, ready for the mux below.
  EXPECT_EQ(merge_silent_video_command("", "/t/k5pw.mkv", "/t/velmon.mkv"),
            " -i \"/t/k5pw.mkv\" -vcodec copy -an \"/t/velmon.mkv\"");
  EXPECT_EQ(merge_mux_command("", "/t/velmon.mkv", "/t/brel.mp3", "/t/a.mkv"),
            " -i \"/t/velmon.mkv\" -i \"/t/brel.mp3\" -y \"/t/a.mkv\"");
  // -n instead of -y: the final copy does not overwrite an existing output.
  EXPECT_EQ(merge_final_copy_command("", "/t/a.mkv", "/o/1_1_a.mp4"), " -i \"/t/a.mkv\" -vcodec copy -n \"/o/1_1_a.mp4\"");
  // Takes one frame at 1 second as an image; this command has no global options parameter.
  EXPECT_EQ(merge_cover_frame_command("/t/a.mp4", "/t/a.jpg"),
            " -ss 1 -i \"/t/a.mp4\" -frames:v 1 -f image2 -y \"/t/a.jpg\"");
  // The picture is mapped first, so it is stream 0 of the output and is marked attached_pic.
  EXPECT_EQ(merge_attach_cover_command("/t/a.mp4", "/t/a.jpg", "/t/a1.mp4"),
            " -i \"/t/a.mp4\" -i \"/t/a.jpg\" -map 1 -map 0 -c copy -disposition:0 attached_pic -y \"/t/a1.mp4\"");
}

TEST(MergeCommands, PathsThatNeedItAreWrittenAsAliases) {
  TempDir dir;
  // The folder holds a blank, double quotes and a percent sign, and the source name holds an
  // apostrophe.
  const std::string folder = dir / "my \"run\" 100%";
  fs::create_directories(folder);
  const std::string source = folder + "/it's a clip.mp4";
  test_env::write_file(source, "x");
  const std::string part = folder + "/1.mkv";  // still to be written
  const std::string command = merge_reencode_command("", source, part);
  // Two quoted arguments, nothing of the names outside them, and each names its file.
  ASSERT_EQ(std::count(command.begin(), command.end(), '"'), 4) << command;
  // No % or ' appears, so both written paths must be other spellings of the names.
  EXPECT_EQ(command.find_first_of("%'"), std::string::npos) << command;
  // a, b, c and d are the positions of the four quotes; the text between each pair is one written
  // path.
  const std::size_t a = command.find('"'), b = command.find('"', a + 1);
  const std::size_t c = command.find('"', b + 1), d = command.find('"', c + 1);
  const std::string written_source = command.substr(a + 1, b - a - 1);
  const std::string written_part = command.substr(c + 1, d - c - 1);
  EXPECT_TRUE(fs::equivalent(written_source, source));
  // The part does not exist yet, so only its folder can be compared for equivalence, and its file
  // name stays 1.mkv.
  EXPECT_TRUE(fs::equivalent(fs::path(written_part).parent_path(), folder));
  EXPECT_EQ(fs::path(written_part).filename(), "1.mkv");

  // A concat line carries the alias too, so no quote of the name reaches the list.
  const std::string line = merge_concat_list_line(source);
  ASSERT_EQ(line.rfind("file '", 0), 0u) << line;
  // 6 is the length of "file '", and size - 7 also drops the closing quote.
  EXPECT_TRUE(fs::equivalent(line.substr(6, line.size() - 7), source));
  // No alias for a path whose folder is missing: such a path is not written at all.
  EXPECT_EQ(merge_reencode_command("", source, dir / "missing/x \"y\"/1.mkv"), "");
  // A list line for such a path is empty as well.
  EXPECT_EQ(merge_concat_list_line(dir / "missing/it's.mkv"), "");
}

TEST(MergeCommands, ConcatListsEndTheirLinesAsTheirUseWants) {
  // With true, every line ends in CRLF, the last included; with false, the last line has no
  // ending.
  EXPECT_EQ(merge_concat_list_text({"/t/1.mkv", "/t/2a.mkv"}, true), "file '/t/1.mkv'\r\nfile '/t/2a.mkv'\r\n");
  EXPECT_EQ(merge_concat_list_text({"/t/1.mkv", "/t/2.mkv"}, false), "file '/t/1.mkv'\r\nfile '/t/2.mkv'");
  // A single path that cannot be written empties the whole list.
  EXPECT_EQ(merge_concat_list_text({"/t/1.mkv", "/missing/it's.mkv"}, false), "");
}

TEST(MergeCommands, OutputNamesAreIndexesAndTitle) {
  // Named "first_second_title.extension" in the given folder; blanks are kept, and an empty title
  // leaves "1_1_.mp4".
  EXPECT_EQ(merge_output_path("/out", 2, 3, "clip", "mkv"), "/out/2_3_clip.mkv");
  EXPECT_EQ(merge_output_path("/out", 1, 1, "", "mp4"), "/out/1_1_.mp4");
  EXPECT_EQ(merge_output_path("/my out", 10, 2, "a b", "ts"), "/my out/10_2_a b.ts");
}

TEST(MergeCommands, TheTransitionFilterBringsThePartsToOneRate) {
  // With no rate there is only the xfade text. With a rate, both inputs go through fps into labels
  // a and b first; "1k" is not taken as a rate.
  EXPECT_EQ(merge_transition_filter("slideright", 11, ""), "xfade=transition=slideright:duration=1:offset=11");
  EXPECT_EQ(merge_transition_filter("fade", 1, "29.97"),
            "[0:v]fps=29.97[a];[1:v]fps=29.97[b];[a][b]xfade=transition=fade:duration=1:offset=1");
  EXPECT_EQ(merge_transition_filter("fade", 1, "1k"), "xfade=transition=fade:duration=1:offset=1");
}

TEST(MergeCommands, TheTransitionStartsAWholeNumberOfSecondsAfterTheFirstFrameWhereAFrameIsThere) {
  const struct {
    double first, last;  // the first and the last frame's start
    const char* filter_rate;
    int offset;
  } cases[] = {
      {0, 12.76, "", 12},     // 12.8 s at 25 frames a second
      {0, 1.96, "", 1},       // exactly 2 s: no frame begins at 2
      {0, 2.0, "", 2},        // 2.04 s: the last frame begins at 2
      {0.043, 2.003, "", 1},  // 2 s whose picture starts after its sound
      {0.043, 3.043, "", 3},
      {0.5, 0.9, "", 0},      // under a second
      {1.2, 1.2, "", 0},      // one frame
      {0.043, 3.043, "25", 2},     // the filter's frames end before the last frame
      {0.043, 3.123, "25", 3},     // two frames more
      {0, 12.76, "29.97", 12},
      {0.043, 3.043, "1k", 3},  // no rate the filter is given
  };
  for (const auto& c : cases) {
    // Worked case: frames from 0.043 to 3.043 span 3.0 s and give offset 3 with no rate, but 2 at
    // a filter rate of 25; extending the span to 3.123 brings it back to 3.
    EXPECT_EQ(merge_transition_offset({true, c.first, c.last}, c.filter_rate), c.offset)
        << c.first << " " << c.last << " " << c.filter_rate;
  }
  // Times that were not found give 0.
  EXPECT_EQ(merge_transition_offset({}, ""), 0);
  // A last frame before the first also gives 0.
  EXPECT_EQ(merge_transition_offset({true, 2, 1}, ""), 0);
}

TEST(MergeCommands, TheFirstPartsFrameTimesComeFromItsPackets) {
  // Copies the first video stream into a framecrc listing on stdout, with the progress statistics
  // turned off.
  EXPECT_EQ(merge_picture_times_command(" -threads 2", "/t/v_temp1/1.mkv"),
            " -threads 2 -nostats -i \"/t/v_temp1/1.mkv\" -map 0:v:0 -c copy -f framecrc -");
  // B-frames: the packets come in decoding order, the first frame is not the first
  // packet's, nor the last frame the last packet's. A listing and the statistics
  // around them; a packet without a time counts for none.
  const std::string console =
      "Input #0, matroska,webm, from '1.mkv':\r\n  Duration: 00:00:02.05, start: 0.000000\r\n"
      "  Stream #0:0: Video: h264 (High), yuv420p(progressive), 160x120, 25 fps, 25 tbr, 1k tbn (default)\r\n"
      "#extradata 0:       46, 0x41251005\r\n#tb 0: 1/1000\r\n#media_type 0: video\r\n"
      "0,        -37,        123,       40,      741, 0x4f73fd7d\r\n"
      "0,          3,         43,       40,       13, 0x108703b5, F=0x0\r\n"
      "0,         43,         83,       40,       13, 0x108703b5, F=0x0\r\n"
      "0,       1923, -9223372036854775808,       40,       13, 0x105803ac, F=0x0\r\n"
      "0,       1963,       2003,       40,       21, 0x40a3072b, F=0x0, S=1,        8\r\n"
      "0,       1983,       1963,       40,       21, 0x40a3072b, F=0x0\r\n"
      "frame=   50 fps=0.0 q=-1.0 Lsize=       1kB time=00:00:02.00 bitrate=   4.1kbits/s speed= 600x\r\n"
      "video:3kB audio:0kB subtitle:0kB other streams:0kB global headers:0kB muxing overhead: unknown\r\n";
  // The third column is read as the time: 123, 43, 83, 2003 and 1963 milliseconds, with the
  // no-time marker skipped. The smallest gives first = 0.043 and the largest gives last = 2.003.
  const MergePictureTimes times = parse_picture_times(console);
  ASSERT_TRUE(times.found);
  EXPECT_DOUBLE_EQ(times.first, 0.043);
  EXPECT_DOUBLE_EQ(times.last, 2.003);
  // Another time base (mp4's).
  const MergePictureTimes mp4 = parse_picture_times("#tb 0: 1/12800\n0,   -1024,      0,    512,  9, 0x1\n"
                                                    "0,    -512,   25088,    512,  9, 0x1\n");
  EXPECT_DOUBLE_EQ(mp4.first, 0);
  EXPECT_DOUBLE_EQ(mp4.last, 1.96);
  // No time base, no packets, or an unreadable part.
  EXPECT_FALSE(parse_picture_times("0,  0,  0,  40,  9, 0x1\n").found);
  EXPECT_FALSE(parse_picture_times("#tb 0: 1/1000\nframe=    0 fps=0.0\n").found);
  EXPECT_FALSE(parse_picture_times("1.mkv: No such file or directory\r\n").found);
}

TEST(MergeCommands, ThePartsLengthSoundAndRateComeFromTheConsole) {
  const std::string probe =
      "Input #0, matroska,webm, from '1.mkv':\r\n  Duration: 00:00:02.82, start: 0.000000, bitrate: 75 kb/s\r\n"
      "  Stream #0:0: Video: h264 (High), yuv420p(progressive), 160x120, 25 fps, 25 tbr, 1k tbn (default)\r\n"
      "    Metadata:\r\n      DURATION        : 00:00:02.803000000\r\n"
      "  Stream #0:1: Audio: vorbis, 44100 Hz, stereo, fltp (default)\r\n"
      "    Metadata:\r\n      DURATION        : 00:00:02.823000000\r\n";
  // The video stream's DURATION tag when it has one, otherwise the container's Duration.
  const auto picture_seconds = [](const std::string& console) {
    return parse_file_lengths(read_console(console)).picture_or_whole();
  };
  // The video's tag gives 2.803, not the container's 2.82 or the audio tag's 2.823.
  EXPECT_DOUBLE_EQ(picture_seconds(probe), 2.803);
  // Without a tag of the video stream: the container's duration.
  EXPECT_DOUBLE_EQ(picture_seconds("Input #0, matroska,webm, from '1.mkv':\r\n"
                                   "  Duration: 00:01:02.50, start: 0\r\n  Stream #0:0: Video: h264, 25 fps\r\n"
                                   "  Stream #0:1: Audio: aac\r\n    Metadata:\r\n"
                                   "      DURATION        : 00:00:09.000\r\n"),
                   62.5);
  // A title naming a duration is no tag of the stream.
  EXPECT_DOUBLE_EQ(picture_seconds("Input #0, matroska,webm, from '1.mkv':\r\n"
                                   "  Metadata:\r\n    title           : Video: DURATION: 00:00:01.00\r\n"
                                   "  Duration: 00:01:02.50, start: 0\r\n  Stream #0:0: Video: h264, 25 fps\r\n"),
                   62.5);
  // A console with no lengths gives a negative value.
  EXPECT_LT(picture_seconds("no such file"), 0);

  const std::string reencode = "Input #0, mov,mp4, from 'a.mp4':\r\n  Duration: 00:00:02.00, start: 0.000000\r\n"
                               "  Stream #0:0(und): Audio: aac (LC), 48000 Hz, mono, fltp\r\n"
                               "Output #0, matroska, to '2.mkv':\r\n"
                               "  Stream #0:0: Video: h264 (libx264), yuv420p, 160x120, q=2-31, 30 fps\r\n"
                               "  Stream #0:1(und): Audio: vorbis (libvorbis), 44100 Hz, 5.1(side), fltp\r\n";
  // Read from the Output section, so the input's 48000 Hz mono is ignored.
  EXPECT_EQ(parse_output_sound(read_console(reencode)), (MergeSound{"44100", "5.1(side)"}));
  EXPECT_TRUE(
      parse_output_sound(read_console("Output #0, matroska, to '2.mkv':\r\n  Stream #0:0: Video: h264, 25 fps\r\n"))
          .empty());
  // A stream line outside any Output section describes no written sound.
  EXPECT_TRUE(parse_output_sound(read_console("  Stream #0:1: Audio: aac, 48000 Hz, mono\r\n")).empty());  // input only

  // The frame size of the written stream: a phone video's stored size stands in its
  // input line, the size it shows (turned by its rotation) in the output's.
  const std::string turned =
      "Input #0, mov,mp4,m4a,3gp,3g2,mj2, from 'a.mp4':\r\n"
      "  Duration: 00:00:02.00, start: 0.000000, bitrate: 244 kb/s\r\n"
      "  Stream #0:0[0x1](und): Video: h264 (High) (avc1 / 0x31637661), yuv420p(progressive), 854x480 [SAR 1:1 DAR "
      "427:240], 232 kb/s, 25 fps, 25 tbr, 12800 tbn (default)\r\n"
      "    Side data:\r\n      displaymatrix: rotation of -90.00 degrees\r\n"
      "Output #0, matroska, to '1.mkv':\r\n"
      "  Stream #0:0(und): Video: h264 (H264 / 0x34363248), yuv420p(tv, progressive), 480x854 [SAR 1:1 DAR 240:427], "
      "q=2-31, 25 fps, 1k tbn (default)\r\n";
  // Comes from the output line, so the rotated 480x854 wins over the stored 854x480.
  EXPECT_EQ(parse_output_frame_size(read_console(turned)), (FrameSize{480, 854}));
  EXPECT_EQ(parse_output_frame_size(read_console(reencode)), (FrameSize{160, 120}));
  // Without an Output section the size stays at FrameSize's defaults.
  EXPECT_EQ(parse_output_frame_size(read_console(turned.substr(0, turned.find("Output #0")))), (FrameSize{}));

  // The part brought to the first part: only what differs is in the command.
  const std::string part = "/t/2.mkv", matched = "/t/2a.mkv";
  // A scale alone yields exactly the scale command.
  EXPECT_EQ(merge_match_command("", part, matched, {.scale = true, .width = 160, .height = 120}),
            merge_scale_command("", part, matched, 160, 120));
  EXPECT_EQ(merge_match_command(" -threads 2", part, matched,
                                {.sound = {"44100", "stereo"}, .frame_rate = "29.97"}),
            " -threads 2 -i \"/t/2.mkv\" -vf fps=29.97 -af aformat=sample_rates=44100:channel_layouts=stereo -y "
            "\"/t/2a.mkv\"");
  // The fps filter joins the scale chain inside the same -vf.
  EXPECT_EQ(merge_match_command("", part, matched, {.scale = true, .width = 320, .height = 240, .frame_rate = "25"}),
            " -i \"/t/2.mkv\" -vf scale=320:240:force_original_aspect_ratio=decrease:force_divisible_by=2,"
            "pad=320:240:(ow-iw)/2:(oh-ih)/2,setsar=1:1,fps=25 -y \"/t/2a.mkv\"");
  // A layout given as "3 channels" is written as "3c".
  EXPECT_EQ(merge_match_command("", part, matched, {.sound = {"48000", "3 channels"}}),
            " -i \"/t/2.mkv\" -af aformat=sample_rates=48000:channel_layouts=3c -y \"/t/2a.mkv\"");
  // A part without sound gets silence that ends with its picture, copied when nothing
  // else changes, filtered with the rest otherwise.
  EXPECT_EQ(merge_match_command("", part, matched, {.silence = {"44100", "mono"}}),
            " -i \"/t/2.mkv\" -f lavfi -i anullsrc=r=44100:cl=mono -map 0:v -map 1:a -vcodec copy -shortest -y "
            "\"/t/2a.mkv\"");
  EXPECT_EQ(merge_match_command("", part, matched,
                                {.scale = true, .width = 320, .height = 240, .silence = {"48000", "5.1(side)"}}),
            " -i \"/t/2.mkv\" -f lavfi -i anullsrc=r=48000:cl=5.1(side) -map 0:v -map 1:a -vf scale=320:240:"
            "force_original_aspect_ratio=decrease:force_divisible_by=2,pad=320:240:(ow-iw)/2:(oh-ih)/2,setsar=1:1 "
            "-shortest -y \"/t/2a.mkv\"");
  // Text that is no plain rate or layout never reaches the command.
  EXPECT_EQ(merge_match_command("", part, matched, {.sound = {"48000", "x:y,z"}, .frame_rate = "25 -y"}),
            " -i \"/t/2.mkv\" -y \"/t/2a.mkv\"");
  // A silence rate with extra text adds no silence input.
  EXPECT_EQ(merge_match_command("", part, matched, {.silence = {"48000 -y", "stereo"}}), " -i \"/t/2.mkv\" -y \"/t/2a.mkv\"");
}

TEST(MergeCommands, APictureIsAVideoStreamThatWasWritten) {
  const std::string head = "Input #0, mp3, from 'song.mp3':\r\n  Stream #0:0: Audio: mp3, 44100 Hz, mono, fltp\r\n"
                           "Stream mapping:\r\n  Stream #0:0 -> #0:0 (mp3 (mp3float) -> vorbis (libvorbis))\r\n"
                           "Output #0, matroska, to '1.mkv':\r\n";
  // The output's streams are numbered from 0: the sound is the second only after a picture.
  const std::string sound = "  Stream #0:1: Audio: vorbis, 44100 Hz, mono, fltp\r\n";
  const std::string sound_alone = "  Stream #0:0: Audio: vorbis, 44100 Hz, mono, fltp\r\n";
  const std::string stats =
      "video:12kB audio:5kB subtitle:0kB other streams:0kB global headers:3kB muxing overhead: 4.7%\r\n";
  const std::string no_video =
      "video:0kB audio:5kB subtitle:0kB other streams:0kB global headers:3kB muxing overhead: 4.7%\r\n";
  // A picture counts only when a non-cover video stream sits in the Output section and the
  // statistics show video bytes. Sound counts when an audio stream was written there.
  const struct {
    const char* name;
    std::string console;
    bool picture;
    bool sound;
  } cases[] = {
      {"a video", head + "  Stream #0:0: Video: h264, yuv420p, 160x120, 25 fps\r\n" + sound + stats, true, true},
      {"a song", head + sound_alone + no_video, false, true},
      {"a song's cover", head + "  Stream #0:0: Video: h264, yuv420p, 300x300, 90k fps (attached pic)\r\n" + sound + stats,
       false, true},
      {"a video stream with nothing in it",
       head + "  Stream #0:0: Video: h264, yuv420p, 160x120\r\n" + sound + no_video,
       false, true},
      {"a silent video", head + "  Stream #0:0: Video: h264, yuv420p, 160x120\r\n" + stats, true, false},
      // The input's streams and a title are not what was written.
      {"no output", "Input #0, mov\r\n  Stream #0:0: Video: h264\r\n  Stream #0:1: Audio: aac\r\n", false, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(console_wrote_picture(read_console(c.console)), c.picture) << c.name;
    EXPECT_EQ(console_wrote_sound(read_console(c.console)), c.sound) << c.name;
  }
}

TEST(MergeCommands, AFilesLengthsComeFromItsOwnListing) {
  const std::string mkv =
      "Input #0, matroska,webm, from '1_1_a.mkv':\r\n  Metadata:\r\n    title           : Duration: 00:09:00.00\r\n"
      "  Duration: 00:00:05.03, start: 0.000000, bitrate: 75 kb/s\r\n"
      "  Stream #0:0: Video: h264 (High), yuv420p(progressive), 160x120, 25 fps, 25 tbr, 1k tbn (default)\r\n"
      "    Metadata:\r\n      DURATION        : 00:00:05.003000000\r\n"
      "  Stream #0:1: Audio: vorbis, 44100 Hz, stereo, fltp (default)\r\n"
      "    Metadata:\r\n      title           : Audio: DURATION : 00:01:00\r\n"
      "      DURATION        : 00:00:05.026000000\r\n";
  // The whole length comes from Duration, not from the title's 9 minutes; picture and sound come
  // from their streams' DURATION tags, not from the audio title.
  const MergeFileLengths lengths = parse_file_lengths(read_console(mkv));
  EXPECT_DOUBLE_EQ(lengths.whole, 5.03);
  EXPECT_DOUBLE_EQ(lengths.picture, 5.003);
  EXPECT_DOUBLE_EQ(lengths.sound, 5.026);
  // mp4 lists the whole length only; a file it cannot read, nothing.
  const MergeFileLengths mp4 = parse_file_lengths(read_console(
      "Input #0, mov,mp4,m4a,3gp,3g2,mj2, from 'a.mp4':\r\n  Duration: 00:01:02.50, start: 0.000000\r\n"
      "  Stream #0:0[0x1](und): Video: h264 (High), yuv420p, 160x120, 25 fps\r\n"));
  EXPECT_DOUBLE_EQ(mp4.whole, 62.5);
  EXPECT_LT(mp4.picture, 0);
  EXPECT_LT(mp4.sound, 0);
  // "N/A" gives no whole length.
  EXPECT_LT(parse_file_lengths(read_console("Input #0, matroska\r\n  Duration: N/A, start: 0\r\n")).whole, 0);
  EXPECT_LT(parse_file_lengths(read_console("x.mkv: Invalid data found when processing input\r\n")).whole, 0);
}

TEST(MergeCommands, FrameRateComesFromTheVideoStreamOfTheInput) {
  const auto rate_of = [](const std::string& console) { return parse_frame_rate(read_console(console)); };
  const std::string input = "Input #0, matroska,webm, from '1.mkv':\r\n  Duration: 00:00:02.00, start: 0.000000\r\n";
  // The input's 25 fps is taken, not the output's 30.
  EXPECT_EQ(rate_of(input + "  Stream #0:0: Video: h264 (High), yuv420p(progressive), 160x120 [SAR 1:1 DAR 4:3], "
                    "25 fps, 25 tbr, 1k tbn\r\nOutput #0, matroska, to '2.mkv':\r\n"
                    "  Stream #0:0: Video: h264, yuv420p, 160x120, 30 fps\r\n"),
            "25");
  EXPECT_EQ(rate_of(input + "  Stream #0:0: Video: h264, yuv420p, 1280x720, 29.97 fps, 29.97 tbr\r\n"), "29.97");
  // "1k fps" is not accepted as a rate, and an fps on an audio line does not count.
  EXPECT_EQ(rate_of(input + "  Stream #0:0: Video: h264, yuv420p, 1280x720, 1k fps\r\n"), "");
  EXPECT_EQ(rate_of(input + "  Stream #0:0: Video: h264, yuv420p, 1280x720\r\n  Stream #0:1: Audio: aac, 25 fps\r\n"), "");
  // A title imitating a stream line is no stream.
  EXPECT_EQ(rate_of("Input #0, matroska,webm, from '1.mkv':\r\n  Metadata:\r\n"
                    "    title           : Stream #0:0: Video: h264, yuv420p, 960x720, 5 fps\r\n"
                    "  Duration: 00:00:02.00, start: 0.000000\r\n"
                    "  Stream #0:0: Video: h264, yuv420p, 320x240, 25 fps\r\n"),
            "25");
  // With no stream at all the rate is empty.
  EXPECT_EQ(rate_of("no stream"), "");
}

TEST(MergeCommands, TheJoinedFileNeverTakesTheNameOfAnotherWorkFile) {
  TempDir dir;
  const std::string t2 = dir.path() + "/";
  test_env::write_file(t2 + "1.mkv", "part");
  test_env::write_file(t2 + "output.mkv", "part");
  // A name gets "_" appended when a file of that name exists in the folder, as 1.mkv and
  // output.mkv do here, or when it is one of the pair's fixed work names k5pw and velmon; "clip"
  // stays unchanged, and an empty name becomes "_".
  EXPECT_EQ(merge_pair_work_name("clip", t2), "clip");
  EXPECT_EQ(merge_pair_work_name("1", t2), "1_");
  EXPECT_EQ(merge_pair_work_name("output", t2), "output_");
  EXPECT_EQ(merge_pair_work_name("k5pw", t2), "k5pw_");
  EXPECT_EQ(merge_pair_work_name("velmon", t2), "velmon_");
  EXPECT_EQ(merge_pair_work_name("", t2), "_");
}

TEST(MergeCommands, AnOutputIsWholeWithItsPictureItsSoundAndItsLength) {
  const std::string heading = "Input #0, matroska,webm, from '1_1_a.mkv':\r\n";
  const auto duration = [](const char* seconds) { return std::string("  Duration: 00:00:") + seconds + ", start: 0\r\n"; };
  const auto stream = [](const char* kind, const char* seconds) {
    // The picture is the file's first stream, the sound its second.
    const std::string number = std::string(kind) == "Audio" ? "1" : "0";
    return "  Stream #0:" + number + ": " + kind + ": x, 25 fps\r\n    Metadata:\r\n      DURATION        : 00:00:" +
           seconds + "000000\r\n";
  };
  // The end of reading every packet: the time reached, then the statistics line.
  const auto read_to = [](const char* seconds) {
    // The statistics line is required: without it ("not read to the end") the output is not whole.
    return std::string("Stream mapping:\r\n  Stream #0:0 -> #0:0 (copy)\r\nOutput #0, null, to 'pipe:':\r\n"
                       "frame=  125 fps=0.0 q=-1.0 Lsize=N/A time=00:00:") +
           seconds + " bitrate=N/A speed= 600x\r\nvideo:82kB audio:9kB subtitle:0kB other streams:0kB global "
                     "headers:0kB muxing overhead: unknown\r\n";
  };
  const std::string video = stream("Video", "05.003");
  const std::string sound = stream("Audio", "05.026");
  const struct {
    const char* name;
    std::string console;
    MergeOutputExpectation expected;
    bool whole;
  } cases[] = {
      {"picture and sound", heading + duration("05.03") + video + sound + read_to("04.98"), {5.0, true}, true},
      {"no sound asked for", heading + duration("05.00") + video + read_to("04.96"), {5.0, false}, true},
      {"sound missing", heading + duration("05.00") + video + read_to("04.96"), {5.0, true}, false},
      {"a cover and sound only",
       heading + duration("05.00") + "  Stream #0:0: Video: mjpeg, 300x300 (attached pic)\r\n" + sound +
           read_to("04.98"),
       {5.0, true}, false},
      {"the sound a second too long", heading + duration("06.07") + video + stream("Audio", "06.068") + read_to("06.05"),
       {5.0, true}, false},
      {"the picture cut short", heading + duration("05.03") + stream("Video", "04.000") + sound + read_to("04.98"),
       {5.0, true}, false},
      // A full disk: the header got its length, the packets stop half-way.
      {"cut short by a full disk", heading + duration("05.03") + video + sound + read_to("02.51"), {5.0, true}, false},
      {"cut short, no length expected", heading + duration("05.03") + video + sound + read_to("02.51"), {-1, true},
       false},
      {"not read to the end", heading + duration("05.03") + video + sound, {5.0, true}, false},
      {"within the tolerance", heading + duration("05.40") + video + sound + read_to("05.38"), {5.0, true}, true},
      {"no length expected", heading + duration("09.00") + video + sound + read_to("08.96"), {-1, true}, true},
      {"no length known", heading + "  Duration: N/A, start: 0\r\n" + video + sound + read_to("04.98"), {-1, true},
       false},
      {"nothing read", "1_1_a.mkv: Invalid data found when processing input\r\n", {-1, false}, false},
  };
  // Both a 5.40 reading against 5.0 and a reach time of 4.96 pass, while 6.07, a 4.000 picture tag
  // or a reach time of 2.51 fail. A missing Duration fails even when no length is expected.
  for (const auto& c : cases) EXPECT_EQ(merge_output_reads_back_whole(c.console, c.expected), c.whole) << c.name;

  // Copies every stream into the null muxer, so every packet is read back.
  EXPECT_EQ(merge_read_back_command(" -threads 2", "/o/1_1_a.mkv"),
            " -threads 2 -i \"/o/1_1_a.mkv\" -map 0 -c copy -f null -");
  // A full disk: the converter says so, and exits 0.
  EXPECT_TRUE(console_reports_write_error(
      "frame=    3 fps=0.0 q=-1.0 size=       4kB time=00:00:00.00 bitrate=8118.0kbits/s speed= 138x    "
      "\rError writing trailer of small/o.mkv: No space left on device\r\n"));
  // "Error closing file" also counts as a write error.
  EXPECT_TRUE(console_reports_write_error("video:223kB audio:9kB\r\nError closing file o.mkv: No space left on device\r\n"));
  // The same words inside a metadata title line do not count.
  EXPECT_FALSE(console_reports_write_error("    title           : Error closing file x\r\nvideo:223kB audio:9kB\r\n"));
}
