#pragma once
// The one reader of a converter run's console text: what it tells of the files the run
// read and wrote, its progress and its end, so that a caller learns a file's duration
// and streams, or what a conversion wrote, from a run it makes anyway instead of
// starting the converter once more.
//
// The converter lists each file it opens, input and output alike:
//   Input #0, mov,mp4,m4a,3gp,3g2,mj2, from 'clip.mp4':
//     Metadata:
//       title           : Holiday
//                       : second line of the title
//     Duration: 00:00:04.00, start: 0.000000, bitrate: 324 kb/s
//     Chapters:
//       Chapter #0:0: start 0.000000, end 1.000000
//         Metadata:
//           title           : Beach
//     Stream #0:0[0x1](und): Video: h264 (High) (avc1 / 0x31637661), yuv420p, 320x180, ...
//       Metadata:
//         handler_name    : VideoHandler
//       Side data:
//         displaymatrix: rotation of -90.00 degrees
//     Stream #0:1[0x2](und): Audio: aac (LC) (mp4a / 0x6134706D), 48000 Hz, mono, ...
//   Stream mapping:
//     Stream #0:0 -> #0:0 (copy)
//   Output #0, matroska, to 'clip.mkv':
//     Stream #0:0: Video: h264 (High) ...
// and ends a conversion with its progress reports (each starts a line, or follows the
// one before on its line) and its statistics line:
//   frame=  100 fps=0.0 q=-1.0 Lsize=     136kB time=00:00:04.00 bitrate= 279.1kbits/s
//   video:122kB audio:8kB subtitle:0kB other streams:0kB global headers:3kB muxing overhead: 4.7%
// Lines may end in CR, LF or both; empty lines are passed over.
//
// Only the converter's own lines count, never what a file's metadata holds. A
// "Metadata:" line opens a block: every line after it that is indented deeper is a
// metadata entry or a further line of one ("    title           : a", then
// "                    : b"), whatever text it holds, and never a stream, a duration
// or side data. Titles, comments, handler names, chapter titles and the like cannot
// pose as the converter's lines that way. A metadata key or a stream's language tag
// that holds a line break can still print a line of any indent; such a forgery shows
// as a listing that breaks the converter's order (an input with no or two "Duration:"
// lines, one after its streams, stream numbers out of order, twice or with a gap, a
// file heading twice or out of order, stream lines or metadata left after a listing
// ended), and such a listing is not read: the file counts as not listed. Only a line
// break in the last stream's language or metadata that goes on as the stream line of
// the next number keeps that order. File names in a console are plain aliases
// wherever they hold an odd character (platform/shortpath), so a name cannot print
// lines of its own.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

enum class ConsoleFile { input, output };

// The shape of one pixel, width : height; 1:1 when the text gives none (or "0:1",
// unknown).
struct SampleAspect {
  int num = 1;
  int den = 1;
  friend bool operator==(const SampleAspect&, const SampleAspect&) = default;
};

// One stream as the converter lists it.
struct ConsoleStream {
  std::string kind;               // "Video", "Audio", "Subtitle", "Data", "Attachment"
  std::string codec;              // the first word after the kind: "h264", "aac", "subrip"
  bool attached_picture = false;  // a cover picture: "(attached pic)"
  int rotation = 0;               // its display matrix's rotation in whole degrees; 0 when none
  int number = -1;                // M of "Stream #N:M"
  bool is_default = false;        // "(default)"
  // Video: the pixel format ("yuv420p", "yuv420p10le"; "" when not given), the stored
  // size (before any rotation; 0 when not given), the pixel shape and the frame rate as
  // printed before " fps" ("25", "29.97"; "" when not given).
  std::string pixel_format;
  int width = 0;
  int height = 0;
  SampleAspect sample_aspect;
  std::string frame_rate;
  // Audio: the sample rate as printed before " Hz" ("48000") and the channel layout
  // after it ("mono", "stereo", "5.1(side)"); "" when not given.
  std::string sample_rate;
  std::string channel_layout;
  // The stream's own metadata entries, key (without its padding) and value (further
  // lines joined by "\n"), for a caller that asks for a tag its own muxer writes (the
  // DURATION of a Matroska track).
  std::vector<std::pair<std::string, std::string>> metadata;

  // The value of the metadata entry `key` (ASCII case ignored); "" when none.
  std::string tag(std::string_view key) const;
};

// One file as a run lists it.
struct ConsoleListing {
  ConsoleFile file = ConsoleFile::input;
  int index = 0;                     // N of "Input #N" / "Output #N"
  std::string duration_line;         // the text after "Duration: " on its line; inputs only
  std::vector<ConsoleStream> streams;  // in the order listed (a stream listed twice, once)
  std::size_t begin = 0;             // its lines in the console text: from its heading
  std::size_t end = 0;               // up to the next heading or the line that ended it

  // The duration as the duration probe gives it: the duration line up to its first
  // "." ("00:01:23" of "00:01:23.45, start: ..."), all of it when it has none ("N/A,
  // bitrate: N/A").
  std::string duration() const { return duration_line.substr(0, duration_line.find('.')); }
};

// The end of a conversion as its console text reports it.
struct ConsoleFinalReport {
  bool found = false;    // the statistics line ("video:...kB audio:...kB ... muxing overhead") is there
  double size_kib = -1;  // the size written, from the last progress report before it; -1 when none or N/A
  double seconds = -1;   // the time reached, from the last progress report before it; -1 when none, N/A or negative
  double video_kib = -1;  // the video written, from the statistics line ("video:0kB"); -1 when not given
};

// Everything the reader takes from one console text.
struct ConsoleRecords {
  std::vector<ConsoleListing> files;  // every file listed in good order, inputs and outputs as they come
  ConsoleFinalReport final_report;
  std::string last_time;  // the position of the last progress report ("00:00:04.05"); "" when none
  int first_input = -1;   // the number of the first input heading of the text (in good order or not); -1 when none

  // Input or output number `index`; nullptr when the text does not list it (or not in
  // good order).
  const ConsoleListing* find(ConsoleFile file, int index) const;
};

ConsoleRecords read_console(std::string_view console_text);

// True when `line` (a line of a console text, from its first byte) is a progress
// report: it starts with "frame=" or "size=".
bool is_progress_line(std::string_view line);

// The lines that list input or output number `index`, from its heading ("Input #1,
// avi, from 'a.avi':") up to the next file's heading or the stream mapping; "" when the
// console text does not list it. Read again, the text lists that file as number `index`.
std::string console_file_listing(const std::string& console_text, ConsoleFile file, int index = 0);

// The streams of input or output number `index` (Input #0, Output #0 for 0) that the
// console text lists, in their order; none when it lists no such file. The lines of
// the stream mapping ("Stream #0:0 -> #0:0") are no streams.
std::vector<ConsoleStream> console_streams(const std::string& console_text, ConsoleFile file, int index = 0);

// The first video stream of `streams` that is no attached picture, else the first
// video stream; nullptr when there is none.
const ConsoleStream* main_video_stream(const std::vector<ConsoleStream>& streams);

// True when `streams` hold a video stream that is no attached picture (a song's cover
// is no picture).
bool has_picture_stream(const std::vector<ConsoleStream>& streams);

// How many of `streams` are of `kind`.
int count_streams(const std::vector<ConsoleStream>& streams, const std::string& kind);

ConsoleFinalReport console_final_report(const std::string& console_text);
