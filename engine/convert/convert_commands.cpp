/*
 * Turns one row of the convert list into a plan: the rewritten source, its extension and stream
 * flag, the output and temporary paths, the command shape, the streams the output must hold, and
 * the converter command lines. `plan_convert_row` drives the whole path in a fixed order, because
 * each step reads what an earlier one wrote into the plan. `set_expected_streams` fills
 * `plan.streams` before `build_commands` reads it. Every path goes through `quoted_command_path`
 * with one shared `safe` flag. `convert_read_back_command` builds a separate check of a written
 * output from the streams the conversion listed.
 */
#include "engine/convert/convert_commands.h"

#include "engine/common/file_helpers.h"
#include "engine/common/text_helpers.h"
#include "engine/converter/media_probes.h"

namespace {

// DQ(SP(path)), or "" with `safe` cleared when the result would not stay one argument.
std::string quoted_command_path(const std::string& path, bool& safe) {
  // `safe` is only ever cleared, never set back, so one path that does not fit also marks every
  // other path quoted with the same flag.
  const std::string short_path = short_path_for_command(path);
  if (!fits_between_quotes(short_path)) safe = false;
  return "\"" + short_path + "\"";
}

// A sound's codec option: "copy" or its encoder.
std::string sound_codec(const PlannedStream& sound) { return sound.copied ? std::string("copy") : sound.encoder; }

// WMA 2 holds two channels at most: a sound re-encoded into it is mixed down to two.
bool needs_two_channels(const PlannedStream& sound) { return !sound.copied && sound.encoder == "wmav2"; }

// The options that give the output the planned streams: the maps (when the converter's
// own choice would differ), the subtitles' codecs, the picture's and the sounds'.
std::string planned_stream_options(const StreamPlan& streams, const std::string& format) {
  std::string options;
  if (streams.maps_needed) {
    if (streams.picture) options += " -map 0:v:" + std::to_string(streams.picture->index);
    // When every source sound is planned, "-map 0:a" takes them all in their order; otherwise each
    // is mapped by its source index. For example, 3 source sounds with 0 and 2 planned give " -map
    // 0:a:0 -map 0:a:2".
    if (!streams.sounds.empty() && streams.sounds.size() == static_cast<std::size_t>(streams.source_sounds)) {
      options += " -map 0:a";
    } else {
      for (const PlannedStream& sound : streams.sounds) options += " -map 0:a:" + std::to_string(sound.index);
    }
    for (std::size_t j = 0; j < streams.subtitles.size(); ++j) {
      // The codec option uses J, the subtitle's position among the output's subtitles, not its
      // source index: source subtitle 2 planned first gets " -map 0:s:2 -c:s:0 C".
      options += " -map 0:s:" + std::to_string(streams.subtitles[j].index) + " -c:s:" + std::to_string(j) + " " +
                 streams.subtitles[j].encoder;
    }
  }
  if (streams.picture) {
    options += streams.picture->copied ? " -vcodec copy" : picture_encoder_options(format);
    if (streams.picture_is_cover) options += " -disposition:v:0 0";
  }
  // One option for all sounds where they go alike, else one a sound.
  bool alike = true;
  // With no sounds the loop never reads sounds[0], and the empty check below sends the row to the
  // per-sound branch, which then adds nothing.
  for (const PlannedStream& sound : streams.sounds) alike = alike && sound_codec(sound) == sound_codec(streams.sounds[0]);
  if (!streams.sounds.empty() && alike) {
    // Two copied sounds give " -acodec copy"; a copied sound beside one going to aac gives "
    // -c:a:0 copy -c:a:1 aac".
    options += " -acodec " + sound_codec(streams.sounds[0]) + (needs_two_channels(streams.sounds[0]) ? " -ac 2" : "");
  } else {
    for (std::size_t k = 0; k < streams.sounds.size(); ++k) {
      const std::string output_index = std::to_string(k);
      options += " -c:a:" + output_index + " " + sound_codec(streams.sounds[k]);
      if (needs_two_channels(streams.sounds[k])) options += " -ac:a:" + output_index + " 2";
    }
  }
  return options;
}

// The AAC filter of CopyFixAdts for the planned sounds: for all when every one is AAC,
// else for each AAC one (the filter refuses any other codec); "" without AAC.
std::string adts_filter_options(const StreamPlan& streams) {
  std::vector<std::size_t> aac;
  for (std::size_t k = 0; k < streams.sounds.size(); ++k) {
    const PlannedStream& sound = streams.sounds[k];
    // A copied sound keeps the source codec, so its codec is what counts; a re-encoded sound is
    // judged by its encoder.
    if ((sound.copied ? sound.codec : sound.encoder) == "aac") aac.push_back(k);
  }
  // Sounds aac, aac give " -bsf:a aac_adtstoasc"; aac, mp3 give " -bsf:a:0 aac_adtstoasc"; mp3
  // alone gives "".
  if (!aac.empty() && aac.size() == streams.sounds.size()) return " -bsf:a aac_adtstoasc";
  std::string options;
  for (const std::size_t k : aac) options += " -bsf:a:" + std::to_string(k) + " aac_adtstoasc";
  return options;
}

std::vector<std::string> build_commands(const ConvertRowPlan& plan, const std::string& format,
                                        const std::string& global_options) {
  // The folded format is used only for comparisons; the format as given goes to the muxer name and
  // the picture encoder options.
  const std::string folded_format = fold_ascii_case(format);
  const StreamPlan& streams = plan.streams;
  bool safe = true;
  const std::string source = quoted_command_path(plan.source, safe);
  const std::string input =
      global_options + (streams.generate_time_stamps ? " -fflags +genpts" : "") + " -i " + source;
  const std::string output = quoted_command_path(plan.output_path, safe);
  std::vector<std::string> commands;
  switch (plan.shape) {
    case ConvertCommand::M3u8ToMp3: {
      const std::string temporary = quoted_command_path(plan.temporary_path, safe);
      // The second line reads the first one's temporary mp4, so the order of the two lines is the
      // order in which they must run.
      commands.push_back(global_options + " -i " + source + " -acodec copy -absf aac_adtstoasc -y " + temporary);
      commands.push_back(global_options + " -i " + temporary + " -f mp3 -y " + output);
      break;
    }
    case ConvertCommand::M3u8Copy:
      commands.push_back(global_options + " -i " + source + " -acodec copy" +
                         (folded_format == "ts" ? "" : " -absf aac_adtstoasc") + " -y " + output);
      break;
    case ConvertCommand::StreamCopy:
      // While the streams are not known, the copy of the picture stands in for the planned
      // options.
      commands.push_back(input + (streams.known ? planned_stream_options(streams, format) : " -vcodec copy") + " -y " +
                         output);
      break;
    case ConvertCommand::ForceFormat:
      commands.push_back(input + (streams.known ? planned_stream_options(streams, format) : "") + " -f " +
                         converter_muxer_name(format) + " " + output);
      break;
    case ConvertCommand::CopyFixAdts:
      if (streams.known) {
        commands.push_back(input + planned_stream_options(streams, format) + " -y" + adts_filter_options(streams) +
                           " " + output);
      } else {
        // Sounds re-encoded to vorbis, mp3 or wmav2 would not pass the AAC filter.
        commands.push_back(input + " -vcodec copy -y" +
                           (is_one_of(folded_format, {"mkv", "flv", "wmv"}) ? "" : " -bsf:a aac_adtstoasc") + " " +
                           output);
      }
      break;
  }
  // The command lines are all built before this check, so a single unfit path, even the temporary
  // one, empties all of them together.
  if (!safe) commands.clear();
  return commands;
}

// The stream plan of the row, and what its output must hold: the planned picture and
// sounds; for the shapes that leave the choice to the converter (a stream address, an
// mp3 target), the one picture and the one sound track it takes.
void set_expected_streams(ConvertRowPlan& plan, const std::string& format,
                          const std::vector<ConsoleStream>& source_streams) {
  const bool mp3 = fold_ascii_case(format) == "mp3";
  // Mp3 targets and the m3u8 shapes never call `plan_streams`, so `plan.streams` keeps what the
  // plan already held.
  const bool planned = !mp3 && (plan.shape == ConvertCommand::StreamCopy || plan.shape == ConvertCommand::ForceFormat ||
                                plan.shape == ConvertCommand::CopyFixAdts);
  if (planned) plan.streams = plan_streams(source_streams, format, plan.extension);
  if (plan.streams.known) {
    plan.expects_picture = plan.streams.picture.has_value();
    plan.expected_sounds = static_cast<int>(plan.streams.sounds.size());
    return;
  }
  plan.expects_picture = !mp3 && has_picture_stream(source_streams);
  // The converter's own choice takes one sound track, so at most one is expected, however many the
  // source has.
  plan.expected_sounds = count_streams(source_streams, "Audio") > 0 ? 1 : 0;
}

}  // namespace

std::string rewrite_course_stream_address(const std::string& address) {
  const std::string marker = std::string(".") + course_site_domain + "/";
  // The marker is compared with ASCII case folded, but ".m3u8" must appear in lower case.
  if (fold_ascii_case(address).find(fold_ascii_case(marker)) == std::string::npos ||
      address.find(".m3u8") == std::string::npos) {
    return address;
  }
  std::string result = address;
  const std::size_t slashes = result.find("//");
  if (slashes != std::string::npos) {
    const std::size_t dot = result.find('.', slashes + 2);
    if (dot != std::string::npos) {
      const std::string label = result.substr(slashes + 2, dot - slashes - 2);
      result =
          replace_ignoring_ascii_case(result, "//" + label + ".", std::string("//") + course_stream_host_label + ".");
    }
  }
  const std::size_t query = result.find('?');
  if (query != std::string::npos) result.erase(query);
  return result;
}

std::string convert_source_extension(const std::string& source) {
  // The search is case-sensitive, so ".M3U8" falls through to `file_extension`.
  return source.find(".m3u8") != std::string::npos ? std::string(".m3u8") : file_extension(source);
}

bool convert_source_is_stream(const std::string& source) {
  return fold_ascii_case(convert_source_extension(source)) == ".m3u8" || source.find("://") != std::string::npos;
}

ConvertCommand choose_convert_command(const std::string& format, const std::string& extension) {
  const std::string f = fold_ascii_case(format);
  const std::string e = fold_ascii_case(extension);
  // The checks run in this order, so an m3u8 source wanted as "ts" is M3u8Copy, and an ".mp3"
  // source wanted as "ts" is StreamCopy.
  if (e == ".m3u8" && f == "mp3") return ConvertCommand::M3u8ToMp3;
  if (e == ".m3u8") return ConvertCommand::M3u8Copy;
  if (f == "ts" || e == ".ts") return ConvertCommand::StreamCopy;
  if (f == "mp3" || e == ".mp3" || e == ".wmv") return ConvertCommand::ForceFormat;
  return ConvertCommand::CopyFixAdts;
}

const char* convert_command_name(ConvertCommand shape) {
  switch (shape) {
    case ConvertCommand::M3u8ToMp3:
      return "M3u8ToMp3";
    case ConvertCommand::M3u8Copy:
      return "M3u8Copy";
    case ConvertCommand::StreamCopy:
      return "StreamCopy";
    case ConvertCommand::ForceFormat:
      return "ForceFormat";
    case ConvertCommand::CopyFixAdts:
      return "CopyFixAdts";
  }
  // This is reached only for a value outside the five enumerators.
  return "";
}

std::string converter_muxer_name(const std::string& format) {
  const std::string f = fold_ascii_case(format);
  if (f == "mkv") return "matroska";
  if (f == "wmv") return "asf";
  if (f == "ts") return "mpegts";
  // Any other format comes back case-folded, for example "MP4" becomes "mp4".
  return f;
}

std::string convert_read_back_command(const ConvertRowPlan& plan, const std::vector<ConsoleStream>& output_streams) {
  std::string reads;
  int pictures = 0, sounds = 0;
  for (const ConsoleStream& stream : output_streams) {
    // Pictures and sounds are counted separately, so the streams Video, Audio, Audio map to 0:v:0,
    // 0:a:0 and 0:a:1, each into its own null output "-".
    if (stream.kind == "Video") reads += " -map 0:v:" + std::to_string(pictures++) + " -frames:v 1 -f null -";
    if (stream.kind == "Audio") reads += " -map 0:a:" + std::to_string(sounds++) + " -frames:a 1 -f null -";
  }
  bool safe = true;
  const std::string output = quoted_command_path(plan.output_path, safe);
  // An output that lists no picture or sound gives no command, even when its path fits.
  if (reads.empty() || !safe) return "";
  return " -v error -abort_on empty_output_stream -threads 1 -filter_threads 1 -probesize 32 -i " + output + reads;
}

std::string convert_temporary_path(const std::string& output_path, const std::string& format) {
  // This assumes `output_path` ends in "." + format: "/out/a.mp3" with "mp3" gives
  // "/out/atmp.mp4".
  return output_path.substr(0, output_path.size() - format.size() - 1) + "tmp.mp4";
}

ConvertRowPlan plan_convert_row(const std::string& listed_source, const ConvertRowOptions& options,
                                const std::vector<ConsoleStream>& source_streams, const std::string& output_path) {
  ConvertRowPlan plan;
  plan.source = rewrite_course_stream_address(listed_source);
  plan.stem = file_name_from_path(plan.source);
  plan.extension = convert_source_extension(plan.source);
  plan.is_stream = convert_source_is_stream(plan.source);
  if (options.save_beside_source && !plan.is_stream) {
    // Only a local file has a folder to save beside; a stream address falls to the output folder
    // even when saving beside the source is chosen.
    plan.output_base = parent_folder(plan.source) + plan.stem + "_new";
  } else {
    plan.output_base = options.output_folder + "/" + plan.stem;
  }
  plan.output_path = plan.output_base + "." + options.format;
  const std::string extension = "." + options.format;
  // A given name is used only when it is longer than "." + format and ends with it. For example,
  // "/out/a(2).mp4" sets O to "/out/a(2)"; any other text is ignored.
  if (output_path.size() > extension.size() && output_path.ends_with(extension)) {
    plan.output_path = output_path;
    plan.output_base = output_path.substr(0, output_path.size() - extension.size());
  }
  plan.shape = choose_convert_command(options.format, plan.extension);
  if (plan.shape == ConvertCommand::M3u8ToMp3) {
    // The temporary path is derived after the override, so it follows a numbered output name.
    plan.temporary_path = convert_temporary_path(plan.output_path, options.format);
  }
  // This must come before `build_commands`, which reads the stream plan it fills.
  set_expected_streams(plan, options.format, source_streams);
  // An empty folder text would put the output at the root of the file system.
  const bool into_folder = !options.save_beside_source || plan.is_stream;
  // With no folder text, `commands` stays empty unless the output is saved beside a local source,
  // which needs no folder.
  if (!into_folder || !options.output_folder.empty()) {
    plan.commands = build_commands(plan, options.format, options.global_options);

  }
  return plan;
}
