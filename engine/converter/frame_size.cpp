/*
 * Looks up the named file's listing and returns its main video stream's stored size, else 0 x 0.
 */
#include "engine/converter/frame_size.h"

FrameSize parse_frame_size(const ConsoleRecords& records, ConsoleFile file, int index) {
  const ConsoleListing* listing = records.find(file, index);
  const ConsoleStream* video = listing ? main_video_stream(listing->streams) : nullptr;
  if (!video) return {};
  return {video->width, video->height};
}
