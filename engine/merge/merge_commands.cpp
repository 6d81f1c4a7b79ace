/*
 * Builds the converter command lines used to merge video parts, and reads facts back from the
 * converter's console. Each builder joins option text and quoted paths through CommandText, which
 * turns the whole command into "" when any path cannot be quoted, so callers get an empty string
 * rather than a broken line. The parsers turn console listings, framecrc lines and final reports
 * into frame rates, sizes, sound formats, lengths and picture times. merge_transition_offset and
 * the transition builders use those times to place a one-second crossfade between two parts.
 * Values taken from a console pass is_plain_decimal, is_digits or filter_layout_name before they
 * reach a filter string.
 */
#include "engine/merge/merge_commands.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <locale>
#include <optional>
#include <sstream>
#include <string_view>

#include "engine/common/text_helpers.h"
#include "engine/converter/console_streams.h"
#include "engine/converter/media_probes.h"
#include "engine/converter/video_stream_line.h"

namespace {

// The quoted paths joined into a command, or "" when one of them cannot be written.
class CommandText {
 public:
  // Pieces are appended unchecked; only paths are tested.
  CommandText& text(const std::string& piece) {
    text_ += piece;
    return *this;
  }
  // A path that cannot be quoted appends nothing and marks the command unusable; later pieces are
  // still appended, but str() discards them all.
  CommandText& path(const std::string& path) {
    const std::string quoted = quoted_command_path(path);
    if (quoted.empty()) fits_ = false;
    text_ += quoted;
    return *this;
  }
  std::string str() const { return fits_ ? text_ : std::string(); }

 private:
  std::string text_;
  bool fits_ = true;
};

// Accepts digits with at most one inner dot: "29.97" and "30" pass, while "", ".5", "30.", "-1"
// and "30000/1001" fail, so a fractional rate leaves the fps filter out.
bool is_plain_decimal(const std::string& text) {
  if (text.empty() || text.front() == '.' || text.back() == '.') return false;
  return std::count(text.begin(), text.end(), '.') <= 1 &&
         std::all_of(text.begin(), text.end(), [](char c) { return (c >= '0' && c <= '9') || c == '.'; });
}

// No sign or dot is accepted, and "" fails.
bool is_digits(const std::string& text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A channel layout as the aformat filter takes it: a layout name as it stands, "N
// channels" as "Nc"; "" for anything else.
std::string filter_layout_name(const std::string& layout) {
  // "6 channels" becomes "6c"; a name such as "5.1(side)" or "stereo" stands as it is; spaces or
  // any other character give "".
  constexpr std::string_view channels = " channels";
  if (layout.ends_with(channels)) {
    const std::string count = layout.substr(0, layout.size() - channels.size());
    return is_digits(count) ? count + "c" : std::string();
  }
  const bool plain = !layout.empty() && std::all_of(layout.begin(), layout.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           std::string_view(".()+-_").find(c) != std::string_view::npos;
  });
  return plain ? layout : std::string();
}

// Seconds of a time text "HH:MM:SS.fraction"; negative when it is none.
double clock_text_seconds(const std::string& text) {
  // "00:01:02.50" gives 62.5; the fields are not range-checked. The classic locale keeps "." as
  // the decimal point whatever the program's locale is.
  int hours = 0, minutes = 0;
  double seconds = -1;
  char colon1 = 0, colon2 = 0;
  std::istringstream in(text);
  in.imbue(std::locale::classic());
  // A text such as "N/A" fails the read or the colon test and gives -1.
  if (!(in >> hours >> colon1 >> minutes >> colon2 >> seconds) || colon1 != ':' || colon2 != ':') return -1;
  return hours * 3600.0 + minutes * 60.0 + seconds;
}

// The whole numbers that start `text`, separated by `separator` and blanks, up to the
// first piece that is not one ("0,  -37,  43,  40, 741, 0x4f73fd7d" gives five).
std::vector<std::int64_t> leading_integers(std::string_view text, char separator) {
  // With '/' as the separator, "30000/1001" gives {30000, 1001}. In the example, from_chars reads
  // the "0" of "0x4f73fd7d" and stops at 'x', which is no separator, so that piece is not kept. A
  // leading '+', a non-digit or an overflowing number also ends the list.
  std::vector<std::int64_t> numbers;
  const char* at = text.data();
  const char* const end = at + text.size();
  while (true) {
    while (at < end && *at == ' ') ++at;
    std::int64_t number = 0;
    const auto [stop, error] = std::from_chars(at, end, number);
    if (error != std::errc()) break;
    at = stop;
    while (at < end && (*at == ' ' || *at == '\r')) ++at;
    if (at != end && *at != separator) break;
    numbers.push_back(number);
    // When a number ends the text the list is complete; otherwise the separator is stepped over.
    if (at == end) break;
    ++at;
  }
  return numbers;
}

// Seconds as a filter option takes them: a decimal text to the microsecond, without
// trailing zeros ("0.043", "2", "0"); never negative.
std::string seconds_text(double seconds) {
  char text[64];
  // Negative seconds become 0. Traces: 0.043 gives "0.043000", trimmed to "0.043"; 2 gives
  // "2.000000", then "2.", then "2"; 0 gives "0.000000", then "0.", then "0". A value too long for
  // 64 characters gives "0".
  const auto [end, error] = std::to_chars(text, text + sizeof text, std::max(seconds, 0.0), std::chars_format::fixed, 6);
  if (error != std::errc()) return "0";
  std::string result(text, end);
  result.erase(result.find_last_not_of('0') + 1);
  if (result.back() == '.') result.pop_back();
  return result;
}

// The streams of the output a run wrote (Output #0); none when its console lists none.
const std::vector<ConsoleStream>& output_streams(const ConsoleRecords& records) {
  // A static empty list, so the returned reference stays valid after the call.
  static const std::vector<ConsoleStream> none;
  const ConsoleListing* output = records.find(ConsoleFile::output, 0);
  return output ? output->streams : none;
}

}  // namespace

// "" when the short form is empty or cannot sit between double quotes; CommandText relies on that
// "" to refuse the command.
std::string quoted_command_path(const std::string& path) {
  const std::string short_path = short_path_for_command(path);
  if (short_path.empty() || !fits_between_quotes(short_path)) return {};
  return "\"" + short_path + "\"";
}

// pad rounds each side up to even, so a 641x361 part becomes 642x362.
std::string merge_reencode_command(const std::string& global, const std::string& source, const std::string& part) {
  return CommandText()
      .text(global + " -i ")
      .path(source)
      .text(std::string(" -vcodec h264 -pix_fmt ") + merge_pixel_format + " -vf pad=ceil(iw/2)*2:ceil(ih/2)*2 -y ")
      .path(part)
      .str();
}

std::string merge_scale_command(const std::string& global, const std::string& part, const std::string& scaled,
                                int width, int height) {
  return merge_match_command(global, part, scaled, MergePartMatch{.scale = true, .width = width, .height = height});
}

std::string merge_match_command(const std::string& global, const std::string& part, const std::string& output,
                                const MergePartMatch& match) {
  // For a 1280x720 part matched to 640:480, scale shrinks it to 640x360 keeping its shape, and pad
  // centres it with (480-360)/2 = 60 rows above; setsar=1:1 squares the pixels.
  std::vector<std::string> video;
  if (match.scale) {
    const std::string size = std::to_string(match.width) + ":" + std::to_string(match.height);
    video.push_back("scale=" + size + ":force_original_aspect_ratio=decrease:force_divisible_by=2,pad=" + size +
                    ":(ow-iw)/2:(oh-ih)/2,setsar=1:1");
  }
  // The fps filter, not "-r": it ends the part at its own length (-r adds a frame).
  if (is_plain_decimal(match.frame_rate)) video.push_back("fps=" + match.frame_rate);
  std::string video_options;
  // All video filters share one -vf, joined by commas.
  for (std::size_t k = 0; k < video.size(); ++k) video_options += (k == 0 ? " -vf " : ",") + video[k];

  const std::string silence_layout = filter_layout_name(match.silence.channel_layout);
  // A usable silence format replaces the part's sound with generated silence; -map 1:a drops any
  // sound the part had, and -shortest is needed because anullsrc never ends.
  if (is_digits(match.silence.sample_rate) && !silence_layout.empty()) {
    // The picture copied unless it is filtered; the silence generated until the picture ends.
    const std::string silence = " -f lavfi -i anullsrc=r=" + match.silence.sample_rate + ":cl=" + silence_layout;
    return CommandText()
        .text(global + " -i ")
        .path(part)
        .text(silence + " -map 0:v -map 1:a" + (video.empty() ? std::string(" -vcodec copy") : video_options) +
              " -shortest -y ")
        .path(output)
        .str();
  }
  // Otherwise the part's own sound is converted to the given rate and layout. With no video filter
  // and no usable sound format, the command only rewrites the part with the converter's defaults.
  std::string options = video_options;
  const std::string layout = filter_layout_name(match.sound.channel_layout);
  if (is_digits(match.sound.sample_rate) && !layout.empty()) {
    options += " -af aformat=sample_rates=" + match.sound.sample_rate + ":channel_layouts=" + layout;
  }
  return CommandText().text(global + " -i ").path(part).text(options + " -y ").path(output).str();
}

std::string merge_concat_command(const std::string& global, const std::string& list, const std::string& output) {
  // -safe 0 lets the list hold absolute paths; the picture is copied, not re-encoded.
  return CommandText().text(global + " -f concat -safe 0 -i ").path(list).text(" -vcodec copy ").path(output).str();
}

std::string merge_concat_list_line(const std::string& path) {
  const std::string short_path = short_path_for_command(path);
  if (short_path.empty() || !fits_between_quotes(short_path)) return {};
  // The list line uses single quotes, so a path holding a quote or a backslash is refused rather
  // than escaped.
  if (short_path.find_first_of("'\\") != std::string::npos) return {};
  return "file '" + short_path + "'";
}

// One unwritable file empties the whole list; last_line_end decides whether the last line also
// ends in CRLF.
std::string merge_concat_list_text(const std::vector<std::string>& files, bool last_line_end) {
  std::string text;
  for (std::size_t k = 0; k < files.size(); ++k) {
    const std::string line = merge_concat_list_line(files[k]);
    if (line.empty()) return {};
    text += line;
    if (last_line_end || k + 1 < files.size()) text += "\r\n";
  }
  return text;
}

std::string merge_transition_sound_command(const std::string& global, const std::string& first, double first_start,
                                           const std::string& second, double second_start, int offset,
                                           const std::string& mp3) {
  // offset is where the crossfade starts. With offset 4, the first part's sound is cut and padded
  // to 5 seconds, and acrossfade overlaps its last second with the second part's first second, so
  // the sound runs 5 + second length - 1 seconds.
  const std::string length = std::to_string(offset + 1);
  // Each part's sound from 0 (silence in front where it starts later), then from its
  // first frame.
  const auto from_frame = [](double start) { return "aresample=async=1:first_pts=0,atrim=start=" + seconds_text(start); };
  return CommandText()
      .text(global + " -i ")
      .path(first)
      .text(" -i ")
      .path(second)
      .text(" -filter_complex [0:a]" + from_frame(first_start) + ":duration=" + length + ",apad=whole_dur=" + length +
            "[a];[1:a]" + from_frame(second_start) + "[b];[a][b]acrossfade=d=1 -f mp3 -y ")
      .path(mp3)
      .str();
}

// Both inputs are brought to the same frame rate before xfade, which needs matching rates; without
// a plain rate, xfade takes the two inputs as they are.
std::string merge_transition_filter(const std::string& transition, int offset, const std::string& frame_rate) {
  const std::string xfade = "xfade=transition=" + transition + ":duration=1:offset=" + std::to_string(offset);
  if (!is_plain_decimal(frame_rate)) return xfade;
  return "[0:v]fps=" + frame_rate + "[a];[1:v]fps=" + frame_rate + "[b];[a][b]" + xfade;
}

std::string merge_transition_command(const std::string& global, const std::string& first, const std::string& second,
                                     const std::string& filter, const std::string& output) {
  return CommandText()
      .text(global + " -i ")
      .path(first)
      .text(" -i ")
      .path(second)
      .text(" -filter_complex " + filter + " -pix_fmt " + merge_pixel_format + " -y ")
      .path(output)
      .str();
}

std::string merge_silent_video_command(const std::string& global, const std::string& input, const std::string& output) {
  return CommandText().text(global + " -i ").path(input).text(" -vcodec copy -an ").path(output).str();
}

std::string merge_mux_command(const std::string& global, const std::string& video, const std::string& audio,
                              const std::string& output) {
  return CommandText().text(global + " -i ").path(video).text(" -i ").path(audio).text(" -y ").path(output).str();
}

std::string merge_final_copy_command(const std::string& global, const std::string& joined, const std::string& output) {
  // -n never overwrites an existing output, so the run fails instead.
  return CommandText().text(global + " -i ").path(joined).text(" -vcodec copy -n ").path(output).str();
}

std::string merge_read_back_command(const std::string& global, const std::string& output) {
  // Every stream is read and copied into the null muxer, so faults in the written file show in the
  // console without anything being written.
  return CommandText().text(global + " -i ").path(output).text(" -map 0 -c copy -f null -").str();
}

std::string merge_cover_frame_command(const std::string& video, const std::string& picture) {
  // The cover is the first frame at one second into the video.
  return CommandText().text(" -ss 1 -i ").path(video).text(" -frames:v 1 -f image2 -y ").path(picture).str();
}

std::string merge_attach_cover_command(const std::string& video, const std::string& picture,
                                       const std::string& output) {
  // The picture is mapped first, so it is stream 0, the stream that -disposition:0 marks as the
  // attached picture.
  return CommandText()
      .text(" -i ")
      .path(video)
      .text(" -i ")
      .path(picture)
      .text(" -map 1 -map 0 -c copy -disposition:0 attached_pic -y ")
      .path(output)
      .str();
}

std::string merge_output_path(const std::string& folder, int i, int j, const std::string& title,
                              const std::string& format) {
  // Folder "out", 2, 3, "clip" and "mp4" give "out/2_3_clip.mp4".
  return folder + "/" + std::to_string(i) + "_" + std::to_string(j) + "_" + title + "." + format;
}

std::string parse_frame_rate(const ConsoleRecords& records) {
  const std::string rate = read_video_stream_line(records).frame_rate;
  // Only a plain decimal rate such as "29.97" is kept; "" tells callers to leave out the fps
  // filter.
  return is_plain_decimal(rate) ? rate : std::string();
}

FrameSize parse_output_frame_size(const ConsoleRecords& records) {
  return parse_frame_size(records, ConsoleFile::output, 0);
}

MergeSound parse_output_sound(const ConsoleRecords& records) {
  for (const ConsoleStream& stream : output_streams(records)) {
    if (stream.kind != "Audio") continue;
    // The first audio stream decides: an unusable rate or an empty layout gives an empty sound
    // instead of trying the next stream.
    if (!is_digits(stream.sample_rate) || stream.channel_layout.empty()) return {};
    return {stream.sample_rate, stream.channel_layout};
  }
  return {};
}

bool console_wrote_picture(const ConsoleRecords& records) {
  // Both a nonzero video size in the final report and a listed picture stream are needed.
  return records.final_report.video_kib != 0 && has_picture_stream(output_streams(records));
}

bool console_wrote_sound(const ConsoleRecords& records) { return count_streams(output_streams(records), "Audio") > 0; }

bool console_reports_write_error(const std::string& console_text) {
  for (const char* marker : {"Error writing trailer of ", "Error closing file "}) {
    // Each occurrence is tried, and a marker counts only at the start of a line, so the same words
    // inside a file name or another message do not count.
    for (std::size_t at = console_text.find(marker); at != std::string::npos; at = console_text.find(marker, at + 1)) {
      if (at == 0 || console_text[at - 1] == '\n' || console_text[at - 1] == '\r') return true;
    }
  }
  return false;
}

MergeFileLengths parse_file_lengths(const ConsoleRecords& records) {
  MergeFileLengths lengths;
  // With no input listing, the lengths keep their defaults.
  const ConsoleListing* input = records.find(ConsoleFile::input, records.first_input);
  if (!input) return lengths;
  lengths.whole = clock_text_seconds(input->duration_line);
  // The tracks' own lengths, which the Matroska muxer writes as their DURATION tags.
  if (const ConsoleStream* video = main_video_stream(input->streams)) {
    lengths.picture = clock_text_seconds(video->tag("DURATION"));
  }
  for (const ConsoleStream& stream : input->streams) {
    // While lengths.sound is negative, each audio stream's tag is tried in turn, so an unreadable
    // tag (-1) lets the next audio stream count.
    if (stream.kind == "Audio" && lengths.sound < 0) lengths.sound = clock_text_seconds(stream.tag("DURATION"));
  }
  return lengths;
}

std::string merge_picture_times_command(const std::string& global, const std::string& part) {
  // -nostats keeps progress lines out of the console that the framecrc lines are parsed from; only
  // the first video stream is read, copied.
  return CommandText().text(global + " -nostats -i ").path(part).text(" -map 0:v:0 -c copy -f framecrc -").str();
}

MergePictureTimes parse_picture_times(const std::string& console_text) {
  std::int64_t tb_num = 0, tb_den = 0;
  std::optional<std::int64_t> least, greatest;
  std::istringstream lines(console_text);
  for (std::string line; std::getline(lines, line);) {
    if (line.starts_with("#tb 0: ")) {
      // "#tb 0: 1/1000" gives 1 and 1000; a zero or missing part leaves the previous base.
      const std::vector<std::int64_t> base = leading_integers(std::string_view(line).substr(7), '/');
      if (base.size() == 2 && base[0] > 0 && base[1] > 0) tb_num = base[0], tb_den = base[1];
      continue;
    }
    // "0, dts, pts, duration, size, checksum[, flags...]" for the one stream read.
    if (!line.starts_with("0,")) continue;
    const std::vector<std::int64_t> fields = leading_integers(line, ',');
    if (fields.size() < 5) continue;
    // pts is the third field; INT64_MIN is the converter's value for "no time".
    const std::int64_t pts = fields[2];
    if (pts == std::numeric_limits<std::int64_t>::min()) continue;  // a packet without a time
    least = least ? std::min(*least, pts) : pts;
    greatest = greatest ? std::max(*greatest, pts) : pts;
  }
  if (!least || tb_den == 0) return {};
  // With a base of 1/1000 and pts from 0 to 9960, first is 0 and last is 9.96.
  const double unit = static_cast<double>(tb_num) / static_cast<double>(tb_den);
  return {true, static_cast<double>(*least) * unit, static_cast<double>(*greatest) * unit};
}

// No picture times give offset 0, so the crossfade starts at the first part's beginning.
int merge_transition_offset(const MergePictureTimes& picture, const std::string& filter_rate) {
  if (!picture.found) return 0;
  double last = picture.last;
  const double frames_per_second = is_plain_decimal(filter_rate) ? text_to_number(filter_rate) : 0;
  // Two frame lengths are taken off the last picture time so the one-second fade ends inside the
  // first part. At 25 fps, first 0 and last 9.96: 9.96 - 0.08 = 9.88, floored to offset 9; with no
  // usable rate, floor(9.96) is also 9.
  if (frames_per_second > 0) last -= 2 / frames_per_second;
  // A millionth of a second for the rounding of the time base's fractions.
  const double seconds = std::floor(last - picture.first + 1e-6);
  // The cap keeps the cast inside int; negative or zero gives 0.
  return seconds > 0 ? static_cast<int>(std::min(seconds, 1e9)) : 0;
}
