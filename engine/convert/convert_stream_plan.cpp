/*
 * Decides, for one probed source and one output container, which streams are copied as they are,
 * which are re-encoded and which are left out. A function-static table lists the codecs each
 * container takes; `container_takes` and `plan_streams` look formats up in it after folding their
 * case, while codec names are compared exactly as the probe spells them. `plan_streams` walks the
 * probe's streams once, numbering each kind on its own. It then falls back to a cover when there
 * is no picture, settles re-encoding for codec or rotation, and records whether explicit maps are
 * needed.
 */
#include "engine/convert/convert_stream_plan.h"

#include <algorithm>

#include "engine/common/text_helpers.h"

namespace {

// The codecs a container takes as they are, as the converter names them.
struct ContainerCodecs {
  // A lower-case name; `codecs_of` compares the folded format with it, so an entry spelled
  // otherwise would never match.
  std::string format;
  std::vector<std::string> video;
  std::vector<std::string> audio;
};

// Built on the first call only. `with_pcm` appends the shared PCM list to a copy of the list it
// gets, so mov's sound list holds its 6 codecs plus the 7 PCM ones.
const std::vector<ContainerCodecs>& container_codecs() {
  // PCM as QuickTime and Matroska store it.
  static const std::vector<std::string> pcm = {"pcm_s16le", "pcm_s16be", "pcm_s24le", "pcm_s24be",
                                               "pcm_s32le", "pcm_s32be", "pcm_f32le"};
  const auto with_pcm = [](std::vector<std::string> codecs) {
    codecs.insert(codecs.end(), pcm.begin(), pcm.end());
    return codecs;
  };
  static const std::vector<ContainerCodecs> table = {
      {"mp4",
       {"h264", "hevc", "mpeg4", "mpeg2video", "mpeg1video", "mjpeg", "vp9", "av1"},
       {"aac", "mp3", "mp2", "ac3", "eac3", "opus", "alac"}},
      {"mov",
       {"h264", "hevc", "mpeg4", "mpeg2video", "mpeg1video", "mjpeg", "png", "prores", "dvvideo"},
       with_pcm({"aac", "mp3", "mp2", "ac3", "alac", "pcm_u8"})},
      {"mkv",
       {"h264", "hevc", "mpeg4", "mpeg2video", "mpeg1video", "mjpeg", "png", "vp8", "vp9", "av1", "theora", "prores",
        "ffv1", "dvvideo", "msmpeg4v3", "wmv1", "wmv2", "wmv3", "vc1"},
       with_pcm({"aac", "mp3", "mp2", "ac3", "eac3", "dts", "truehd", "opus", "vorbis", "flac", "alac"})},
      // FLV's sound header cannot tell an MP3's rate of 48 kHz, which the probe does not
      // report: only AAC goes in as it is.
      {"flv", {"h264", "flv1"}, {"aac"}},
      {"ts", {"h264", "hevc", "mpeg2video", "mpeg1video", "mpeg4"}, {"aac", "mp3", "mp2", "ac3", "eac3", "dts"}},
      {"wmv",
       {"msmpeg4v3", "msmpeg4v2", "msmpeg4v1", "wmv1", "wmv2", "wmv3", "vc1", "h264", "mpeg4"},
       {"wmav1", "wmav2", "wmapro", "mp3"}},
  };
  return table;
}

// Null for any format not in the table; `plan_streams` then returns a plan with `known` false, and
// `container_takes` answers false.
const ContainerCodecs* codecs_of(const std::string& folded_format) {
  for (const ContainerCodecs& container : container_codecs()) {
    if (folded_format == container.format) return &container;
  }
  return nullptr;
}

bool listed(const std::vector<std::string>& codecs, const std::string& codec) {
  return std::ranges::find(codecs, codec) != codecs.end();
}

// Containers that hold only one sound track.
bool holds_one_sound(const std::string& folded_format) { return is_one_of(folded_format, {"flv", "wmv"}); }

// Containers that store a picture's rotation (the copy plays turned the right way).
bool stores_rotation(const std::string& folded_format) { return is_one_of(folded_format, {"mp4", "mov"}); }

// WMV gets WMA 2; every other container gets AAC.
std::string sound_encoder(const std::string& folded_format) { return folded_format == "wmv" ? "wmav2" : "aac"; }

std::string picture_encoder(const std::string& folded_format) {
  return folded_format == "wmv" ? "msmpeg4" : "libx264";
}

}  // namespace

// Only the kinds "Video" and "Audio" can be taken; a subtitle, data stream or unknown format gives
// false.
bool container_takes(const std::string& format, const std::string& kind, const std::string& codec) {
  const ContainerCodecs* container = codecs_of(fold_ascii_case(format));
  if (!container) return false;
  if (kind == "Video") return listed(container->video, codec);
  if (kind == "Audio") return listed(container->audio, codec);
  return false;
}

bool is_program_stream_extension(const std::string& extension) {
  return is_one_of(fold_ascii_case(extension), {".mpg", ".mpeg", ".vob", ".m2p", ".mod", ".tod", ".vro", ".dat"});
}

// Example: subrip into mp4 gives "mov_text", into mkv "copy", into ts nothing; dvd_subtitle is
// copied into mp4 but left out of mov.
std::optional<std::string> subtitle_codec_for(const std::string& format, const std::string& codec) {
  const std::string f = fold_ascii_case(format);
  const bool text = is_one_of(codec, {"subrip", "ass", "ssa", "webvtt", "mov_text", "text"});
  if (f == "mkv") {
    if (is_one_of(codec, {"subrip", "ass", "ssa", "webvtt", "dvd_subtitle", "hdmv_pgs_subtitle", "dvb_subtitle"})) {
      return "copy";
    }
    if (text) return "ass";
  } else if (f == "mp4" || f == "mov") {
    if (codec == "mov_text" || (f == "mp4" && codec == "dvd_subtitle")) return "copy";
    if (text) return "mov_text";
  } else if (f == "ts") {
    if (is_one_of(codec, {"dvb_subtitle", "dvb_teletext"})) return "copy";
  }
  return std::nullopt;
}

// For "WMV" this gives " -vcodec msmpeg4 -q:v 3" plus the scale filter, otherwise libx264 with
// yuv420p; the filter turns a 1921x1081 picture into 1920x1080.
std::string picture_encoder_options(const std::string& format) {
  const std::string f = fold_ascii_case(format);
  // Even sides: the 4:2:0 encoders refuse an odd width or height.
  const std::string even_sides = " -vf scale=trunc(iw/2)*2:trunc(ih/2)*2";
  // The MS MPEG-4 encoder's own rate (200 kbit/s) blurs anything larger than a
  // thumbnail; a fixed quantizer keeps the picture.
  if (f == "wmv") return " -vcodec " + picture_encoder(f) + " -q:v 3" + even_sides;
  return " -vcodec " + picture_encoder(f) + " -pix_fmt yuv420p" + even_sides;
}

StreamPlan plan_streams(const std::vector<ConsoleStream>& streams, const std::string& format,
                        const std::string& source_extension) {
  StreamPlan plan;
  const std::string f = fold_ascii_case(format);
  if (streams.empty() || !codecs_of(f)) return plan;
  plan.known = true;
  plan.generate_time_stamps = is_program_stream_extension(source_extension);

  // Each counter numbers every stream of its kind, kept or not, so an index always matches the
  // converter's 0:v:N, 0:a:N or 0:s:N.
  int video_count = 0, audio_count = 0, subtitle_count = 0;
  std::optional<PlannedStream> cover;
  int cover_rotation = 0, picture_rotation = 0;
  for (const ConsoleStream& stream : streams) {
    if (stream.kind == "Video") {
      // The first non-cover video becomes the picture and the first cover is kept aside; any later
      // video stream only advances the count.
      const PlannedStream planned{video_count++, stream.codec, true, ""};
      if (!stream.attached_picture && !plan.picture) {
        plan.picture = planned;
        picture_rotation = stream.rotation;
      } else if (stream.attached_picture && !cover) {
        cover = planned;
        cover_rotation = stream.rotation;
      }
    } else if (stream.kind == "Audio") {
      const int index = audio_count++;
      // The index is taken before the skip, so in flv or wmv the second track still counts toward
      // `source_sounds` and `maps_needed`.
      if (holds_one_sound(f) && !plan.sounds.empty()) continue;
      PlannedStream sound{index, stream.codec, true, ""};
      if (!container_takes(f, "Audio", stream.codec)) {
        sound.copied = false;
        sound.encoder = sound_encoder(f);
      }
      plan.sounds.push_back(sound);
    } else if (stream.kind == "Subtitle") {
      // Counted even when the container leaves it out, so any subtitle in the source makes maps
      // needed.
      const int index = subtitle_count++;
      if (const auto codec = subtitle_codec_for(f, stream.codec)) {
        plan.subtitles.push_back(PlannedStream{index, stream.codec, *codec == "copy", *codec});
      }
    }
  }
  // A sound file's cover is its only picture.
  if (!plan.picture && cover) {
    plan.picture = cover;
    plan.picture_is_cover = true;
    picture_rotation = cover_rotation;
  }
  if (plan.picture) {
    // The rotation is checked modulo 360: 90 or -90 into mkv re-encodes the picture, while 0 or
    // 360 does not, and mp4 or mov never re-encode for rotation.
    const bool turned = picture_rotation % 360 != 0 && !stores_rotation(f);
    if (turned || !container_takes(f, "Video", plan.picture->codec)) {
      plan.picture->copied = false;
      plan.picture->encoder = picture_encoder(f);
    }
  }
  plan.source_sounds = audio_count;
  // For example, a picture plus a cover counts two video streams, so maps are needed even though
  // the cover is left out.
  plan.maps_needed = video_count > 1 || audio_count > 1 || subtitle_count > 0;
  return plan;
}
