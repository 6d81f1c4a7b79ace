// What the convert job writes from clips shaped like real recordings, read back with
// ffprobe: one output per row however the names clash, nothing left by a failed row,
// every sound track, and phone videos the right way up.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <future>
#include <iterator>
#include <sstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/convert/convert_job.h"
#include "engine/convert/convert_stream_plan.h"
#include "platform/gui/gui.h"
#include "tests/engine/convert/convert_job_fixture.h"
#include "tests/support/logging_converter.h"
#include "tests/support/media_checks.h"
#include "tests/support/recording_clips.h"
#include "tests/support/test_env.h"

namespace {

namespace fs = std::filesystem;
using test_env::read_file;
using test_env::TempDir;

// The recordings every test copies from, made once.
struct Recordings {
  TempDir dir;
  std::map<std::string, std::string> path;  // by name: "portrait.mp4", "two tracks.mkv", "clip.webm", ...
};
Recordings* recordings = nullptr;

int stream_count(const test_env::ProbeResult& probe, const std::string& kind) {
  int count = 0;
  for (const std::string& type : probe.codec_types) count += type == kind ? 1 : 0;
  return count;
}

// The codec names of the streams of `kind`, in order, joined by ",".
std::string codecs_of(const test_env::ProbeResult& probe, const std::string& kind) {
  std::string codecs;
  for (std::size_t i = 0; i < probe.codec_types.size() && i < probe.codec_names.size(); ++i) {
    if (probe.codec_types[i] == kind) codecs += (codecs.empty() ? "" : ",") + probe.codec_names[i];
  }
  return codecs;
}

class ConvertJobOutputs : public convert_job_test::ConvertJob {
 protected:
  static void SetUpTestSuite() {
    recordings = new Recordings;
    const TempDir& d = recordings->dir;
    auto make = [&](const std::string& name, test_env::RecordingClip clip) {
      clip.container = name.substr(name.rfind('.') + 1);
      recordings->path[name] = d / name;
      ASSERT_TRUE(test_env::make_recording_clip(d / name, clip)) << name;
    };
    make("portrait.mp4", {.seconds = 2, .rotation = 90});
    make("one.mp4", {.seconds = 1});
    make("two.avi", {.seconds = 2});
    make("three.mp4", {.seconds = 3});
    for (const char* name : {"clip.webm", "clip.ogv", "clip.avi", "clip.flv", "clip.ts", "clip.mov", "clip.mpg"}) {
      make(name, {.seconds = 2});
    }
    // A picture in a codec the converter does not know: the mkv's codec name replaced.
    {
      const std::string mkv = d / "h264.mkv";
      ASSERT_TRUE(test_env::make_clip({"-i", recordings->path["one.mp4"], "-c", "copy", mkv}));
      std::string bytes = read_file(mkv);
      const std::size_t codec = bytes.find("V_MPEG4/ISO/AVC");
      ASSERT_NE(codec, std::string::npos);
      bytes.replace(codec, 15, "V_QF_UNKNOWN_XX");
      recordings->path["unknown.mkv"] = d / "unknown.mkv";
      test_env::write_file(recordings->path["unknown.mkv"], bytes);
    }
    // Two sound tracks (440 and 660 Hz) and a text subtitle, as a film with two
    // languages has them.
    make("tracks.mkv", {.seconds = 2, .sound_tracks = 2});
    const std::string srt = d / "subtitle.srt";
    test_env::write_file(srt, "1\n00:00:00,200 --> 00:00:01,500\nhello\n");
    recordings->path["two tracks.mkv"] = d / "two tracks.mkv";
    ASSERT_TRUE(test_env::make_clip({"-i", recordings->path["tracks.mkv"], "-i", srt, "-map", "0", "-map", "1", "-c",
                                     "copy", recordings->path["two tracks.mkv"]}));
  }
  static void TearDownTestSuite() {
    delete recordings;
    recordings = nullptr;
  }

  // A copy of the recording `name` at `path` (folders made), to be listed and maybe deleted.
  std::string copy_recording(const std::string& name, const std::string& path) {
    fs::create_directories(fs::path(path).parent_path());
    fs::copy_file(recordings->path.at(name), path, fs::copy_options::overwrite_existing);
    return path;
  }
  void choose_format(const std::string& format) { gui().input_click(at(("convert_format_" + format + "_radio").c_str())); }
  void clear_rows() { gui().clear_rows(at("convert_list")); }
  // Runs the job over `sources` and gives each row's status.
  std::vector<std::string> convert(const std::vector<std::string>& sources) {
    clear_rows();
    for (const std::string& source : sources) add_row(source);
    click_start();
    EXPECT_TRUE(wait_for_job_end());
    std::vector<std::string> statuses;
    for (std::size_t row = 0; row < sources.size(); ++row) statuses.push_back(status(static_cast<int>(row)));
    return statuses;
  }
  // The names in `folder`.
  static std::set<std::string> names_in(const std::string& folder) {
    std::set<std::string> names;
    if (!fs::is_directory(folder)) return names;
    for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
    return names;
  }
};

}  // namespace

// Sources with one stem in one folder, same-named files of two folders and a file
// listed twice, with "删除原视频" on: every row's output is its own, the first keeps the
// name, and a source goes only once its own output is there.
TEST_F(ConvertJobOutputs, RowsThatWouldWriteOneNameGetNumberedNames) {
  const std::string log = dir / "converter.log";
  test_env::install_logging_converter(run, log);
  gui().set_checked(at("convert_delete_source_check"), true);
  const struct Case {
    const char* format;
    bool beside;
  } cases[] = {{"mkv", false}, {"mkv", true}, {"mp3", false}, {"mp3", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.format) + (c.beside ? " beside the sources" : " into the folder"));
    const std::string d1 = dir / "甲 片", d2 = dir / "乙";
    fs::remove_all(d1);
    fs::remove_all(d2);
    fs::remove_all(out);
    fs::remove(log);
    const std::string first = copy_recording("one.mp4", d1 + "/movie.mp4");
    const std::string second = copy_recording("two.avi", d1 + "/movie.avi");
    const std::string third = copy_recording("three.mp4", d2 + "/movie.mp4");
    choose_format(c.format);
    gui().input_click(at(c.beside ? "convert_save_beside_source_radio" : "convert_save_to_folder_radio"));
    const std::vector<std::string> statuses = convert({first, second, third, first});

    EXPECT_EQ(statuses, (std::vector<std::string>{"任务完成", "任务完成", "任务完成", "文件不存在"}));
    const std::string f = c.format;
    // Output, and the duration of the source it came from.
    const std::vector<std::pair<std::string, double>> outputs =
        c.beside ? std::vector<std::pair<std::string, double>>{{d1 + "/movie_new." + f, 1},
                                                               {d1 + "/movie_new(2)." + f, 2},
                                                               {d2 + "/movie_new." + f, 3}}
                 : std::vector<std::pair<std::string, double>>{
                       {out + "/movie." + f, 1}, {out + "/movie(2)." + f, 2}, {out + "/movie(3)." + f, 3}};
    for (const auto& [output, seconds] : outputs) {
      SCOPED_TRACE(output);
      const test_env::ProbeResult probe = test_env::ffprobe(output);
      EXPECT_NEAR(probe.duration, seconds, 0.15);
      EXPECT_EQ(stream_count(probe, "audio"), 1);
      EXPECT_EQ(stream_count(probe, "video"), f == "mp3" ? 0 : 1);
    }
    if (c.beside) {
      EXPECT_EQ(names_in(d1), (std::set<std::string>{"movie_new." + f, "movie_new(2)." + f}));
      EXPECT_EQ(names_in(d2), (std::set<std::string>{"movie_new." + f}));
    } else {
      EXPECT_EQ(names_in(out), (std::set<std::string>{"movie." + f, "movie(2)." + f, "movie(3)." + f}));
      EXPECT_TRUE(names_in(d1).empty());
      EXPECT_TRUE(names_in(d2).empty());
    }
    // An output is judged from its conversion's own console and one read-back that
    // decodes a single frame of each of its streams, never the whole file. The sources
    // are probed ahead, several in one run; the last row's again (its file went).
    const auto calls = test_env::read_logged_commands(log);
    int conversions = 0, read_backs = 0;
    for (const std::vector<std::string>& call : calls) {
      if (call.empty()) continue;
      const bool read_back = call.back() == "-";
      read_backs += read_back ? 1 : 0;
      conversions += !read_back && fs::path(call.back()).extension() == "." + f ? 1 : 0;
      for (std::size_t i = 0; i + 1 < call.size(); ++i) {
        if (call[i] != "-i") continue;
        const std::string input = fs::weakly_canonical(call[i + 1]).string();
        for (const auto& [output, seconds] : outputs) {
          if (input != fs::weakly_canonical(output).string()) continue;
          EXPECT_TRUE(read_back);
          const auto count = [&](const char* word) { return std::count(call.begin(), call.end(), word); };
          EXPECT_EQ(count("-frames:v") + count("-frames:a"), count("null"));
          EXPECT_EQ(count("null"), f == "mp3" ? 1 : 2);
        }
      }
    }
    EXPECT_EQ(conversions, 4);
    EXPECT_EQ(read_backs, 3);
    EXPECT_EQ(calls.size(), 10u);
  }
}

// A failed row removes what it wrote: here the empty file of a run whose picture is in
// a codec the converter does not know (a film's picture in a format it has no decoder
// for, which no container's ordinary codec can be made from). What it did not write
// stays: the output an earlier row wrote under the name, and every source.
TEST_F(ConvertJobOutputs, AFailedRowLeavesNoFileThatLooksLikeAnOutput) {
  gui().set_checked(at("convert_delete_source_check"), true);
  for (const char* format : {"mp4", "mov", "flv", "mkv"}) {
    SCOPED_TRACE(format);
    fs::remove_all(out);
    const std::string folder = dir / format;
    const std::string good = copy_recording("one.mp4", folder + "/clip.mp4");
    const std::string bad = copy_recording("unknown.mkv", folder + "/clip.mkv");
    const std::string bad_bytes = read_file(bad);
    choose_format(format);
    const std::vector<std::string> statuses = convert({good, bad});

    EXPECT_EQ(statuses[0], "任务完成");
    EXPECT_EQ(statuses[1], convert_status_failed);
    const std::string kept = out + "/clip." + format;
    EXPECT_NEAR(test_env::ffprobe(kept).duration, 1, 0.15);
    EXPECT_EQ(names_in(out), std::set<std::string>{"clip." + std::string(format)});
    EXPECT_FALSE(fs::exists(good));
    EXPECT_EQ(read_file(bad), bad_bytes);
  }
}

// Every sound track goes where the container holds several, subtitles where it takes
// them; a phone's portrait video plays upright in every container.
TEST_F(ConvertJobOutputs, EveryTrackAndAnUprightPictureInEachFormat) {
  const std::string portrait = copy_recording("portrait.mp4", dir / "v/portrait.mp4");
  const std::string tracks = copy_recording("two tracks.mkv", dir / "v/two tracks.mkv");
  const test_env::DecodedFrame upright = test_env::decode_frame(portrait);
  ASSERT_EQ(upright.width, 180);
  ASSERT_EQ(upright.height, 320);
  const struct Case {
    const char* format;
    int sound_tracks;
    const char* subtitle;  // the subtitle codec of the output, "" for none
    bool copied;           // the portrait video copied with its rotation, not turned
  } cases[] = {
      {"mkv", 2, "subrip", false}, {"mp4", 2, "mov_text", true}, {"mov", 2, "mov_text", true},
      {"ts", 2, "", false},        {"flv", 1, "", false},        {"wmv", 1, "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.format);
    choose_format(c.format);
    EXPECT_EQ(convert({portrait, tracks}), (std::vector<std::string>{"任务完成", "任务完成"}));

    // Shown upright: the decoded picture (rotation applied) is the source's.
    const std::string turned = out + "/portrait." + c.format;
    const test_env::ProbeResult turned_probe = test_env::ffprobe(turned);
    EXPECT_EQ(turned_probe.width, c.copied ? 320 : 180);
    EXPECT_NEAR(turned_probe.duration, 2, 0.2);
    const test_env::DecodedFrame frame = test_env::decode_frame(turned);
    EXPECT_EQ(frame.width, 180);
    EXPECT_EQ(frame.height, 320);
    EXPECT_LT(test_env::mean_frame_difference(frame, upright), 12);

    const std::string kept = out + "/two tracks." + c.format;
    const test_env::ProbeResult probe = test_env::ffprobe(kept);
    EXPECT_EQ(stream_count(probe, "audio"), c.sound_tracks) << codecs_of(probe, "audio");
    EXPECT_EQ(stream_count(probe, "video"), 1);
    EXPECT_EQ(codecs_of(probe, "subtitle"), c.subtitle);
    EXPECT_NEAR(probe.duration, 2, 0.2);
    // Each track is its own: 440 Hz in the first, 660 Hz in the second.
    EXPECT_GT(test_env::tone_level_db(kept, 440, 0, 0), -40);
    if (c.sound_tracks == 2) EXPECT_GT(test_env::tone_level_db(kept, 660, 0, 1), -40);
  }
}

namespace {

// One stream as ffprobe reads it back.
struct ReadStream {
  std::string type, codec, pixel_format;
  bool cover = false;
};

// Every stream of `path` (a transport stream's program listing left out).
std::vector<ReadStream> read_streams(const std::string& path) {
  const auto r = test_env::run_program({QF_SYSTEM_FFPROBE, "-v", "error", "-show_entries",
                                        "stream=codec_type,codec_name,pix_fmt:stream_disposition=attached_pic",
                                        "-of", "default", path});
  std::vector<ReadStream> streams;
  bool in_program = false;
  std::istringstream lines(r.output);
  for (std::string line; std::getline(lines, line);) {
    if (line == "[PROGRAM]" || line == "[/PROGRAM]") in_program = line == "[PROGRAM]";
    if (in_program) continue;
    if (line == "[STREAM]") streams.emplace_back();
    const auto eq = line.find('=');
    if (streams.empty() || eq == std::string::npos) continue;
    const std::string key = line.substr(0, eq), value = line.substr(eq + 1);
    if (key == "codec_type") streams.back().type = value;
    if (key == "codec_name") streams.back().codec = value;
    if (key == "pix_fmt") streams.back().pixel_format = value;
    if (key == "DISPOSITION:attached_pic") streams.back().cover = value == "1";
  }
  return streams;
}

// The MD5 of the packets of sound track `track` (AAC without the ADTS headers a
// transport stream puts in front of each packet).
std::string sound_packets_md5(const std::string& path, int track, const std::string& codec) {
  std::vector<std::string> args = {QF_SYSTEM_FFMPEG, "-v", "error", "-i", path, "-map", "0:a:" + std::to_string(track),
                                   "-c", "copy"};
  if (codec == "aac") args.insert(args.end(), {"-bsf:a", "aac_adtstoasc"});
  args.insert(args.end(), {"-f", "md5", "-"});
  return test_env::run_program(args).output;
}

// A source of the table: the files people bring, shaped by their makers.
struct TableSource {
  const char* name;
  const char* picture;  // the codec of its picture (a song's: its cover's)
  const char* sound;    // the codec of its sound
  const char* shown;    // its picture as a player shows it
  int sound_tracks;
  bool turned;  // its picture carries a rotation
};

const TableSource table_sources[] = {
    {"vp9.webm", "vp9", "opus", "320x180", 1, false},
    {"theora.ogv", "theora", "vorbis", "320x180", 1, false},
    {"xvid.avi", "mpeg4", "mp3", "320x180", 1, false},
    {"camera.avi", "mjpeg", "pcm_s16le", "320x180", 1, false},
    {"camcorder.mov", "mjpeg", "pcm_s16le", "320x180", 1, false},
    {"dvd.mpg", "mpeg2video", "mp2", "320x180", 1, false},
    {"phone.mov", "h264", "aac", "180x320", 1, true},
    {"download.mp4", "h264", "aac", "320x180", 1, false},
    {"song.mp3", "mjpeg", "mp3", "200x200", 1, false},
    {"tracks.mkv", "h264", "aac", "320x180", 2, false},
    {"real.rm", "rv20", "ac3", "320x180", 1, false},
};

// Makes the table's sources in `folder`; false when one could not be made.
bool make_table_sources(const std::string& folder) {
  const std::string d = folder + "/";
  const std::vector<std::string> picture = {"-f", "lavfi", "-i", "testsrc2=size=320x180:rate=25:duration=2"};
  const std::vector<std::string> tone = {"-f", "lavfi", "-i", "sine=frequency=440:sample_rate=48000:duration=2"};
  const auto lavfi = [&](std::vector<std::string> tail) {
    std::vector<std::string> args = picture;
    args.insert(args.end(), tone.begin(), tone.end());
    args.insert(args.end(), tail.begin(), tail.end());
    return args;
  };
  const auto recording = [&](const std::string& name, test_env::RecordingClip clip) {
    clip.container = name.substr(name.rfind('.') + 1);
    return test_env::make_recording_clip(d + name, clip);
  };
  std::vector<std::future<bool>> made;
  const auto in_parallel = [&](std::function<bool()> make) { made.push_back(std::async(std::launch::async, make)); };
  in_parallel([=] { return recording("vp9.webm", {.seconds = 2}); });
  in_parallel([=] { return recording("theora.ogv", {.seconds = 2}); });
  in_parallel([=] { return recording("xvid.avi", {.seconds = 2}); });
  in_parallel([=] { return recording("dvd.mpg", {.seconds = 2}); });
  in_parallel([=] { return recording("tracks.mkv", {.seconds = 2, .sound_tracks = 2}); });
  in_parallel([=] { return test_env::make_clip(lavfi({"-c:v", "mjpeg", "-q:v", "5", "-c:a", "pcm_s16le", d + "camera.avi"})); });
  in_parallel([=] { return test_env::make_clip(lavfi({"-c:v", "mjpeg", "-q:v", "5", "-c:a", "pcm_s16le", d + "camcorder.mov"})); });
  in_parallel([=] { return test_env::make_clip(lavfi({"-c:v", "rv20", "-b:v", "300k", "-c:a", "ac3", d + "real.rm"})); });
  // A phone's recording: H.264 and AAC, a timecode track, held on its side.
  in_parallel([=] {
    return recording("plain.mov", {.seconds = 2}) &&
           test_env::make_clip({"-i", d + "plain.mov", "-map", "0", "-c", "copy", "-timecode", "01:00:00:00",
                                "-metadata:s:v:0", "rotate=90", d + "phone.mov"});
  });
  // A download and a song with a cover picture (the download's listed first).
  in_parallel([=] {
    return test_env::make_clip({"-f", "lavfi", "-i", "testsrc=size=200x200", "-frames:v", "1", d + "cover.jpg"}) &&
           recording("plain.mp4", {.seconds = 2}) &&
           test_env::make_clip({"-i", d + "cover.jpg", "-i", d + "plain.mp4", "-map", "0:v", "-map", "1:v", "-map",
                                "1:a", "-c", "copy", "-disposition:v:0", "attached_pic", d + "download.mp4"}) &&
           test_env::make_clip({"-f", "lavfi", "-i", "sine=frequency=440:sample_rate=44100:duration=2", "-i",
                                d + "cover.jpg", "-map", "0:a", "-map", "1:v", "-c:a", "libmp3lame", "-c:v", "copy",
                                "-disposition:v:0", "attached_pic", "-id3v2_version", "3", d + "song.mp3"});
  });
  bool all = true;
  for (auto& m : made) all = m.get() && all;
  return all;
}

}  // namespace

// The files people bring into each format: every cell is a complete output that plays,
// read back with ffprobe: its picture (copied where the container takes its codec,
// else 8-bit 4:2:0 H.264, or the converter's MS MPEG-4 for wmv), shown upright and
// alike the source's, never a download's cover; its sound tracks, copied packet for
// packet where the container takes them, else re-encoded and audible; its length.
TEST_F(ConvertJobOutputs, EveryFileIntoEveryFormat) {
  const std::string in = dir / "in";
  fs::create_directories(in);
  ASSERT_TRUE(make_table_sources(in));
  struct SourceFacts {
    test_env::DecodedFrame frame;
    std::vector<std::string> md5;
  };
  std::vector<std::future<SourceFacts>> reading;
  for (const TableSource& source : table_sources) {
    reading.push_back(std::async(std::launch::async, [&in, &source] {
      SourceFacts facts{test_env::decode_frame(in + "/" + source.name), {}};
      for (int t = 0; t < source.sound_tracks; ++t) facts.md5.push_back(sound_packets_md5(in + "/" + source.name, t, source.sound));
      return facts;
    }));
  }
  std::vector<SourceFacts> facts;
  for (auto& r : reading) facts.push_back(r.get());
  std::vector<std::string> sources;
  for (const TableSource& source : table_sources) sources.push_back(in + "/" + source.name);

  for (const std::string format : {"mp4", "flv", "mov", "mkv", "ts", "wmv", "mp3"}) {
    SCOPED_TRACE(format);
    fs::remove_all(out);
    choose_format(format);
    const std::vector<std::string> statuses = convert(sources);
    std::vector<std::future<void>> checks;
    for (std::size_t i = 0; i < std::size(table_sources); ++i) {
      checks.push_back(std::async(std::launch::async, [&, i] {
        const TableSource& source = table_sources[i];
        const std::string name = source.name;
        SCOPED_TRACE(name + " to " + format);
        EXPECT_EQ(statuses[i], "任务完成");
        const std::string output = out + "/" + name.substr(0, name.rfind('.')) + "." + format;
        const std::vector<ReadStream> streams = read_streams(output);
        EXPECT_NEAR(test_env::ffprobe(output).duration, 2, 0.3);

        if (format != "mp3") {
          std::vector<ReadStream> pictures;
          for (const ReadStream& stream : streams) {
            if (stream.type == "video") pictures.push_back(stream);
          }
          ASSERT_EQ(pictures.size(), 1u);
          EXPECT_FALSE(pictures[0].cover);
          const bool copied = container_takes(format, "Video", source.picture) &&
                              !(source.turned && format != "mp4" && format != "mov");
          if (copied) {
            EXPECT_EQ(pictures[0].codec, source.picture);
          } else if (format == "wmv") {
            EXPECT_EQ(pictures[0].codec, "msmpeg4v3");
          } else {
            EXPECT_EQ(pictures[0].codec + " " + pictures[0].pixel_format, "h264 yuv420p");
          }
          // Decoded as a player shows it: upright, the source's picture.
          const test_env::DecodedFrame frame = test_env::decode_frame(output);
          EXPECT_EQ(std::to_string(frame.width) + "x" + std::to_string(frame.height), source.shown);
          EXPECT_LT(test_env::mean_frame_difference(frame, facts[i].frame), 20);
        }

        std::vector<std::string> sounds;
        for (const ReadStream& stream : streams) {
          if (stream.type == "audio") sounds.push_back(stream.codec);
        }
        const bool every_track = format == "mp4" || format == "mov" || format == "mkv" || format == "ts";
        ASSERT_EQ(sounds.size(), static_cast<std::size_t>(every_track ? source.sound_tracks : 1));
        for (std::size_t t = 0; t < sounds.size(); ++t) {
          if (format != "mp3" && container_takes(format, "Audio", source.sound)) {
            // ffprobe names MPEG audio in mp4 "mp3", whatever its layer.
            EXPECT_EQ(sounds[t], format == "mp4" && std::string(source.sound) == "mp2" ? "mp3" : source.sound);
            EXPECT_EQ(sound_packets_md5(output, static_cast<int>(t), source.sound), facts[i].md5[t]);
          } else {
            EXPECT_EQ(sounds[t], format == "wmv" ? "wmav2" : format == "mp3" ? "mp3" : "aac");
            EXPECT_GT(test_env::tone_level_db(output, 440.0 + 220.0 * static_cast<double>(t), 0,
                                              static_cast<int>(t)),
                      -40);
          }
        }
      }));
    }
    for (auto& check : checks) check.get();
  }
}
