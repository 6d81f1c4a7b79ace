/*
 * Builds converter command lines piece by piece and runs them. A path that is empty or cannot sit
 * between quotes marks the whole command unusable, and run_edit_command then returns -1 without
 * running it.
 */
#include "engine/edit/edit_job_command.h"

#include "engine/common/globals.h"
#include "engine/converter/job_progress.h"
#include "engine/converter/media_probes.h"

EditCommand& EditCommand::text(const std::string& piece) {
  line_ += piece;
  return *this;
}

EditCommand& EditCommand::path(const std::string& path) {
  const std::string written = short_path_for_command(path);
  // The text is still appended so the chain can continue; only the flag keeps the command from
  // running.
  if (path.empty() || !fits_between_quotes(written)) usable_ = false;
  line_ += "\"" + written + "\"";
  return *this;
}

int run_edit_command(const EditCommand& command, const EditRunOptions& options) {
  if (!command.usable()) return -1;
  const std::string line = (options.global_options ? ffmpeg_global_options.get() : std::string()) + command.line();
  const ConverterRunResult run = options.file_progress ? run_with_file_progress(ffmpeg_exe_path.get(), line, "")
                                                      : run_converter(ffmpeg_exe_path.get(), line);
  if (options.collect_console) ffmpeg_output.set(run.console_text);
  if (options.console_text) *options.console_text = run.console_text;
  return run.exit_status;
}
