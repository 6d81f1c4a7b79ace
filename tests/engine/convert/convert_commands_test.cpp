#include "engine/convert/convert_commands.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/converter/media_probes.h"
#include "platform/process.h"
#include "platform/shortpath.h"
#include "tests/support/test_env.h"

namespace fs = std::filesystem;
using test_env::TempDir;
using test_env::write_file;

namespace {

struct PlanCase {
  const char* source;
  const char* format;
  bool beside;
  ConvertCommand shape;
  const char* output;
  std::vector<std::string> commands;
};

// The real path that a path in a command stands for: a whole-path alias, or a folder's
// alias followed by the file name.
std::string path_behind_command_path(const std::string& path) {
  const std::string whole = path_behind_alias(path);
  if (whole != path) return whole;
  const size_t slash = path.rfind('/');
  return path_behind_alias(path.substr(0, slash)) + path.substr(slash);
}

}  // namespace

TEST(ConvertCommands, ShapeOutputAndCommandLinesOfEachKindOfRow) {
  const std::string g = " -threads 2 -hwaccel auto";
  const std::vector<PlanCase> cases = {
      {"/v/a.mkv",
       "mp4",
       true,
       ConvertCommand::CopyFixAdts,
       "/v/a_new.mp4",
       {g + " -i \"/v/a.mkv\" -vcodec copy -y -bsf:a aac_adtstoasc \"/v/a_new.mp4\""}},
      {"/v/a.mp4",
       "mov",
       false,
       ConvertCommand::CopyFixAdts,
       "/out/a.mov",
       {g + " -i \"/v/a.mp4\" -vcodec copy -y -bsf:a aac_adtstoasc \"/out/a.mov\""}},
      // Re-encoded vorbis, mp3 and wmav2 audio cannot pass the AAC filter.
      {"/v/a.mp4",
       "mkv",
       false,
       ConvertCommand::CopyFixAdts,
       "/out/a.mkv",
       {g + " -i \"/v/a.mp4\" -vcodec copy -y \"/out/a.mkv\""}},
      {"/v/a.mp4",
       "flv",
       false,
       ConvertCommand::CopyFixAdts,
       "/out/a.flv",
       {g + " -i \"/v/a.mp4\" -vcodec copy -y \"/out/a.flv\""}},
      {"/v/a.mp4",
       "wmv",
       false,
       ConvertCommand::CopyFixAdts,
       "/out/a.wmv",
       {g + " -i \"/v/a.mp4\" -vcodec copy -y \"/out/a.wmv\""}},
      {"/v/a",
       "mp4",
       false,
       ConvertCommand::CopyFixAdts,
       "/out/a.mp4",
       {g + " -i \"/v/a\" -vcodec copy -y -bsf:a aac_adtstoasc \"/out/a.mp4\""}},
      {"/v/a.mp4",
       "ts",
       false,
       ConvertCommand::StreamCopy,
       "/out/a.ts",
       {g + " -i \"/v/a.mp4\" -vcodec copy -y \"/out/a.ts\""}},
      {"/v/a.TS",
       "mp4",
       true,
       ConvertCommand::StreamCopy,
       "/v/a_new.mp4",
       {g + " -i \"/v/a.TS\" -vcodec copy -y \"/v/a_new.mp4\""}},
      {"/v/a.mp4",
       "mp3",
       false,
       ConvertCommand::ForceFormat,
       "/out/a.mp3",
       {g + " -i \"/v/a.mp4\" -f mp3 \"/out/a.mp3\""}},
      // The converter knows mkv and wmv files by their muxer names.
      {"/v/a.wmv",
       "mkv",
       false,
       ConvertCommand::ForceFormat,
       "/out/a.mkv",
       {g + " -i \"/v/a.wmv\" -f matroska \"/out/a.mkv\""}},
      {"/v/a.WMV",
       "wmv",
       true,
       ConvertCommand::ForceFormat,
       "/v/a_new.wmv",
       {g + " -i \"/v/a.WMV\" -f asf \"/v/a_new.wmv\""}},
      {"/v/a.mp3",
       "mov",
       false,
       ConvertCommand::ForceFormat,
       "/out/a.mov",
       {g + " -i \"/v/a.mp3\" -f mov \"/out/a.mov\""}},
      {"/v/a.mp3",
       "ts",
       false,
       ConvertCommand::StreamCopy,
       "/out/a.ts",
       {g + " -i \"/v/a.mp3\" -vcodec copy -y \"/out/a.ts\""}},
      // A stream has no folder of its own: beside the source means the output folder.
      {"https://h.cn/live/index.m3u8",
       "mp3",
       true,
       ConvertCommand::M3u8ToMp3,
       "/out/index.mp3",
       {g + " -i \"https://h.cn/live/index.m3u8\" -acodec copy -absf aac_adtstoasc -y \"/out/indextmp.mp4\"",
        g + " -i \"/out/indextmp.mp4\" -f mp3 -y \"/out/index.mp3\""}},
      {"https://h.cn/live/index.m3u8?k=1&t=%20",
       "mp4",
       true,
       ConvertCommand::M3u8Copy,
       "/out/index.mp4",
       {g + " -i \"https://h.cn/live/index.m3u8?k=1&t=%20\" -acodec copy -absf aac_adtstoasc -y \"/out/index.mp4\""}},
      // A transport stream keeps its ADTS audio.
      {"https://h.cn/live/index.m3u8",
       "ts",
       false,
       ConvertCommand::M3u8Copy,
       "/out/index.ts",
       {g + " -i \"https://h.cn/live/index.m3u8\" -acodec copy -y \"/out/index.ts\""}},
      {"/v/list.M3U8",
       "mkv",
       false,
       ConvertCommand::M3u8Copy,
       "/out/list.mkv",
       {g + " -i \"/v/list.M3U8\" -acodec copy -absf aac_adtstoasc -y \"/out/list.mkv\""}},
  };
  for (const PlanCase& c : cases) {
    SCOPED_TRACE(std::string(c.source) + " -> " + c.format);
    const ConvertRowPlan plan = plan_convert_row(c.source, ConvertRowOptions{c.format, c.beside, "/out", g});
    EXPECT_EQ(convert_command_name(plan.shape), std::string(convert_command_name(c.shape)));
    EXPECT_EQ(plan.output_path, c.output);
    EXPECT_EQ(plan.commands, c.commands);
  }

  // Without global options every command begins with " -i ".
  const ConvertRowPlan plain = plan_convert_row("/v/a.mp4", ConvertRowOptions{"mkv", false, "/out", ""});
  ASSERT_EQ(plain.commands.size(), 1u);
  EXPECT_EQ(plain.commands[0], " -i \"/v/a.mp4\" -vcodec copy -y \"/out/a.mkv\"");
}

TEST(ConvertCommands, PlanParts) {
  const ConvertRowPlan stream =
      plan_convert_row("https://h.cn/a/clip.m3u8?x=1", ConvertRowOptions{"mp3", false, "/out", ""});
  EXPECT_EQ(stream.stem, "clip");
  EXPECT_EQ(stream.extension, ".m3u8");
  EXPECT_TRUE(stream.is_stream);
  EXPECT_EQ(stream.output_base, "/out/clip");
  EXPECT_EQ(stream.temporary_path, "/out/cliptmp.mp4");

  const ConvertRowPlan local = plan_convert_row("/v/my.clip.mp4", ConvertRowOptions{"mkv", true, "", ""});
  EXPECT_EQ(local.stem, "my.clip");
  EXPECT_EQ(local.extension, ".mp4");
  EXPECT_FALSE(local.is_stream);
  EXPECT_EQ(local.output_base, "/v/my.clip_new");
  EXPECT_EQ(local.temporary_path, "");

  // ".m3u8" anywhere makes a stream, with case; other addresses are never local files.
  EXPECT_EQ(convert_source_extension("/v/a.m3u8.bak"), ".m3u8");
  EXPECT_EQ(convert_source_extension("/v/a.M3U8"), ".M3U8");
  EXPECT_TRUE(plan_convert_row("https://h.cn/a.mp4", ConvertRowOptions{"mkv", true, "", ""}).is_stream);

  // No output folder: nothing to run (a local file saved beside its source needs none).
  EXPECT_TRUE(plan_convert_row("/v/a.mp4", ConvertRowOptions{"mkv", false, "", ""}).commands.empty());
  EXPECT_TRUE(plan_convert_row("https://h.cn/a.m3u8", ConvertRowOptions{"mp4", true, "", ""}).commands.empty());
  EXPECT_EQ(plan_convert_row("/v/a.mp4", ConvertRowOptions{"mkv", true, "", ""}).commands.size(), 1u);
}

TEST(ConvertCommands, CourseSiteAddressesGoToTheDeliveryHostWithoutTheirQuery) {
  const std::string site = course_site_domain;
  const std::string host = course_stream_host_label;
  EXPECT_EQ(rewrite_course_stream_address("https://www." + site + "/v/a.m3u8?auth=1&t=2"),
            "https://" + host + "." + site + "/v/a.m3u8");
  // Every occurrence of the first label, whatever its case; the rest as it was.
  EXPECT_EQ(rewrite_course_stream_address("https://WWW.Example-Course.com/x//www.y/a.m3u8"),
            "https://" + host + ".Example-Course.com/x//" + host + ".y/a.m3u8");
  // Other sites and other files of the site stay as they are.
  for (const std::string& other :
       {std::string("https://www.other.com/a.m3u8?x=1"), "https://www." + site + "/a.mp4?x=1",
        "https://www." + site + ".cn/a.m3u8?x", std::string("/home/u/example-course.com/a.mp4")}) {
    EXPECT_EQ(rewrite_course_stream_address(other), other);
  }
  // The plan works on the rewritten address.
  const ConvertRowPlan plan =
      plan_convert_row("https://www." + site + "/v/a.m3u8?auth=1", ConvertRowOptions{"mp4", false, "/out", ""});
  EXPECT_EQ(plan.source, "https://" + host + "." + site + "/v/a.m3u8");
  EXPECT_EQ(plan.output_path, "/out/a.mp4");
}

TEST(ConvertCommands, MuxerNamesAndQuoteSafety) {
  EXPECT_EQ(converter_muxer_name("mkv"), "matroska");
  EXPECT_EQ(converter_muxer_name("WMV"), "asf");
  EXPECT_EQ(converter_muxer_name("ts"), "mpegts");
  for (const char* same : {"mp4", "flv", "mov", "mp3"}) EXPECT_EQ(converter_muxer_name(same), same);

  EXPECT_TRUE(fits_between_quotes("/a b/中文 %1 'x'.mp4"));
  EXPECT_TRUE(fits_between_quotes("a\\b"));
  EXPECT_FALSE(fits_between_quotes("a\"b"));
  EXPECT_FALSE(fits_between_quotes("a\\"));
  EXPECT_FALSE(fits_between_quotes("a\nb"));
  EXPECT_FALSE(fits_between_quotes("a\tb"));
}

TEST(ConvertCommands, PathsThatNeedAnAliasGetOneForTheCompletePath) {
  TempDir dir;
  const std::string source_folder = dir / "源 \"视频\"";
  const std::string output_folder = dir / "输出 夹";
  fs::create_directories(source_folder);
  fs::create_directories(output_folder);
  const std::string source = source_folder + "/我的 \"片段\".mp4";
  write_file(source, "x");

  for (const bool beside : {false, true}) {
    const ConvertRowPlan plan = plan_convert_row(source, ConvertRowOptions{"mkv", beside, output_folder, ""});
    EXPECT_EQ(plan.output_path,
              beside ? source_folder + "/我的 \"片段\"_new.mkv" : output_folder + "/我的 \"片段\".mkv");
    ASSERT_EQ(plan.commands.size(), 1u);
    const std::vector<std::string> args = split_command_line(plan.commands[0]);
    ASSERT_EQ(args.size(), 6u) << plan.commands[0];
    // The output's alias stands for the complete output path (extension included) and
    // lies directly in the alias folder: no extension was appended to a folder's alias.
    EXPECT_EQ(path_behind_alias(args[1]), source);
    EXPECT_EQ(path_behind_alias(args[5]), plan.output_path);
    EXPECT_EQ(fs::path(args[5]).parent_path().string(), path_alias_folder());
    EXPECT_EQ(fs::path(args[5]).extension(), ".mkv");
  }

  // A stream to mp3: the temporary file and the output are written at their real places
  // (here through the output folder's alias).
  const ConvertRowPlan stream =
      plan_convert_row("https://h.cn/a b/x.m3u8", ConvertRowOptions{"mp3", false, output_folder, ""});
  ASSERT_EQ(stream.commands.size(), 2u);
  EXPECT_EQ(path_behind_command_path(split_command_line(stream.commands[0]).back()), output_folder + "/xtmp.mp4");
  EXPECT_EQ(path_behind_command_path(split_command_line(stream.commands[1])[1]), output_folder + "/xtmp.mp4");
  EXPECT_EQ(path_behind_command_path(split_command_line(stream.commands[1]).back()), output_folder + "/x.mp3");
  EXPECT_EQ(split_command_line(stream.commands[0])[1], "https://h.cn/a b/x.m3u8");

  // Nothing can stand for a quoted name in a folder that does not exist, nor for an
  // address with a quote: no commands, so nothing reaches the converter split apart.
  EXPECT_TRUE(
      plan_convert_row(dir / "gone/a\"b.mp4", ConvertRowOptions{"mkv", false, output_folder, ""}).commands.empty());
  EXPECT_TRUE(plan_convert_row(source, ConvertRowOptions{"mkv", false, dir / "gone/x\"y", ""}).commands.empty());
  EXPECT_TRUE(
      plan_convert_row("https://h.cn/a\"b.m3u8", ConvertRowOptions{"mp4", false, output_folder, ""}).commands.empty());
}

namespace {

ConsoleStream stream_of(const char* kind, const char* codec, int rotation = 0, bool cover = false) {
  ConsoleStream stream;
  stream.kind = kind;
  stream.codec = codec;
  stream.rotation = rotation;
  stream.attached_picture = cover;
  return stream;
}

}  // namespace

// What the source's streams change in the commands: each stream copied where the
// container takes its codec and re-encoded into the container's ordinary codec where
// it does not, every sound track mapped where the container holds several, a rotated
// picture turned where the container cannot store the rotation, a cover never taken
// for a video's picture, time stamps made for a program stream; other rows keep the
// shapes' command lines.
TEST(ConvertCommands, TheSourcesStreamsShapeTheCommands) {
  const std::vector<ConsoleStream> two_tracks = {stream_of("Video", "h264"), stream_of("Audio", "aac"),
                                                 stream_of("Audio", "ac3"), stream_of("Subtitle", "subrip"),
                                                 stream_of("Subtitle", "hdmv_pgs_subtitle"),
                                                 stream_of("Subtitle", "mov_text")};
  const std::vector<ConsoleStream> rotated = {stream_of("Video", "h264", -90), stream_of("Audio", "aac"),
                                              stream_of("Data", "none")};
  const std::vector<ConsoleStream> plain = {stream_of("Video", "h264"), stream_of("Audio", "aac")};
  const std::vector<ConsoleStream> webm = {stream_of("Video", "vp9"), stream_of("Audio", "opus")};
  const std::vector<ConsoleStream> camera = {stream_of("Video", "mjpeg"), stream_of("Audio", "pcm_s16le")};
  const std::vector<ConsoleStream> dvd = {stream_of("Data", "dvd_nav_packet"), stream_of("Video", "mpeg2video"),
                                          stream_of("Audio", "mp2")};
  const std::vector<ConsoleStream> download = {stream_of("Video", "mjpeg", 0, true), stream_of("Video", "h264"),
                                               stream_of("Audio", "aac")};
  const std::vector<ConsoleStream> song = {stream_of("Audio", "mp3"), stream_of("Video", "mjpeg", 0, true)};
  const std::vector<ConsoleStream> mixed = {stream_of("Video", "h264"), stream_of("Audio", "aac"),
                                            stream_of("Audio", "pcm_s16le")};
  const std::string h264 = " -vcodec libx264 -pix_fmt yuv420p -vf scale=trunc(iw/2)*2:trunc(ih/2)*2";
  const std::string msmpeg4 = " -vcodec msmpeg4 -q:v 3 -vf scale=trunc(iw/2)*2:trunc(ih/2)*2";
  const struct Case {
    const char* source;
    const char* format;
    const std::vector<ConsoleStream>* streams;
    std::string command;
  } cases[] = {
      // An H.264 and AAC recording changes container at the speed of a copy.
      {"/v/a.mp4", "mkv", &plain, " -i \"/v/a.mp4\" -vcodec copy -acodec copy -y -bsf:a aac_adtstoasc \"/out/a.mkv\""},
      {"/v/a.mp4", "flv", &plain, " -i \"/v/a.mp4\" -vcodec copy -acodec copy -y -bsf:a aac_adtstoasc \"/out/a.flv\""},
      {"/v/a.mp4", "ts", &plain, " -i \"/v/a.mp4\" -vcodec copy -acodec copy -y \"/out/a.ts\""},
      {"/v/a.mp4", "wmv", &plain, " -i \"/v/a.mp4\" -vcodec copy -acodec wmav2 -ac 2 -y \"/out/a.wmv\""},
      // mkv takes subrip and PGS as they are, mov_text only as its own text (ass); the
      // AAC filter for the AAC track alone.
      {"/v/a.mkv", "mkv", &two_tracks,
       " -i \"/v/a.mkv\" -map 0:v:0 -map 0:a -map 0:s:0 -c:s:0 copy -map 0:s:1 -c:s:1 copy -map 0:s:2 -c:s:2 ass "
       "-vcodec copy -acodec copy -y -bsf:a:0 aac_adtstoasc \"/out/a.mkv\""},
      // mp4 takes mov_text as it is and makes its own of other text.
      {"/v/a.mkv", "mp4", &two_tracks,
       " -i \"/v/a.mkv\" -map 0:v:0 -map 0:a -map 0:s:0 -c:s:0 mov_text -map 0:s:2 -c:s:1 copy -vcodec copy "
       "-acodec copy -y -bsf:a:0 aac_adtstoasc \"/out/a.mp4\""},
      {"/v/a.mkv", "ts", &two_tracks, " -i \"/v/a.mkv\" -map 0:v:0 -map 0:a -vcodec copy -acodec copy -y \"/out/a.ts\""},
      {"/v/a.wmv", "mkv", &two_tracks,
       " -i \"/v/a.wmv\" -map 0:v:0 -map 0:a -map 0:s:0 -c:s:0 copy -map 0:s:1 -c:s:1 copy -map 0:s:2 -c:s:2 ass "
       "-vcodec copy -acodec copy -f matroska \"/out/a.mkv\""},
      // One track each in flv and wmv: the first.
      {"/v/a.mkv", "flv", &two_tracks,
       " -i \"/v/a.mkv\" -map 0:v:0 -map 0:a:0 -vcodec copy -acodec copy -y -bsf:a aac_adtstoasc \"/out/a.flv\""},
      {"/v/a.mkv", "wmv", &two_tracks, " -i \"/v/a.mkv\" -map 0:v:0 -map 0:a:0 -vcodec copy -acodec wmav2 -ac 2 -y \"/out/a.wmv\""},
      // The mp3 target keeps its command.
      {"/v/a.mkv", "mp3", &two_tracks, " -i \"/v/a.mkv\" -f mp3 \"/out/a.mp3\""},
      // A rotated picture is turned where the container cannot store its rotation; the
      // timecode track is left to the converter, which does not take it.
      {"/v/a.mp4", "mkv", &rotated, " -i \"/v/a.mp4\"" + h264 + " -acodec copy -y -bsf:a aac_adtstoasc \"/out/a.mkv\""},
      {"/v/a.mp4", "ts", &rotated, " -i \"/v/a.mp4\"" + h264 + " -acodec copy -y \"/out/a.ts\""},
      {"/v/a.mp4", "wmv", &rotated, " -i \"/v/a.mp4\"" + msmpeg4 + " -acodec wmav2 -ac 2 -y \"/out/a.wmv\""},
      {"/v/a.mp4", "mov", &rotated, " -i \"/v/a.mp4\" -vcodec copy -acodec copy -y -bsf:a aac_adtstoasc \"/out/a.mov\""},
      // What a container does not take is re-encoded, the rest copied.
      {"/v/a.webm", "mp4", &webm, " -i \"/v/a.webm\" -vcodec copy -acodec copy -y \"/out/a.mp4\""},
      {"/v/a.webm", "mov", &webm, " -i \"/v/a.webm\"" + h264 + " -acodec aac -y -bsf:a aac_adtstoasc \"/out/a.mov\""},
      {"/v/a.webm", "ts", &webm, " -i \"/v/a.webm\"" + h264 + " -acodec aac -y \"/out/a.ts\""},
      {"/v/a.avi", "mov", &camera, " -i \"/v/a.avi\" -vcodec copy -acodec copy -y \"/out/a.mov\""},
      {"/v/a.avi", "mp4", &camera, " -i \"/v/a.avi\" -vcodec copy -acodec aac -y -bsf:a aac_adtstoasc \"/out/a.mp4\""},
      {"/v/a.avi", "flv", &camera, " -i \"/v/a.avi\"" + h264 + " -acodec aac -y -bsf:a aac_adtstoasc \"/out/a.flv\""},
      // Sound tracks that go differently get an option each; the filter for AAC only.
      {"/v/a.mkv", "mp4", &mixed,
       " -i \"/v/a.mkv\" -map 0:v:0 -map 0:a -vcodec copy -c:a:0 copy -c:a:1 aac -y -bsf:a aac_adtstoasc \"/out/a.mp4\""},
      {"/v/a.mkv", "mov", &mixed,
       " -i \"/v/a.mkv\" -map 0:v:0 -map 0:a -vcodec copy -acodec copy -y -bsf:a:0 aac_adtstoasc \"/out/a.mov\""},
      // A DVD's program stream gets its time stamps made; its navigation data stays out.
      {"/v/a.VOB", "mkv", &dvd, " -fflags +genpts -i \"/v/a.VOB\" -vcodec copy -acodec copy -y \"/out/a.mkv\""},
      {"/v/a.mpg", "flv", &dvd,
       " -fflags +genpts -i \"/v/a.mpg\"" + h264 + " -acodec aac -y -bsf:a aac_adtstoasc \"/out/a.flv\""},
      // A download's cover is no picture of its video; a song's cover is its picture.
      {"/v/a.mp4", "mkv", &download,
       " -i \"/v/a.mp4\" -map 0:v:1 -map 0:a -vcodec copy -acodec copy -y -bsf:a aac_adtstoasc \"/out/a.mkv\""},
      {"/v/a.mp3", "mp4", &song, " -i \"/v/a.mp3\" -vcodec copy -disposition:v:0 0 -acodec copy -f mp4 \"/out/a.mp4\""},
      {"/v/a.mp3", "ts", &song, " -i \"/v/a.mp3\"" + h264 + " -disposition:v:0 0 -acodec copy -y \"/out/a.ts\""},
      {"/v/a.mp3", "flv", &song, " -i \"/v/a.mp3\"" + h264 + " -disposition:v:0 0 -acodec aac -f flv \"/out/a.flv\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.source) + " to " + c.format);
    const ConvertRowPlan plan = plan_convert_row(c.source, ConvertRowOptions{c.format, false, "/out", ""}, *c.streams);
    ASSERT_EQ(plan.commands.size(), 1u);
    EXPECT_EQ(plan.commands[0], c.command);
  }
  // A stream address keeps its shape's command.
  const ConvertRowPlan stream =
      plan_convert_row("https://h.cn/a.m3u8", ConvertRowOptions{"mkv", false, "/out", ""}, two_tracks);
  EXPECT_EQ(stream.commands[0], " -i \"https://h.cn/a.m3u8\" -acodec copy -absf aac_adtstoasc -y \"/out/a.mkv\"");
}

// What an output must hold to count as written, and how one frame of each of its
// streams is read back.
TEST(ConvertCommands, ExpectedStreamsAndTheReadBack) {
  const ConvertRowOptions mp4{"mp4", false, "/out", " -threads 2"};
  const std::vector<ConsoleStream> tracks = {stream_of("Video", "mjpeg", 0, true), stream_of("Video", "h264"),
                                             stream_of("Audio", "aac"), stream_of("Audio", "aac"),
                                             stream_of("Data", "none")};
  const std::vector<ConsoleStream> sound = {stream_of("Audio", "flac")};
  const struct Case {
    const char* source;
    const char* format;
    const std::vector<ConsoleStream>* streams;
    bool picture;
    int sounds;
  } cases[] = {
      {"/v/a.mkv", "mp4", &tracks, true, 2}, {"/v/a.mkv", "flv", &tracks, true, 1},
      {"/v/a.mkv", "mp3", &tracks, false, 1}, {"/v/a.m3u8", "mkv", &tracks, true, 1},
      {"/v/a.flac", "mkv", &sound, false, 1},  {"/v/a.mkv", "mkv", nullptr, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.source) + " to " + c.format);
    const ConvertRowPlan plan = plan_convert_row(c.source, ConvertRowOptions{c.format, false, "/out", ""},
                                                 c.streams ? *c.streams : std::vector<ConsoleStream>{});
    EXPECT_EQ(plan.expects_picture, c.picture);
    EXPECT_EQ(plan.expected_sounds, c.sounds);
  }
  const ConvertRowPlan plan = plan_convert_row("/v/a.mkv", mp4, tracks);
  EXPECT_EQ(convert_read_back_command(plan, {stream_of("Video", "h264"), stream_of("Audio", "aac"),
                                             stream_of("Audio", "aac")}),
            " -v error -abort_on empty_output_stream -threads 1 -filter_threads 1 -probesize 32 -i \"/out/a.mp4\""
            " -map 0:v:0 -frames:v 1 -f null -"
            " -map 0:a:0 -frames:a 1 -f null - -map 0:a:1 -frames:a 1 -f null -");
  EXPECT_EQ(convert_read_back_command(plan, {stream_of("Subtitle", "mov_text")}), "");
}

TEST(ConvertCommands, ANumberedOutputNameCarriesTheWholePlan) {
  const ConvertRowPlan local =
      plan_convert_row("/v/movie.avi", ConvertRowOptions{"mkv", true, "", ""}, {}, "/v/movie_new(2).mkv");
  EXPECT_EQ(local.output_path, "/v/movie_new(2).mkv");
  EXPECT_EQ(local.output_base, "/v/movie_new(2)");
  EXPECT_EQ(local.commands[0], " -i \"/v/movie.avi\" -vcodec copy -y \"/v/movie_new(2).mkv\"");

  const ConvertRowPlan stream =
      plan_convert_row("https://h.cn/index.m3u8", ConvertRowOptions{"mp3", false, "/out", ""}, {}, "/out/index(3).mp3");
  EXPECT_EQ(stream.temporary_path, "/out/index(3)tmp.mp4");
  EXPECT_EQ(stream.commands[1], " -i \"/out/index(3)tmp.mp4\" -f mp3 -y \"/out/index(3).mp3\"");
}
