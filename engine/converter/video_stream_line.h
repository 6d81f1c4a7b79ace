#pragma once
// What the converter's console text says of the video stream of its first input: its
// codec, pixel format, stored size, pixel shape, frame rate and rotation, e.g.
//   Stream #0:0[0x1](und): Video: h264 (High) (avc1 / 0x31637661), yuv420p(progressive),
//     1280x720 [SAR 1:1 DAR 16:9], 2000 kb/s, 30 fps, 30 tbr, 15360 tbn (default)
//     ...
//       displaymatrix: rotation of -90.00 degrees
// (a VP9 line writes its pixel shape as ", SAR 1:1 DAR 321:241" instead), as the one
// console reader (console_streams.h) takes it from the input's own listing: the first
// video stream that is no attached picture (else the first), its rotation from its
// side data only. What follows "Output #" describes what a run wrote, not its source.
//
// The edit job uses it to tell whether a source's picture can be copied into the first
// work file as it stands, the shape of its pixels, and the frame rate of a work file.

#include <string>

#include "engine/converter/console_streams.h"

struct VideoStreamLine {
  bool found = false;        // a video stream is listed
  std::string codec;         // "h264", "vp9", "theora"
  std::string pixel_format;  // "yuv420p", "yuvj420p", "yuv420p10le", "yuv444p"; "" when not given
  int width = 0;             // the stored size, before any rotation
  int height = 0;
  SampleAspect sample_aspect;
  std::string frame_rate;    // the number before " fps" ("25", "29.97"); "" when not given
  int rotation = 0;          // the display rotation in degrees, 0 to 359 (0: upright)
};

// The video stream of the first input the console text lists.
VideoStreamLine read_video_stream_line(const std::string& console_text);
// The same of a console text already read.
VideoStreamLine read_video_stream_line(const ConsoleRecords& records);

// The same of a stream the reader took from a listing.
VideoStreamLine video_stream_line_of(const ConsoleStream& stream);
