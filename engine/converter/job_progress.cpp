#include "engine/converter/job_progress.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <mutex>

#include "engine/common/globals.h"
#include "engine/common/text_helpers.h"
#include "engine/converter/bounded_console.h"
#include "engine/converter/console_streams.h"
#include "platform/event_pump.h"
#include "platform/gui/gui.h"

namespace {

// The progress of the run in progress.
struct RunProgress {
  std::mutex mutex;
  bool open = false;   // begun and not yet ended
  int shown = 0;       // the highest percentage this run has shown
  bool learning = false;  // the total is read from the run's console
  ProgressTotal learned = ProgressTotal::first_input;
  std::string header;  // the run's console up to the end of its inputs' listings
};

RunProgress& run_progress() {
  static RunProgress progress;
  return progress;
}

void show_percent(int percent) {
  const WindowToken window = main_window();
  gui().set_text({window, "file_progress_label"}, std::to_string(percent) + " %");
  gui().set_value({window, "file_progress_bar"}, percent);
}

// True when a line of `chunk` shows that the converter has listed every input: the
// stream mapping, an output's heading or a progress report follows them.
bool inputs_listed(const std::string& chunk) {
  for (std::size_t start = 0; start < chunk.size();) {
    const std::size_t end = std::min(chunk.find_first_of("\r\n", start), chunk.size());
    const std::string_view line = std::string_view(chunk).substr(start, end - start);
    if (line.starts_with("Stream mapping:") || line.starts_with("Output #") || is_progress_line(line)) return true;
    start = end + 1;
  }
  return false;
}

std::string learned_total(const std::string& header, ProgressTotal learned) {
  const ConsoleRecords records = read_console(header);
  if (learned == ProgressTotal::first_input) {
    const ConsoleListing* input = records.find(ConsoleFile::input, records.first_input);
    return input ? input->duration() : std::string();
  }
  int seconds = 0;
  for (const ConsoleListing& listing : records.files) {
    if (listing.file == ConsoleFile::input) seconds += std::max(0, duration_text_to_seconds(listing.duration()));
  }
  return seconds > 0 ? format_seconds_hms(seconds) : std::string();
}

}  // namespace

int job_progress_percent(const std::string& time, const std::string& total) {
  const int a = fixed_hms_to_seconds(time);
  const int b = fixed_hms_to_seconds(total);
  if (b == 0) return 0;
  const double x = static_cast<double>(a) / b * 100 + 1e-12;
  double n = std::trunc(x);
  if (x - n >= 0.5) n += 1;
  const double r = n / 100;
  const double p = std::trunc(r * 100);
  if (p >= INT_MAX) return INT_MAX;
  if (p <= INT_MIN) return INT_MIN;
  return static_cast<int>(p);
}

void begin_file_progress(const std::string& total, ProgressTotal learned) {
  RunProgress& progress = run_progress();
  {
    std::lock_guard lock(progress.mutex);
    progress.open = true;
    progress.shown = 0;
    progress.learning = total.empty();
    progress.learned = learned;
    progress.header.clear();
    progress_total_duration.set(total);
  }
  show_percent(0);
}

void file_progress_chunk(const std::string& chunk) {
  RunProgress& progress = run_progress();
  std::lock_guard lock(progress.mutex);
  if (!progress.learning) return;
  progress.header += chunk;
  progress.header += "\r\n";
  // A run whose inputs take more than a run's console keeps of its head goes without a
  // total.
  if (inputs_listed(chunk)) {
    progress_total_duration.set(learned_total(progress.header, progress.learned));
  } else if (progress.header.size() <= BoundedConsole::default_head_limit) {
    return;
  }
  progress.learning = false;
  std::string().swap(progress.header);
}

void job_progress_callback(const std::string& status, const std::string& time) {
  const std::string status_copy = status;
  const std::string time_copy = time;
  show_job_progress(status_copy, time_copy);
}

void show_job_progress(const std::string& status, const std::string& time) {
  RunProgress& progress = run_progress();
  int percent = 0;
  {
    std::lock_guard lock(progress.mutex);
    if (!progress.open) {
      // A run nobody began: it begins with its first report.
      progress.open = true;
      progress.shown = 0;
    }
    percent = std::clamp(job_progress_percent(time, progress_total_duration.get()), progress.shown, 99);
    progress.shown = percent;
  }
  show_percent(percent);
  last_job_status.set(status);
  if (is_ui_thread()) process_pending_events();
}

void end_file_progress() {
  RunProgress& progress = run_progress();
  {
    std::lock_guard lock(progress.mutex);
    progress.open = false;
    progress.shown = 100;
    progress.learning = false;
    std::string().swap(progress.header);
  }
  show_percent(100);
}

ConverterRunResult run_with_file_progress(const std::string& program_path, const std::string& command_line,
                                          const std::string& total, ConverterRun run, ProgressTotal learned) {
  begin_file_progress(total, learned);
  run.progress = job_progress_callback;
  run.chunk_seen = file_progress_chunk;
  ConverterRunResult result = run_converter(program_path, command_line, run);
  if (result.process_id != 0) end_file_progress();
  return result;
}
