/*
 * Builds the command lines of the converter probes and reads their console texts back into
 * durations, stream lists and stream facts. Each path is first rewritten by
 * short_path_for_command, and one that still needs an alias afterwards is never written into a
 * command. Every probe runs through run_probe or run_converter with a time limit taken from the
 * shared ProbeTimeLimits, which a mutex guards so the limits can be replaced while probes read
 * them. Each console text is parsed by read_console, and the listing of an input supplies the
 * duration, whether it has sound, the frame size and the frame rate.
 */
#include "engine/converter/media_probes.h"

#include <mutex>
#include <string_view>

#include "engine/common/globals.h"
#include "engine/common/text_helpers.h"
#include "engine/converter/converter_runner.h"
#include "engine/converter/video_stream_line.h"
#include "platform/shortpath.h"

std::string short_path_for_command(const std::string& path) {
  if (!path_needs_alias(path)) return path;
  const std::size_t slash = path.rfind('/');
  const std::string file_name = slash == std::string::npos ? path : path.substr(slash + 1);
  // The file name is checked on its own first, so a folder with an odd character costs only a
  // folder alias and the name stays as it is: "/a b/c.mp4" becomes the alias of "/a b" followed by
  // "/c.mp4".
  if (slash == std::string::npos || path_needs_alias(file_name)) {
    const std::string alias = make_path_alias(path);
    return alias.empty() ? path : alias;
  }
  // A slash at position 0 makes the folder the root "/" rather than an empty text.
  const std::string folder = slash == 0 ? std::string("/") : path.substr(0, slash);
  const std::string alias = make_path_alias(folder);
  return alias.empty() ? path : alias + "/" + file_name;
}

bool fits_between_quotes(const std::string& text) {
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || byte < 0x20 || byte == 0x7F) return false;
  }
  // A trailing backslash would escape the closing quote; the empty text passes.
  return text.empty() || text.back() != '\\';
}

namespace {

std::mutex limits_mutex;
ProbeTimeLimits limits;

bool is_address(const std::string& path) { return path.find("://") != std::string::npos; }

std::string duration_of(const ConsoleListing* listing) { return listing ? listing->duration() : std::string(); }

}  // namespace

ProbeTimeLimits probe_time_limits() {
  std::lock_guard lock(limits_mutex);
  return limits;
}

void set_probe_time_limits(const ProbeTimeLimits& new_limits) {
  std::lock_guard lock(limits_mutex);
  limits = new_limits;
}

std::chrono::milliseconds probe_time_limit(const std::string& path) {
  const ProbeTimeLimits now = probe_time_limits();
  return is_address(path) ? now.address : now.file;
}

std::string run_probe(const std::string& command_line, std::chrono::milliseconds time_limit) {
  ConverterRun options;
  options.time_limit = time_limit;
  ConverterRunResult run = run_converter(ffmpeg_exe_path.get(), command_line, options);
  // A probe ended by its limit gives "" even when it printed part of a listing, so callers count
  // it as failed.
  return run.timed_out ? std::string() : std::move(run.console_text);
}

std::string probe_duration(const std::string& path) { return probe_duration_with_console(path, nullptr); }

std::string probe_duration_with_console(const std::string& path, std::string* console_text) {
  std::string console;
  const std::string short_path = short_path_for_command(path);
  // No alias could be made, so the converter is not run and the duration read from the empty
  // console is "".
  if (!path_needs_alias(short_path)) {
    console = run_probe(ffmpeg_global_options.get() + " -i " + short_path, probe_time_limit(path));
  }
  const std::string duration = duration_in_console(console);
  if (console_text) *console_text = std::move(console);
  return duration;
}

std::vector<FileProbe> probe_files(const std::vector<std::string>& paths) {
  std::vector<FileProbe> probes(paths.size());
  const std::string global_options = ffmpeg_global_options.get();
  const ProbeTimeLimits time_limits = probe_time_limits();
  for (std::size_t next = 0; next < paths.size();) {
    std::string command;
    std::vector<std::size_t> in_run;  // which paths the command names, in order
    // The limit starts one step below the base, so the first path's addition brings it to exactly
    // `file`; three local files give 30 - 3 + 3 × 3 = 36 s, and each address adds 90 s more.
    auto time_limit = time_limits.file - time_limits.each_further_file;
    for (std::size_t i = next; i < paths.size(); ++i) {
      const std::string short_path = short_path_for_command(paths[i]);
      // A skipped path keeps its empty probe and adds nothing to the limit.
      if (path_needs_alias(short_path)) continue;
      command += global_options + " -i " + short_path;
      in_run.push_back(i);
      time_limit += time_limits.each_further_file;
      if (is_address(paths[i])) time_limit += time_limits.address - time_limits.file;
    }
    // Every remaining path needs an alias, so no run is left to make.
    if (in_run.empty()) break;
    ConverterRun options;
    options.time_limit = time_limit;
    const ConverterRunResult run = run_converter(ffmpeg_exe_path.get(), command, options);
    const ConsoleRecords records = read_console(run.console_text);
    std::size_t listed = 0;
    for (; listed < in_run.size(); ++listed) {
      // A run numbers its inputs from 0 in the order of in_run, so `listed` maps back to a path
      // through in_run.
      const ConsoleListing* listing = records.find(ConsoleFile::input, static_cast<int>(listed));
      if (!listing) break;
      probes[in_run[listed]] = {duration_of(listing), listing->streams};
    }
    // Every named input was listed, so all paths are done.
    if (listed == in_run.size()) break;
    // The converter stopped at input `listed`; that path keeps its empty probe. With four paths
    // where path 1 is unreadable, the first run lists path 0 and the next run names paths 2 and 3.
    next = in_run[listed] + 1;
  }
  return probes;
}

std::string duration_in_console(const std::string& console_text) {
  return duration_in_console(read_console(console_text));
}

std::string duration_in_console(const ConsoleRecords& records) {
  return duration_of(records.find(ConsoleFile::input, records.first_input));
}

bool console_lists_audio_stream(const std::string& console_text) {
  const ConsoleRecords records = read_console(console_text);
  const ConsoleListing* input = records.find(ConsoleFile::input, records.first_input);
  return input && count_streams(input->streams, "Audio") > 0;
}

StreamFacts probe_stream_facts(const std::string& path) {
  const std::string short_path = short_path_for_command(path);
  if (path.empty() || path_needs_alias(short_path)) return {};
  // Unlike the duration probe, the path is written between quotes here.
  const std::string console =
      run_probe(ffmpeg_global_options.get() + " -i \"" + short_path + "\"", probe_time_limit(path));
  const ConsoleRecords records = read_console(console);
  const ConsoleListing* input = records.find(ConsoleFile::input, 0);
  if (!input) return {};
  StreamFacts facts;
  facts.has_audio = count_streams(input->streams, "Audio") > 0;
  // The frame size and frame rate are set only when the listing has a video stream; otherwise they
  // stay 0 x 0 and "".
  if (const ConsoleStream* video = main_video_stream(input->streams)) {
    facts.frame = {video->width, video->height};
    facts.frame_rate = video->frame_rate;
  }
  return facts;
}
