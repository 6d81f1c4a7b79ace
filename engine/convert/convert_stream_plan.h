#pragma once
// What the convert job does with each stream of a source, decided in one place from
// the source's probe (each stream's kind, codec, cover mark and rotation) and the
// codecs the chosen container takes. The commands are built from this plan
// (engine/convert/convert_commands.h) and the output is judged against it
// (engine/convert/convert_row.h).
//
// Per stream:
// - The picture: the source's first video stream that is not a cover (an attached
//   picture). A sound file whose only picture is its cover gets that cover as an
//   ordinary picture stream, its cover mark cleared; a cover of a video is left out.
//   It is copied where the container takes its codec, otherwise re-encoded into the
//   container's ordinary codec: H.264, 8-bit 4:2:0, even sides, for mp4, mov, mkv,
//   flv and ts; MS MPEG-4 v3 for wmv. A picture turned by its rotation goes into a
//   container that cannot store a rotation (all but mp4 and mov) re-encoded, which
//   turns it upright.
// - Every sound track (flv and wmv: the first only): copied where the container takes
//   its codec, otherwise re-encoded into AAC (wmv: WMA 2, two channels at most).
// - Subtitles where the container takes them (`subtitle_codec_for`).
// - Everything else is left out: timecode and other data tracks, font attachments,
//   the cover of a video, subtitles the container cannot hold.
// - An MPEG program stream (DVD, VCD and TV captures: .mpg, .mpeg, .vob, ...) has its
//   missing time stamps generated as it is read, which every container but ts needs.
//
// What a container takes was checked on the converter: it writes the codec under the
// container's own tag (not as a private data stream, not under a borrowed tag) and
// reads it back and decodes it.

#include <optional>
#include <string>
#include <vector>

#include "engine/converter/console_streams.h"

// One stream of the source as the plan keeps it.
struct PlannedStream {
  int index = 0;       // its number among the source's streams of its kind (0:v:N, 0:a:N, 0:s:N)
  std::string codec;   // the source's codec
  bool copied = true;  // copied as it is, or re-encoded with `encoder`
  std::string encoder;  // the encoder's name when re-encoded; a subtitle's "copy" or encoder
};

struct StreamPlan {
  // The source's streams were known (its probe listed them). Without them the commands
  // stay as their shapes stand and the output is judged without expectations.
  bool known = false;
  std::optional<PlannedStream> picture;
  bool picture_is_cover = false;  // the picture is a sound file's cover: its mark is cleared
  std::vector<PlannedStream> sounds;
  int source_sounds = 0;  // how many sound tracks the source has
  std::vector<PlannedStream> subtitles;
  // The maps name every stream the output gets (the converter's own choice would take
  // one stream of each kind, or a cover, or a subtitle the plan treats otherwise).
  bool maps_needed = false;
  // The source is an MPEG program stream whose time stamps are generated as it is read.
  bool generate_time_stamps = false;
};

// The plan of a source with `streams` (as its probe listed them) and extension
// `source_extension` into an output of `format` (mp4, flv, mov, mkv, ts, wmv).
StreamPlan plan_streams(const std::vector<ConsoleStream>& streams, const std::string& format,
                        const std::string& source_extension);

// True when `format` takes a stream of `kind` ("Video", "Audio") and `codec` as it is.
bool container_takes(const std::string& format, const std::string& kind, const std::string& codec);

// True when `extension` (with its dot, any case) is one of an MPEG program stream.
bool is_program_stream_extension(const std::string& extension);

// How a subtitle stream of codec `codec` goes into an output of `format`: "copy" when
// the container takes it as it is, the encoder ("mov_text", "ass") when it takes a text
// subtitle only as its own kind of text, nothing when it is left out.
std::optional<std::string> subtitle_codec_for(const std::string& format, const std::string& codec);

// The converter options that re-encode the picture into `format`'s ordinary codec.
std::string picture_encoder_options(const std::string& format);
