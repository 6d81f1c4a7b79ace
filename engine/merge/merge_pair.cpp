#include "engine/merge/merge_pair.h"

#include <cmath>
#include <utility>
#include <vector>

#include "engine/common/file_helpers.h"
#include "engine/common/globals.h"
#include "engine/common/transition_table.h"
#include "engine/converter/console_streams.h"
#include "engine/converter/converter_runner.h"
#include "engine/converter/job_progress.h"
#include "engine/converter/media_probes.h"
#include "engine/merge/merge_commands.h"
#include "engine/merge/merge_work_folders.h"
#include "platform/files.h"
#include "platform/gui/gui.h"

namespace {

class PairDisplay {
 public:
  explicit PairDisplay(WindowToken window) : window_(window) {}
  void show(int percent, const std::string& label) const {
    gui().set_value({window_, "file_progress_bar"}, percent);
    gui().set_text({window_, "file_progress_label"}, label);
  }
  void fail(const std::string& status) const {
    last_job_status.set(status);
    show(0, status);
  }

 private:
  WindowToken window_;
};

// Runs `command` and tells whether it exited 0 and left `output` with content.
bool run_step(const std::string& command, const std::string& output) {
  return run_merge_command(command) == 0 && file_has_content(output);
}

// True when the converter reads `path` back whole (see `merge_output_reads_back_whole`):
// an exit 0 and a file that is not empty do not yet make it a whole video.
bool reads_back_whole(const std::string& path, const MergeOutputExpectation& expected) {
  const std::string command = merge_read_back_command(ffmpeg_global_options.get(), path);
  if (command.empty()) return false;
  int exit_status = -1;
  std::string console;
  run_console_capture(ffmpeg_exe_path.get(), command, nullptr, nullptr, &console, &exit_status);
  return exit_status == 0 && merge_output_reads_back_whole(console, expected);
}

// Removes what a failed step left at `output`, which was free before the step: never a
// file that was there before, nor one that appeared meanwhile (the converter, told not
// to overwrite, then says it already exists).
void remove_unfinished_output(const std::string& output, const std::string& console) {
  if (console.find("' already exists. Exiting.") == std::string::npos) delete_file(output);
}

// When a part's frames begin, as "xfade" sees them: the converter reads the part's
// picture packets (no decoding). Not found when the part cannot be read.
MergePictureTimes part_picture(const std::string& part) {
  const std::string command = merge_picture_times_command(ffmpeg_global_options.get(), part);
  if (run_merge_command(command, true) != 0) return {};
  return parse_picture_times(ffmpeg_output.get());
}

// True when the picture of the transition's file, as the console text of the converter
// reading it lists its track (Matroska's own length), lasts `seconds` less the
// tolerance, or either is unknown. "xfade" that never reaches the second part writes
// the first part alone and exits 0, and an mp4 output lists no track lengths for its
// read-back to find that out.
bool picture_lasts(const std::string& console_text, double seconds) {
  const double picture = parse_file_lengths(read_console(console_text)).picture;
  return seconds < 0 || picture < 0 || picture >= seconds - merge_length_tolerance;
}

bool is_listed_source(const std::string& path, const MergeJobState& state) {
  for (const std::string& source : state.listed_sources) {
    if (is_same_file(path, source)) return true;
  }
  return false;
}

// The final stream copy into the output folder, with the percentage of the joined
// file's duration, which the copy lists as its input; "100 %" is left to the check of
// the written file. A copy that fails leaves nothing at `output`.
bool copy_into_output(const std::string& joined, const std::string& output) {
  const std::string command = merge_final_copy_command(ffmpeg_global_options.get(), joined, output);
  if (command.empty()) return false;
  begin_file_progress("");
  ConverterRun run;
  run.progress = job_progress_callback;
  run.chunk_seen = file_progress_chunk;
  const ConverterRunResult result = run_converter(ffmpeg_exe_path.get(), command, run);
  ffmpeg_output.set(result.console_text);
  if (result.exit_status == 0 && file_has_content(output) && !console_reports_write_error(result.console_text)) {
    return true;
  }
  remove_unfinished_output(output, result.console_text);
  return false;
}

// The cover output of an mp4 with a transition.
bool make_cover_output(const PairDisplay& display, const std::string& base, const std::string& video,
                       const std::string& sound, const std::string& output) {
  display.show(10, "10%");
  if (!run_step(merge_mux_command(ffmpeg_global_options.get(), video, sound, base + ".mp4"), base + ".mp4")) return false;
  display.show(20, "20%");
  if (!run_step(merge_cover_frame_command(base + ".mp4", base + ".jpg"), base + ".jpg")) return false;
  display.show(30, "30%");
  if (!run_step(merge_attach_cover_command(base + ".mp4", base + ".jpg", base + "1.mp4"), base + "1.mp4")) {
    return false;
  }
  display.show(50, "50%");
  // Never onto a file that appeared at the output's name meanwhile; a copy that fails
  // half-way removes what it wrote.
  return copy_file(base + "1.mp4", output, true) && file_has_content(output);
}

// Everything of the pair but the removal of its folder and the read-back of its
// output; true when the output was written, with `output`, the label that tells
// success and what the read-back must find then set. The display has the pair's
// result when it returns false.
bool make_output(MergeJobState& state, const MergePart& first, const MergePart& second, int i, int j,
                 const PairDisplay& display, std::string& written, std::string& success_label,
                 MergeOutputExpectation& expected) {
  GuiModel& model = gui();
  const WindowToken window = state.window;
  const std::string format = output_format.get();
  const std::string folder = model.text({window, "merge_output_folder_field"});
  if (folder.empty()) {
    display.fail(merge_status_unusable_path);
    return false;
  }
  const std::string named = merge_output_path(folder, i, j, state.title, format);
  if (is_listed_source(named, state)) {
    display.fail(merge_status_output_is_source);
    return false;
  }
  if (first.file.empty() || second.file.empty()) {
    display.fail(merge_status_failed);
    return false;
  }
  // A file already at the name keeps it; the output takes the next free number.
  const std::string output = state.output_names.claim(named, [](const std::string& path) { return path_exists(path); });
  expected.sound = first.had_sound || second.had_sound;
  expected.seconds = first.seconds < 0 || second.seconds < 0 ? -1 : first.seconds + second.seconds;

  const std::string& t2 = state.pair_folder;
  const std::string base = t2 + merge_pair_work_name(second.work_name, t2);
  const std::string joined = base + ".mkv";
  const std::string list = t2 + "list.txt";
  const std::string list_text = merge_concat_list_text({first.file, second.file}, false);
  const std::string global = ffmpeg_global_options.get();
  if (list_text.empty() || !replace_file_contents(list, list_text) ||
      !run_step(merge_concat_command(global, list, joined), joined)) {
    display.fail(merge_status_failed);
    return false;
  }
  if (model.checked({window, "merge_transition_check"})) {
    const std::string transition = transition_for_combo_index(model.selected_index({window, "merge_transition_combo"}));
    const std::string sound = t2 + "brel.mp3";
    const std::string faded = t2 + "k5pw.mkv";
    const std::string silent = t2 + "velmon.mkv";
    if (state.first_part_picture_of != first.file) {
      state.first_part_picture = part_picture(first.file);
      state.first_part_picture_of = first.file;
    }
    // Both parts at the first part's frame rate when the rates may differ.
    const bool same_rates = first.uniform_rate && second.uniform_rate && first.frame_rate == second.frame_rate;
    const std::string rate = same_rates ? "" : first.frame_rate;
    const int offset = merge_transition_offset(state.first_part_picture, rate);
    const MergePictureTimes second_picture = part_picture(second.file);
    const std::string filter = merge_transition_filter(transition, offset, rate);
    // The picture lasts from the first part's first frame to the transition's start,
    // then the whole second part from its first frame (its length counts from 0).
    if (expected.seconds >= 0) expected.seconds = offset + second.seconds - second_picture.first;
    const bool made =
        run_step(merge_transition_sound_command(global, first.file, state.first_part_picture.first, second.file,
                                                second_picture.first, offset, sound),
                 sound) &&
        run_merge_command_with_progress(merge_transition_command(global, first.file, second.file, filter, faded),
                                        false, ProgressTotal::all_inputs) == 0 &&
        file_has_content(faded) && run_merge_command(merge_silent_video_command(global, faded, silent), true) == 0 &&
        file_has_content(silent) && picture_lasts(ffmpeg_output.get(), expected.seconds);
    if (!made) {
      display.fail(merge_status_failed);
      return false;
    }
    if (format == "mp4") {
      if (!make_cover_output(display, base, silent, sound, output)) {
        display.fail(merge_status_failed);
        return false;
      }
      written = output;
      success_label = "100%";
      return true;
    }
    if (!run_step(merge_mux_command(global, silent, sound, joined), joined)) {
      display.fail(merge_status_failed);
      return false;
    }
  }

  if (!copy_into_output(joined, output)) {
    display.fail(merge_status_failed);
    return false;
  }
  written = output;
  success_label = "100 %";
  return true;
}

}  // namespace

std::string merge_pair_work_name(const std::string& stem, const std::string& pair_folder) {
  std::string name = stem;
  while (name.empty() || name == "k5pw" || name == "velmon" || path_exists(pair_folder + name + ".mkv")) name += "_";
  return name;
}

bool merge_output_reads_back_whole(const std::string& console_text, const MergeOutputExpectation& expected) {
  const ConsoleRecords records = read_console(console_text);
  const ConsoleListing* input = records.find(ConsoleFile::input, 0);
  if (!input || !has_picture_stream(input->streams) ||
      (expected.sound && count_streams(input->streams, "Audio") == 0)) {
    return false;
  }
  const MergeFileLengths lengths = parse_file_lengths(records);
  if (lengths.whole < 0) return false;
  // Every packet was read: up to the end the listing gives, or the expected one.
  const ConsoleFinalReport& read = records.final_report;
  if (!read.found || read.seconds < 0 || read.seconds < lengths.whole - merge_length_tolerance) return false;
  if (expected.seconds < 0) return true;
  const double shortest = expected.seconds - merge_length_tolerance;
  return std::abs(lengths.whole - expected.seconds) <= merge_length_tolerance && read.seconds >= shortest &&
         (lengths.picture < 0 || lengths.picture >= shortest) && (lengths.sound < 0 || lengths.sound >= shortest);
}

MergePairVerdict::MergePairVerdict(WindowToken window, const std::string& output, std::string success_label,
                                   const MergeOutputExpectation& expected)
    : window_(window),
      output_(output),
      written_(file_stamp(output)),
      success_label_(std::move(success_label)),
      whole_(std::async(std::launch::async, [output, expected] { return reads_back_whole(output, expected); })) {}

MergePairVerdict& MergePairVerdict::operator=(MergePairVerdict&& other) {
  if (this != &other) {
    show();
    window_ = other.window_;
    output_ = std::move(other.output_);
    written_ = std::move(other.written_);
    success_label_ = std::move(other.success_label_);
    whole_ = std::move(other.whole_);
    failed_ = std::exchange(other.failed_, false);
  }
  return *this;
}

MergePairVerdict::~MergePairVerdict() { show(); }

MergePairVerdict MergePairVerdict::failure() {
  MergePairVerdict verdict;
  verdict.failed_ = true;
  return verdict;
}

MergePairVerdict::Result MergePairVerdict::show() {
  if (std::exchange(failed_, false)) return Result::failed;
  if (!whole_.valid()) return Result::none;
  const PairDisplay display(window_);
  if (whole_.get()) {
    display.show(100, success_label_);
    return Result::written;
  }
  // The pair wrote it: removed unless something changed it since.
  if (written_ && file_stamp(output_) == written_) delete_file(output_);
  display.fail(merge_status_failed);
  return Result::failed;
}

MergePairVerdict make_merge_pair_output(MergeJobState& state, const MergePart& first, const MergePart& second,
                                        int i, int j) {
  std::string output, success_label;
  MergeOutputExpectation expected;
  const bool written =
      make_output(state, first, second, i, j, PairDisplay(state.window), output, success_label, expected);
  remove_merge_work_folder(state.pair_folder, run_folder.get(), state.listed_sources);
  if (!written) return MergePairVerdict::failure();
  return MergePairVerdict(state.window, output, success_label, expected);
}
