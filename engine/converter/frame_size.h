#pragma once
// The frame size of a video as the converter lists it: the edit job reads it after its
// first transcode, the merge job after each part's re-encode, and the region editors
// after their probes. Each caller names the file it means (a source is the input a
// probe lists, a written part the output a re-encode lists), and the size is the one
// on that file's video stream line, whatever the pixel format:
//   Stream #0:0: Video: h264 (High), yuv420p(tv, bt709), 1920x1080 [SAR 1:1 DAR 16:9], 25 fps
// It is the size as stored; a caller that shows the picture turns it by the stream's
// rotation itself.

#include <string>

#include "engine/converter/console_streams.h"

struct FrameSize {
  int width = 0;
  int height = 0;
  friend bool operator==(const FrameSize&, const FrameSize&) = default;
};

// The stored size of the video stream (the first that is no attached picture, else the
// first) of input or output number `index` as the console text read into `records`
// lists it; 0 x 0 when it lists no such file or no video stream, or gives the stream no
// size.
FrameSize parse_frame_size(const ConsoleRecords& records, ConsoleFile file = ConsoleFile::input, int index = 0);
