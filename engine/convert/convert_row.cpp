#include "engine/convert/convert_row.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <optional>
#include <string_view>

#include "engine/common/file_helpers.h"
#include "engine/common/globals.h"
#include "engine/converter/console_streams.h"
#include "platform/files.h"

bool convert_row_would_overwrite_source(const ConvertRowPlan& plan, const std::vector<std::string>& listed_sources) {
  for (const std::string* written : {&plan.output_path, &plan.temporary_path}) {
    // Nothing there yet (the usual case): no existing source can be it, and the sources
    // need not be looked at one by one.
    if (written->empty() || !file_stamp(*written)) continue;
    if (is_same_file(*written, plan.source)) return true;
    for (const std::string& source : listed_sources) {
      if (is_same_file(*written, source)) return true;
    }
  }
  return false;
}

ConvertRowRun run_convert_row(const ConvertRowPlan& plan, const std::vector<std::string>& listed_sources,
                              const ProgressReport& progress) {
  ConvertRowRun run;
  if (plan.commands.empty()) return run;
  // The row writes only where nothing is: a file that is there is no file of this row's,
  // whether it is a listed source or any other.
  if (path_exists(plan.output_path) || (!plan.temporary_path.empty() && path_exists(plan.temporary_path))) return run;
  const std::string program = ffmpeg_exe_path.get();
  run.exit_status = 0;
  for (const std::string& command : plan.commands) {
    int exit_status = -1;
    run.console_text.clear();
    run_console_capture(program, command, progress, nullptr, &run.console_text, &exit_status);
    if (run.exit_status == 0 && exit_status != 0) run.exit_status = exit_status;
  }
  if (!plan.temporary_path.empty()) delete_file(plan.temporary_path);
  run.output_written = convert_row_output_written(plan, run.exit_status, run.console_text);
  if (!run.output_written && !convert_row_would_overwrite_source(plan, listed_sources)) delete_file(plan.output_path);
  return run;
}

bool convert_row_output_written(const ConvertRowPlan& plan, int exit_status, const std::string& console_text) {
  if (exit_status != 0) return false;
  const auto length = file_length(plan.output_path);
  if (!length || *length == 0 || !is_regular_file(plan.output_path)) return false;
  if (is_same_file(plan.output_path, plan.source)) return false;
  const ConsoleRecords console = read_console(console_text);
  const ConsoleListing* output = console.find(ConsoleFile::output, 0);
  if (!output || output->streams.empty() || console_warns_private_data(console_text)) return false;
  const std::vector<ConsoleStream>& streams = output->streams;
  bool picture = false;
  for (const ConsoleStream& stream : streams) {
    picture = picture || (stream.kind == "Video" && !stream.attached_picture && !stream.codec.empty() &&
                          stream.codec != "none");
  }
  if (plan.expects_picture && !picture) return false;
  if (count_streams(streams, "Audio") < plan.expected_sounds) return false;
  const ConsoleFinalReport& report = console.final_report;
  if (!report.found || report.size_kib < 0 || report.seconds <= 0) return false;
  // The converter reports whole KiB, rounded.
  if (std::abs(static_cast<double>(*length) / 1024.0 - report.size_kib) > 1.0) return false;
  const std::string read_back = convert_read_back_command(plan, streams);
  if (read_back.empty()) return false;
  int read_back_status = -1;
  run_console_capture(ffmpeg_exe_path.get(), read_back, nullptr, nullptr, nullptr, &read_back_status);
  return read_back_status == 0;
}

bool console_warns_private_data(const std::string& console_text) {
  // The warning is the converter's own line: "[mpegts @ 0x...] Stream 0, codec vp9, is
  // muxed as a private data stream and may not be recognized upon reading.", on a line
  // of its own or after a progress report that ended in a carriage return ("frame=
  // ... speed=N/A    [mpegts @ ..."). A file's metadata is printed indented and never
  // begins a line with "[" or a progress report.
  constexpr std::string_view warning = "is muxed as a private data stream";
  for (std::size_t start = 0; start < console_text.size();) {
    const std::size_t end = std::min(console_text.find_first_of("\r\n", start), console_text.size());
    std::string_view line = std::string_view(console_text).substr(start, end - start);
    start = end + 1;
    if (is_progress_line(line)) {
      const std::size_t bracket = line.find('[');
      if (bracket == std::string_view::npos) continue;
      line.remove_prefix(bracket);
    }
    if (line.starts_with("[") && line.find(warning) != std::string_view::npos) return true;
  }
  return false;
}

bool convert_row_succeeded(const ConvertRowPlan& plan, const ConvertRowRun& run) {
  return !plan.is_stream && run.output_written;
}
