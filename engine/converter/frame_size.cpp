#include "engine/converter/frame_size.h"

FrameSize parse_frame_size(const std::string& console_text, ConsoleFile file, int index) {
  const ConsoleRecords records = read_console(console_text);
  const ConsoleListing* listing = records.find(file, index);
  const ConsoleStream* video = listing ? main_video_stream(listing->streams) : nullptr;
  if (!video) return {};
  return {video->width, video->height};
}
