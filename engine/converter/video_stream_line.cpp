/*
 * Builds a VideoStreamLine from the console reader's records: it finds the first input's listing,
 * picks its main video stream, and copies that stream's fields with the rotation normalized.
 */
#include "engine/converter/video_stream_line.h"

VideoStreamLine video_stream_line_of(const ConsoleStream& stream) {
  VideoStreamLine line;
  line.found = true;
  line.codec = stream.codec;
  line.pixel_format = stream.pixel_format;
  line.width = stream.width;
  line.height = stream.height;
  line.sample_aspect = stream.sample_aspect;
  line.frame_rate = stream.frame_rate;
  // Folds any rotation, negative ones too, into 0 to 359, e.g. -90 gives -90 % 360 = -90, then
  // +360 = 270, then % 360 = 270.
  line.rotation = ((stream.rotation % 360) + 360) % 360;
  return line;
}

VideoStreamLine read_video_stream_line(const std::string& console_text) {
  return read_video_stream_line(read_console(console_text));
}

VideoStreamLine read_video_stream_line(const ConsoleRecords& records) {
  const ConsoleListing* input = records.find(ConsoleFile::input, records.first_input);
  const ConsoleStream* video = input ? main_video_stream(input->streams) : nullptr;
  return video ? video_stream_line_of(*video) : VideoStreamLine{};
}
