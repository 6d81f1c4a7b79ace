/*
 * Runs the batch merge job. The start/stop handler runs on the UI thread: it shows the progress
 * strip and starts a worker, or sets the shared `stop_requested` flag. The worker locks the page's
 * controls, reads the format and both lists into a `MergeJobState`, and makes the pairs in
 * `run_pairs`. For each pair it prepares the pair folder, makes the second part, settles the
 * previous pair's read-back verdict, and then hands both parts to `make_merge_pair_output`. At the
 * end the worker removes the first-parts folder, shows any end text, and re-enables the controls,
 * with the button last.
 */
#include "engine/merge/merge_job.h"

#include <array>
#include <charconv>
#include <string>
#include <utility>
#include <vector>

#include "engine/common/globals.h"
#include "engine/converter/worker_threads.h"
#include "engine/merge/merge_pair.h"
#include "engine/merge/merge_parts.h"
#include "engine/merge/merge_work_folders.h"
#include "engine/window/job_output_folder.h"
#include "engine/window/program_pictures.h"
#include "platform/gui/gui.h"

namespace {

// The controls the job disables while it runs.
constexpr std::array<const char*, 12> job_locked_controls = {
    "merge_all_source1_check",  "merge_all_source2_check",       "merge_add_videos1_button",
    "merge_add_folder1_button", "merge_delete_selected1_button", "merge_clear1_button",
    "merge_add_videos2_button", "merge_add_folder2_button",      "merge_delete_selected2_button",
    "merge_clear2_button",      "convert_page_button",           "edit_page_button"};

// The format radios in the order they are read; none checked keeps the last job's.
constexpr std::array<std::pair<const char*, const char*>, 6> format_radios = {{
    {"merge_format_mp4_radio", "mp4"},
    {"merge_format_flv_radio", "flv"},
    {"merge_format_mov_radio", "mov"},
    {"merge_format_mkv_radio", "mkv"},
    {"merge_format_ts_radio", "ts"},
    {"merge_format_wmv_radio", "wmv"},
}};

// The four controls of the progress strip. A job start shows them, and the worker's end hides
// them.
constexpr std::array<const char*, 4> progress_strip = {"overall_progress_bar", "overall_progress_label",
                                                      "file_progress_bar", "file_progress_label"};

// The whole number at the start of a text (a fraction dropped); 0 when there is none.
int leading_count(const std::string& text) {
  int value = 0;
  // `from_chars` stops at the first non-digit, so "12 / x" gives 12 and "2.5" gives 2. A text
  // starting with a blank, a number that overflows, or a value of 0 or less gives 0.
  const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
  return result.ec == std::errc() && value > 0 ? value : 0;
}

// True when the user asked to stop or when the worker threads are shutting down.
bool stop_seen() { return stop_requested || worker_shutdown_requested(); }

std::vector<RowId> row_ids(const ControlRef& list) {
  std::vector<RowId> ids;
  for (const ListRow& row : gui().list_rows(list)) ids.push_back(row.id);
  return ids;
}

std::vector<std::string> sources_of(const ControlRef& list) {
  std::vector<std::string> sources;
  for (const ListRow& row : gui().list_rows(list)) {
    // The second cell holds the source path. A row with fewer cells adds no source, so
    // `listed_sources` can be shorter than the rows.
    if (row.cells.size() > 1) sources.push_back(row.cells[1]);
  }
  return sources;
}

// Outer and inner count: 1 for a list joined whole (none without rows), else its rows.
int part_count(bool whole_list, std::size_t rows) {
  // A whole list of 5 rows gives 1 part, and one of 0 rows gives none, so no pair runs.
  if (whole_list) return rows > 0 ? 1 : 0;
  return static_cast<int>(rows);
}

// Makes every pair; the number of pairs that left no output. `folder_unusable` tells
// that the job ended at a pair folder it could not use.
int run_pairs(MergeJobState& state, int outer, int inner, bool& folder_unusable) {
  GuiModel& model = gui();
  const WindowToken window = state.window;
  const std::string run = run_folder.get();
  int pair = 0;
  int failed = 0;
  // The previous pair's read-back runs while this pair's parts are made; its result is
  // shown before this pair's own display begins.
  MergePairVerdict previous;
  // Calling `show` twice counts a failure only once: `failed_` is exchanged for false, and `get`
  // leaves the future invalid, so a later call returns `none`.
  const auto settle_previous = [&] {
    if (previous.show() == MergePairVerdict::Result::failed) ++failed;
  };
  // The loops are inside an immediately called lambda, so a `return` leaves both loops but still
  // reaches the final `settle_previous`.
  [&] {
    for (int i = 1; i <= outer; ++i) {
      // The first part is made once per outer pass and reused by every inner pair.
      const MergePart first = make_first_merge_part(state, i, model.checked({window, "merge_all_source1_check"}));
      for (int j = 1; j <= inner; ++j) {
        // The folder is prepared for each pair because `make_merge_pair_output` removes it
        // afterwards.
        const bool folder_ready = prepare_merge_work_folder(state.pair_folder, run, state.listed_sources);
        // A first part that could not be made fails every pair of it: nothing is
        // re-encoded for a join that cannot happen.
        MergePart second;
        if (folder_ready && !first.file.empty()) {
          second = make_second_merge_part(state, j, model.checked({window, "merge_all_source2_check"}), first);
        }
        // Settled after the second part is made, so the previous read-back overlaps that
        // re-encode. Settled before `++pair`, so its result is shown before this pair's display
        // resets.
        settle_previous();
        ++pair;
        model.set_value({window, "overall_progress_bar"}, pair);
        model.set_text({window, "overall_progress_label"},
                       std::to_string(pair) + " / " + model.text({window, "merge_output_count_label"}));
        model.set_value({window, "file_progress_bar"}, 0);
        model.set_text({window, "file_progress_label"}, "0 %");
        if (!folder_ready) {
          model.set_text({window, "file_progress_label"}, merge_status_work_folder_unusable);
          folder_unusable = true;
          return;
        }
        // The move assignment shows the old verdict first; it was already settled above, so that
        // call returns `none`.
        previous = make_merge_pair_output(state, first, second, i, j);
        if (stop_seen()) return;
      }
      if (stop_seen()) return;
    }
  }();
  // Waits for the last pair's read-back and counts it.
  settle_previous();
  return failed;
}

}  // namespace

// For example, 3 gives "3 个合并失败".
std::string merge_failed_pairs_text(int failed) { return std::to_string(failed) + " 个合并失败"; }

void on_merge_start_stop_clicked(const GuiEvent& event) {
  GuiModel& model = gui();
  const WindowToken window = event.target.window;
  const ControlRef button{window, "merge_start_button"};
  const std::string caption = model.text(button);
  // A button reading "正在停止" matches neither caption, so the click does nothing.
  if (caption == merge_start_caption) {
    // When the output folder cannot be made, nothing changes and no job starts.
    if (!make_job_output_folder(window, model.text({window, "merge_output_folder_field"}))) return;
    // Cleared before the worker starts, so a stop left from the last job cannot end this one.
    stop_requested = false;
    model.set_text(button, merge_stop_caption);
    model.set_picture(button, load_program_picture(stop_picture_path));
    model.set_text({window, "file_progress_label"}, "0 %");
    model.set_value({window, "file_progress_bar"}, 0);
    const std::string count = model.text({window, "merge_output_count_label"});
    model.set_text({window, "overall_progress_label"}, "1 / " + count);
    // A count label of "4" gives the range 0 to 4; a label without a leading number gives 0.
    model.set_range({window, "overall_progress_bar"}, 0, leading_count(count));
    model.set_value({window, "overall_progress_bar"}, 0);
    for (const char* role : progress_strip) model.set_visible({window, role}, true);
    // The third callable sets the same flag that the stop click sets.
    const bool started = start_worker_thread(
        WorkerKind::merge, [window] { batch_merge_videos_thread_entry(window); }, [] { stop_requested = true; });
    // Puts the strip and the button back as they were before the click.
    if (!started) {  // shutdown has begun
      for (const char* role : progress_strip) model.set_visible({window, role}, false);
      model.set_picture(button, load_program_picture(merge_idle_picture_path));
      model.set_text(button, merge_start_caption);
    }
  } else if (caption == merge_stop_caption) {
    // Stays disabled until the worker's end enables it again.
    model.set_text(button, merge_stopping_caption);
    model.set_enabled(button, false);
    stop_requested = true;
  }
}

void batch_merge_videos_thread_entry(WindowToken window) { batch_merge_videos(window); }

void batch_merge_videos(WindowToken window) {
  GuiModel& model = gui();
  // Locked before the lists are read, so their rows cannot change while the job runs.
  for (const char* role : job_locked_controls) model.set_enabled({window, role}, false);
  // The first checked radio wins; with none checked, `output_format` keeps its earlier value.
  for (const auto& [role, format] : format_radios) {
    if (model.checked({window, role})) {
      output_format.set(format);
      break;
    }
  }

  MergeJobState state;
  state.window = window;
  const ControlRef list1{window, "merge_list1"};
  const ControlRef list2{window, "merge_list2"};
  state.rows1 = row_ids(list1);
  state.rows2 = row_ids(list2);
  state.listed_sources = sources_of(list1);
  // Sources of list 2 follow those of list 1. Output names and work folders are checked against
  // all of them.
  for (std::string& source : sources_of(list2)) state.listed_sources.push_back(std::move(source));
  // For example, list 1 with 3 rows unchecked and list 2 checked with 2 rows gives outer 3 and
  // inner 1, so three pairs.
  const int outer = part_count(model.checked({window, "merge_all_source1_check"}), state.rows1.size());
  const int inner = part_count(model.checked({window, "merge_all_source2_check"}), state.rows2.size());

  const std::string run = run_folder.get();
  state.first_folder = merge_work_folder(run, merge_first_parts_folder_name);
  state.pair_folder = merge_work_folder(run, merge_pair_folder_name);
  // What the per-file label keeps showing after the job; "" hides it with the strip.
  std::string end_text;
  // When either count is 0, no folder is touched and the strip is simply hidden.
  if (outer > 0 && inner > 0) {
    if (prepare_merge_work_folder(state.first_folder, run, state.listed_sources)) {
      bool folder_unusable = false;
      const int failed = run_pairs(state, outer, inner, folder_unusable);
      if (folder_unusable) {
        end_text = merge_status_work_folder_unusable;
      } else if (failed > 0) {
        end_text = merge_failed_pairs_text(failed);
      }
    } else {
      model.set_value({window, "file_progress_bar"}, 0);
      end_text = merge_status_work_folder_unusable;
    }
    // Removed whether the pairs ran or the folder could not be used.
    remove_merge_work_folder(state.first_folder, run, state.listed_sources);
  }

  // The whole strip is hidden first, then only the label is shown again, with the end text.
  for (const char* role : progress_strip) model.set_visible({window, role}, false);
  if (!end_text.empty()) {
    const ControlRef label{window, "file_progress_label"};
    model.set_text(label, end_text);
    model.set_visible(label, true);
  }
  for (const char* role : job_locked_controls) model.set_enabled({window, role}, true);
  // The button last: once it reads "开始合并" again, the job has written everything.
  const ControlRef button{window, "merge_start_button"};
  // The button is restored last, so its idle caption means the job has written everything.
  model.set_picture(button, load_program_picture(merge_idle_picture_path));
  model.set_enabled(button, true);
  model.set_text(button, merge_start_caption);
}
