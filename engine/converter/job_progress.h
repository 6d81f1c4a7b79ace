#pragma once
// The per-file half of the progress strip above the pages of `MainWindow`: it follows
// the converter run in progress, the position the converter reports ("time=") against
// the duration of the file the run reads.
//
// A job step that runs the converter with progress:
//   begin_file_progress(total);               // "0 %", and the total of this run
//   run_console_capture(..., job_progress_callback, ..., file_progress_chunk);
//   end_file_progress();                      // "100 %": the run has ended
// (`run_with_file_progress` does the three). Within a run the bar and the label never
// go back and stay below 100 until the run has ended; they read "100 %" when it has,
// whether it succeeded or not: the job tells success in the row's status. A total
// that is not known before the run ("") is read from the run's own listing of its
// inputs once the converter has listed them: the first input's duration, or with
// `ProgressTotal::all_inputs` the sum of every input's (two parts joined by a
// transition). Without a total the strip stays at "0 %" until the run ends.
//
// The callback also keeps `last_job_status`, the status word of the run's last chunk.
// The strip's controls are written through the control model (thread-safe; dropped
// while no main window exists). One job runs at a time, so one run's progress is
// shown at a time.

#include <string>

#include "engine/converter/converter_runner.h"
#include "engine/window/main_window_token.h"

// The percentage of `time` in `total` (both HH:MM:SS as `fixed_hms_to_seconds` reads
// them) as the strip shows it: x = a / b * 100 + 1e-12 in double precision; n = the
// integer part of x, plus 1 when its fraction is at least 0.5; p = the integer part of
// n / 100 * 100 (truncated, so n = 29 gives 28). 0 when the total reads 0 seconds.
int job_progress_percent(const std::string& time, const std::string& total);

// What a total learned from the run adds up.
enum class ProgressTotal { first_input, all_inputs };

// Before a run: the strip reads "0 %" and the run's percentages count against `total`
// (a duration text "HH:MM:SS", kept in `progress_total_duration`); "" reads the total
// from the run's listing of its inputs (`file_progress_chunk`).
void begin_file_progress(const std::string& total, ProgressTotal learned = ProgressTotal::first_input);

// The runner's progress callback: the percentage of the time text in the total, never
// below what this run showed before and at most 99; `last_job_status` := the status
// word. On the UI thread the pending events are processed after it.
void job_progress_callback(const std::string& status, const std::string& time);

// The runner's `chunk_seen` for a run whose total is read from its own console.
void file_progress_chunk(const std::string& chunk);

// After a run: "100 %".
void end_file_progress();

// Runs `command_line` on `program_path` with the per-file progress: begin with `total`,
// the callback and the chunk watch, end (unless no program could start: a missing
// converter leaves the strip at what its one report showed). `run` gives the other
// options (its progress and chunk_seen are replaced).
ConverterRunResult run_with_file_progress(const std::string& program_path, const std::string& command_line,
                                          const std::string& total, ConverterRun run = {},
                                          ProgressTotal learned = ProgressTotal::first_input);

// Updates `file_progress_label`, `file_progress_bar` and `last_job_status` by the
// callback's rule.
void show_job_progress(const std::string& status, const std::string& time);
