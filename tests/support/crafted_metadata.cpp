/*
 * Builds a test clip whose metadata repeats texts shaped like converter console lines. The texts
 * are joined into one multi-line string, escaped and written to an ffmetadata file next to the
 * output. That file and make_clip's stream copy supply the file title, comment, an over-long key
 * and a chapter title. Per-stream -metadata options set handler names, and for .mkv outputs each
 * stream's title. The metadata file is deleted after the run whether or not make_clip succeeded.
 */
#include "tests/support/crafted_metadata.h"

#include <cstdio>

#include "tests/support/test_env.h"

namespace test_env {

namespace {

// A value of an ffmetadata file: "=", ";", "#", "\" and line breaks escaped.
std::string metadata_value(const std::string& text) {
  std::string out;
  for (const char c : text) {
    // Backslash-escaping keeps the joined multi-line text as one value, e.g. "a=b" becomes "a\=b"
    // and a line break becomes a backslash followed by the break.
    if (c == '=' || c == ';' || c == '#' || c == '\\' || c == '\n') out += '\\';
    out += c;
  }
  return out;
}

std::string joined(const std::vector<std::string>& lines) {
  std::string text;
  // Separators go only between lines: no leading or trailing line break, and an empty list gives
  // an empty string.
  for (const std::string& line : lines) text += (text.empty() ? "" : "\n") + line;
  return text;
}

}  // namespace

const std::vector<std::string>& console_lookalike_texts() {
  // Built once on first call; callers use positions, e.g. 0 is the duration line, 6 the rotate tag
  // and 7 the progress report.
  static const std::vector<std::string> texts = {
      "Duration: 00:00:04.00, start: 0.000000, bitrate: 1 kb/s",
      "  Duration: 00:00:04.00, start: 0.000000, bitrate: 1 kb/s",
      "Stream #0:0: Video: h264, yuv420p, 960x720, 5 fps",
      "  Stream #0:0(und): Video: h264 (High), yuv420p(progressive), 960x720 [SAR 1:1 DAR 4:3], 5 fps, 5 tbr",
      "    Side data:",
      "      displaymatrix: rotation of -90.00 degrees",
      "rotate          : 90",
      "frame=    1 fps=0.0 q=0.0 size=       1kB time=00:00:09.00 bitrate=   1.0kbits/s speed=1x",
      "time=00:00:09.00",
      "Input #0, mov,mp4,m4a,3gp,3g2,mj2, from 'x.mp4':",
      "Output #0, matroska, to 'x.mkv':",
  };
  return texts;
}

bool copy_with_console_lookalikes(const std::string& source, const std::string& output) {
  const std::vector<std::string>& texts = console_lookalike_texts();
  const std::string all = joined(texts);
  // Derived from the output path, so each output gets its own metadata file.
  const std::string metadata_file = output + ".ffmetadata";
  write_file(metadata_file, ";FFMETADATA1\n"
                            "title=" + metadata_value(all) + "\n"
                            "comment=" + metadata_value(texts[7]) + "\n"
                            "a_key_far_longer_than_sixteen=" + metadata_value(texts[0]) + "\n"
                            "[CHAPTER]\nTIMEBASE=1/1000\nSTART=0\nEND=500\n"
                            "title=" + metadata_value(all) + "\n");
  // Input 0 supplies the streams, input 1 the global metadata and chapters; -c copy keeps the
  // streams without re-encoding.
  std::vector<std::string> args = {"-i", source, "-i", metadata_file, "-map", "0", "-map_metadata", "1",
                                    "-map_chapters", "1", "-c", "copy",
                                    "-metadata:s:v", "handler_name=" + texts[6],
                                    "-metadata:s:a", "handler_name=" + texts[0]};
  // Only the extension decides; any other output gets no stream titles.
  if (output.ends_with(".mkv")) {
    for (const std::string stream : {"-metadata:s:v", "-metadata:s:a"}) {
      args.push_back(stream);
      args.push_back("title=" + all);
    }
  }
  args.push_back(output);
  const bool made = make_clip(args);
  // Removed even when make_clip failed; the result of std::remove is ignored.
  std::remove(metadata_file.c_str());
  return made;
}

}  // namespace test_env
