/*
 * Shared machinery for the region editors: a `RegionEditorState` per open window, kept in a map by
 * window id, the design layout, and conversions between source pixels and preview pixels at the
 * zoom. Work runs on task threads, chained through one-shot timers. The probe tick reads the
 * video's size and duration and sizes the preview and window, then starts the grab timer. The grab
 * writes the frame at the slider's time into a work file and shows it, then starts the place
 * timer. That runs the editor's place step. Destroying a window stops its tasks and joins them
 * before its state is dropped.
 */
#include "dialogs/region_preview.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <map>
#include <string>
#include <utility>

#include "engine/common/copy_work_files.h"
#include "engine/common/decimal_text.h"
#include "engine/common/file_helpers.h"
#include "engine/common/globals.h"
#include "engine/common/text_helpers.h"
#include "engine/converter/converter_runner.h"
#include "engine/converter/frame_size.h"
#include "engine/converter/media_probes.h"
#include "engine/converter/video_stream_line.h"
#include "engine/window/file_dialogs.h"
#include "platform/files.h"
#include "platform/gui/picture.h"
#include "platform/process.h"
#include "platform/profile.h"
#include "platform/shortpath.h"


namespace {

// A path as the probe and the grab write it (between quotes): its short form. A path
// that would still change the command's arguments (no alias could be made for it) is
// not handed over; "" then, which the caller treats as nothing to run.
std::string command_path(const std::string& path) {
  // Quoted paths go into the converter's command line, so only a short form needing no alias is
  // used.
  const std::string short_path = short_path_for_command(path);
  if (path_needs_alias(short_path)) return {};
  return short_path;
}

ControlSpec centred_field(const char* role, GuiRect geometry) {
  // Value boxes accept digits only, up to `region_value_max_digits` characters, centred.
  ControlSpec spec = control_spec(role, ControlKind::edit_box, geometry);
  spec.align = TextAlign::centre;
  spec.digits_only = true;
  spec.max_length = region_value_max_digits;
  return spec;
}

}  // namespace

// ------------------------------------------------------------------ task bookkeeping

namespace {

// The states of the open editor windows, by window id.
std::mutex states_mutex;
// Every read and write of this map in the code is made under `states_mutex`.
std::map<std::uint64_t, std::shared_ptr<RegionEditorState>>& editor_states() {
  static std::map<std::uint64_t, std::shared_ptr<RegionEditorState>> states;
  return states;
}

}  // namespace

std::shared_ptr<RegionEditorState> region_editor_state(WindowToken window) {
  std::lock_guard lock(states_mutex);
  const auto it = editor_states().find(window.id);
  // A shared pointer, so a caller keeps the state alive even if the window's entry is erased
  // meanwhile.
  return it == editor_states().end() ? nullptr : it->second;
}

RegionEditorState::RegionEditorState(const RegionEditor& editor)
    : frame_width(editor.memory->frame_width.load()), frame_height(editor.memory->frame_height.load()), editor_(editor) {}

void RegionEditorState::set_frame_size(int width, int height) {
  frame_width = width;
  frame_height = height;
  // Stored in the editor's shared memory too, so the next window of this editor starts from it.
  editor_.memory->frame_width = width;
  editor_.memory->frame_height = height;
}

void RegionEditorState::start_task(std::function<void()> task) {
  std::lock_guard lock(tasks_mutex_);
  start_task_locked(std::move(task));
}

void RegionEditorState::start_task_locked(std::function<void()> task) {
  // Precondition: `tasks_mutex_` is held. Once stopping, new tasks are dropped.
  if (stopping_) return;
  // Join the tasks that have finished, so the list holds only live ones.
  for (auto it = tasks_.begin(); it != tasks_.end();) {
    if (*it->finished) {
      it->thread.join();
      it = tasks_.erase(it);
    } else {
      ++it;
    }
  }
  // Shared between the thread and the list; set only after the task returns, so a finished task
  // can be joined without blocking.
  auto finished = std::make_shared<std::atomic<bool>>(false);
  tasks_.push_back(Task{std::thread([task = std::move(task), finished] {
                          task();
                          *finished = true;
                        }),
                        finished});
}

// The timer is started and stopped under the tasks' lock, with the accounting: between
// a start and the tick's task there is never a moment when nothing counts as due.
void RegionEditorState::start_trigger(WindowToken window, const std::string& timer) {
  std::lock_guard lock(tasks_mutex_);
  if (stopping_) return;
  // Counting the timer as due makes `idle` false until its tick has started the task.
  due_triggers_.insert(timer);
  // Fires after 1 ms; the tick handler stops it again, so it runs once.
  gui().set_timer(window, timer, 1);
}

void RegionEditorState::run_trigger(WindowToken window, const std::string& timer, std::function<void()> task) {
  std::lock_guard lock(tasks_mutex_);
  // Stopping the timer makes the trigger one-shot; the erase and the new task happen under one
  // lock.
  gui().set_timer(window, timer, 0);
  due_triggers_.erase(timer);
  start_task_locked(std::move(task));
}

void RegionEditorState::run_converter(const std::string& command, std::chrono::milliseconds time_limit,
                                      std::string* console_text) {
  if (stopping_) return;
  int process_id = 0;
  ConverterRun run;
  run.time_limit = time_limit;
  // Called with the converter's process id, so `end_tasks` can end a run that is still going.
  run.started = [&](int id) {
    std::lock_guard lock(tasks_mutex_);
    process_id = id;
    converter_ids_.push_back(id);
    // end_tasks began between the check above and the start: end this run as well.
    if (stopping_) end_converter_process(id);
  };
  ConverterRunResult result = ::run_converter(ffmpeg_exe_path.get(), command, run);
  // A timed-out run yields empty text, which the probe reads as no records.
  if (console_text) *console_text = result.timed_out ? std::string() : std::move(result.console_text);
  std::lock_guard lock(tasks_mutex_);
  // An id of 0 means the run never reported a start, so there is nothing to remove.
  if (process_id != 0) std::erase(converter_ids_, process_id);
}

void RegionEditorState::end_tasks() {
  std::vector<Task> tasks;
  {
    std::lock_guard lock(tasks_mutex_);
    // Set under the lock, so `start_task_locked` and `start_trigger` refuse anything new from here
    // on.
    stopping_ = true;
    due_triggers_.clear();
    for (const int id : converter_ids_) end_converter_process(id);
    // Joined outside the lock: a task ending in `run_converter` takes `tasks_mutex_`, and joining
    // it while holding the lock would never return.
    tasks.swap(tasks_);
  }
  for (Task& task : tasks) task.thread.join();
}

int RegionEditorState::running_tasks() const {
  std::lock_guard lock(tasks_mutex_);
  int running = 0;
  // Counts the tasks not yet finished; finished ones stay listed until the next start reaps them.
  for (const Task& task : tasks_) running += *task.finished ? 0 : 1;
  return running;
}

bool RegionEditorState::idle() const {
  std::lock_guard lock(tasks_mutex_);
  // A started but not yet ticked trigger still counts as work.
  if (!due_triggers_.empty()) return false;
  return std::all_of(tasks_.begin(), tasks_.end(), [](const Task& task) { return task.finished->load(); });
}

void RegionEditorState::set_test_pause(std::function<void(RegionTaskPoint)> pause) {
  std::lock_guard lock(tasks_mutex_);
  test_pause_ = std::move(pause);
}

void RegionEditorState::pause_at(RegionTaskPoint point) const {
  std::function<void(RegionTaskPoint)> pause;
  {
    std::lock_guard lock(tasks_mutex_);
    // Copied under the lock and called outside it, so a pause that blocks does not hold
    // `tasks_mutex_`.
    pause = test_pause_;
  }
  if (pause) pause(point);
}

// ------------------------------------------------------------------ design

std::vector<ControlSpec> region_editor_controls(const std::string& first_step, const std::string& second_step,
                                                const std::string& left_caption, bool with_size_fields,
                                                bool animation_preview) {
  // The two size fields are added only for editors that set `with_size_fields`;
  // `animation_preview` chooses an animation box over a picture box for the preview.
  std::vector<ControlSpec> controls;
  controls.push_back(control_spec("region_first_step_label", ControlKind::label, {12, 8, 400, 20}, first_step));
  controls.push_back(control_spec("region_video_label", ControlKind::label, {12, 38, 72, 22}, "视频地址："));
  ControlSpec video = control_spec(region_video_field, ControlKind::edit_box, {84, 34, 560, 24});
  video.read_only = true;
  controls.push_back(video);
  controls.push_back(control_spec(region_choose_button, ControlKind::button, {652, 32, 80, 28}, "选择"));
  controls.push_back(control_spec(region_open_folder_button, ControlKind::button, {740, 32, 100, 28}, "打开文件夹"));
  controls.push_back(control_spec("region_second_step_label", ControlKind::label, {12, 68, 400, 20}, second_step));

  controls.push_back(control_spec("region_left_label", ControlKind::label, {12, 98, 72, 22}, left_caption));
  controls.push_back(centred_field(region_left_field, {84, 94, 60, 24}));
  controls.push_back(control_spec("region_top_label", ControlKind::label, {150, 98, 42, 22}, "顶距："));
  controls.push_back(centred_field(region_top_field, {192, 94, 60, 24}));
  if (with_size_fields) {
    controls.push_back(control_spec("region_width_label", ControlKind::label, {258, 98, 42, 22}, "宽度："));
    controls.push_back(centred_field(region_width_field, {300, 94, 60, 24}));
    controls.push_back(control_spec("region_height_label", ControlKind::label, {366, 98, 42, 22}, "高度："));
    controls.push_back(centred_field(region_height_field, {408, 94, 60, 24}));
  }
  controls.push_back(control_spec("region_time_label", ControlKind::label, {476, 98, 72, 22}, "视频位置："));
  ControlSpec slider = control_spec(region_time_slider, ControlKind::slider, {548, 92, 170, 30});
  // A maximum of 0 until the probe sets the range from the video's duration.
  slider.maximum = 0;
  controls.push_back(slider);
  controls.push_back(control_spec("region_zoom_label", ControlKind::label, {724, 98, 72, 22}, "显示比例："));
  ControlSpec zoom = control_spec(region_zoom_combo, ControlKind::combo_box, {796, 94, 64, 24});
  for (const int choice : region_zoom_choices) zoom.items.push_back(std::to_string(choice) + "%");
  // The combo starts on the last entry of `region_zoom_choices`.
  zoom.selected = static_cast<int>(zoom.items.size()) - 1;
  zoom.text = zoom.items.back();
  controls.push_back(zoom);
  controls.push_back(control_spec(region_save_button, ControlKind::button, {866, 92, 76, 28}, "保存设置"));
  controls.push_back(control_spec(region_preview,
                                  animation_preview ? ControlKind::animation_box : ControlKind::picture_box,
                                  {23, 130, 904, 496}));
  return controls;
}

// ------------------------------------------------------------------ numbers and commands

int region_zoom_factor(WindowToken window) {
  std::string text = gui().text({window, region_zoom_combo});
  // "75%" becomes 75.
  std::erase(text, '%');
  return static_cast<int>(text_to_number(text));
}

FrameSize region_preview_size(FrameSize frame, int zoom) {
  // A 1920 x 1080 frame at zoom 50 gives a 960 x 540 preview, truncated.
  return {static_cast<int>(static_cast<double>(frame.width) * zoom / 100),
          static_cast<int>(static_cast<double>(frame.height) * zoom / 100)};
}

GuiPoint region_window_size(FrameSize preview, const ScreenArea& screen) {
  // Each side is the needed size capped by the screen room, but never below the design size.
  const auto side = [](int needed, int design, int room) { return std::max(design, std::min(needed, room)); };
  return {side(preview.width + region_window_margin_width, region_window_design_width,
               screen.usable.width - screen.decorations.x),
          side(preview.height + region_window_margin_height, region_window_design_height,
               screen.usable.height - screen.decorations.y)};
}

int region_fitting_zoom(FrameSize frame, int wanted, const ScreenArea& screen) {
  // The first choice is kept when no choice fits the screen.
  int zoom = region_zoom_choices[0];
  for (const int choice : region_zoom_choices) {
    // Stops at the first choice above `wanted`; of those before it, the last that fits the usable
    // area with margins and decorations wins.
    if (choice > wanted) break;
    const FrameSize preview = region_preview_size(frame, choice);
    if (preview.width + region_window_margin_width + screen.decorations.x <= screen.usable.width &&
        preview.height + region_window_margin_height + screen.decorations.y <= screen.usable.height) {
      zoom = choice;
    }
  }
  return zoom;
}

double source_to_preview_exact(const std::string& text, int zoom) {
  // "333" at zoom 50 gives 166.5, truncated to 166.
  return std::trunc(text_to_number(text) * zoom / 100);
}

int source_to_preview(const std::string& text, int zoom) {
  constexpr double limit = 1000000;
  const double preview = source_to_preview_exact(text, zoom);
  // Any NaN fails the comparison and maps to -1000000, like large negatives.
  if (!(preview > -limit)) return static_cast<int>(-limit);  // a NaN too
  return static_cast<int>(std::min(preview, limit));
}

std::string preview_to_source_text(double preview, int zoom) {
  // A zoom of 0 has no scale to divide by, so it gives "0".
  if (zoom == 0) return "0";
  return decimal_text(preview / zoom * 100);
}

FrameSize region_frame_size(const ConsoleRecords& records) {
  const FrameSize stored = parse_frame_size(records);
  // A rotation of 90 or 270 (mod 180 is 90) swaps width and height, so the frame is shown upright.
  if (read_video_stream_line(records).rotation % 180 == 90) return {stored.height, stored.width};
  return stored;
}

std::string region_probe_command(const std::string& video_short_path) { return " -i \"" + video_short_path + "\""; }

std::string region_grab_command(const std::string& time, const std::string& video_short_path,
                                const std::string& frame_short_path) {
  // "-frames:v 1": the image2 writer takes one frame into one named file; without it
  // the converter refuses the second frame and the run fails.
  return " -ss " + time + " -i \"" + video_short_path + "\" -frames:v 1 -f image2 -y \"" + frame_short_path + "\"";
}

void start_region_timer(WindowToken window, const char* timer) {
  // With a state the timer counts as due and is refused once the window is stopping.
  if (const std::shared_ptr<RegionEditorState> state = region_editor_state(window)) {
    state->start_trigger(window, timer);
  } else {
    // Without a registered state the timer is started plainly.
    gui().set_timer(window, timer, 1);
  }
}

void start_region_video_probe(WindowToken window) {
  // Marks the next probe as one for a new video, so it fits the zoom to the screen.
  if (const std::shared_ptr<RegionEditorState> state = region_editor_state(window)) state->new_video = true;
  start_region_timer(window, region_probe_timer);
}

// ------------------------------------------------------------------ tasks

std::string region_frame_file_path(const RegionEditor& editor) {
  // The frame is written inside the run folder, one file per editor.
  return own_work_path(run_folder.get() + editor.frame_file);
}

void probe_region_video(WindowToken window, RegionEditorState& state, const ScreenArea& screen, bool fit_zoom) {
  const std::string video = gui().text({window, region_video_field});
  std::string console;
  const std::string path = command_path(video);
  // An empty video or an unusable path skips the converter; the console stays empty and the frame
  // size is set from no records.
  if (!video.empty() && !path.empty()) {
    state.run_converter(region_probe_command(path), probe_time_limit(video), &console);
  }
  state.pause_at(RegionTaskPoint::probe_results);
  // The window is closing, so nothing is written into it.
  if (state.stopping()) return;

  const ConsoleRecords records = read_console(console);
  const FrameSize size = region_frame_size(records);
  state.set_frame_size(size.width, size.height);

  const int seconds = duration_text_to_seconds(duration_in_console(records));
  const ControlRef slider{window, region_time_slider};
  // The lower bound stays; the duration becomes the maximum and the slider starts halfway: 120 s
  // gives 60.
  gui().set_range(slider, gui().range(slider).x, seconds);
  gui().set_value(slider, seconds / 2);

  // The user's zoom, or for a video shown for the first time the largest up to it that
  // fits the screen. The combo shows it: a program write, which starts no probe of its
  // own; it also puts the user's choice back where a probe for a new video, running
  // at the same time, wrote over it.
  int zoom = fit_zoom ? region_fitting_zoom(size, state.chosen_zoom, screen) : state.chosen_zoom.load();
  const auto& choices = region_zoom_choices;
  const auto choice = std::find(std::begin(choices), std::end(choices), zoom);
  // A zoom missing from the choices falls back to what the combo shows.
  if (choice == std::end(choices)) {
    zoom = region_zoom_factor(window);
  } else if (region_zoom_factor(window) != zoom) {
    // The index matches the position in `region_zoom_choices`, the order the combo's items were
    // built in.
    gui().set_selected_index({window, region_zoom_combo}, static_cast<int>(choice - std::begin(choices)));
  }
  const FrameSize preview = region_preview_size(size, zoom);
  // From here the stored frame size is in preview pixels, the unit `region_within_frame` compares
  // against.
  state.set_frame_size(preview.width, preview.height);
  gui().set_size({window, region_preview}, preview.width, preview.height);
  const GuiPoint window_size = region_window_size(preview, screen);
  gui().set_window_size(window, window_size.x, window_size.y);
  // The grab follows the probe.
  state.start_trigger(window, region_grab_timer);
}

void grab_region_frame(WindowToken window, RegionEditorState& state) {
  const RegionEditor& editor = state.editor();
  const ControlRef slider{window, region_time_slider};
  // Disabled so no slider release starts another grab of this window meanwhile.
  gui().set_enabled(slider, false);
  const std::string video = gui().text({window, region_video_field});
  const std::string time = format_seconds_hms(gui().value(slider));
  const std::string frame_file = region_frame_file_path(editor);
  {
    // Another window of the editor may be grabbing into the same file: wait for it, but
    // leave as soon as this window closes, so that closing it never waits for that grab.
    // Polled rather than a timed lock, which ThreadSanitizer cannot follow.
    std::unique_lock lock(editor.memory->frame_file_mutex, std::try_to_lock);
    // Polls every 10 ms, leaving as soon as this window starts stopping.
    while (!lock.owns_lock()) {
      if (state.stopping()) return;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
      lock.try_lock();
    }
    const std::string video_path = command_path(video);
    const std::string frame_path = command_path(frame_file);
    // Checked once more after the wait, since the window may have started closing.
    if (!video.empty() && !video_path.empty() && !frame_path.empty() && !state.stopping()) {
      state.run_converter(region_grab_command(time, video_path, frame_path), probe_time_limit(video));
    }
    // A missing or empty frame file gives empty bytes, and the picture built from them is shown as
    // it is.
    const std::string bytes = read_file_bytes(frame_file).value_or(std::string());
    // The real file, never its alias: deleting an alias would remove only the link.
    delete_file(frame_file);
    if (state.stopping()) return;
    gui().set_picture({window, region_preview}, picture_from_bytes(bytes));
  }
  gui().set_enabled(slider, true);
  state.pause_at(RegionTaskPoint::grab_end);
  // The place step follows each grab.
  state.start_trigger(window, region_place_timer);
}

// ------------------------------------------------------------------ handlers

void bind_region_preview_handlers(WindowToken window, const RegionEditor& editor) {
  // Stored before any handler is bound, so ticks and other handlers find it.
  const auto made = std::make_shared<RegionEditorState>(editor);
  {
    std::lock_guard lock(states_mutex);
    editor_states()[window.id] = made;
  }
  // The tasks get the state itself: it lives until they have been joined.
  RegionEditorState* const state = made.get();
  gui().bind({window, region_probe_timer}, EventKind::timer_tick, [state](const GuiEvent& event) {
    const WindowToken w = event.target.window;
    // The screen is asked here, on the UI thread, for the task.
    const ScreenArea screen = gui_services().screen->screen_area(w);
    // Reads and clears the flag, so only the first probe after a new video fits the zoom.
    const bool fit_zoom = state->new_video.exchange(false);
    state->run_trigger(w, region_probe_timer,
                       [w, state, screen, fit_zoom] { probe_region_video(w, *state, screen, fit_zoom); });
  });
  gui().bind({window, region_grab_timer}, EventKind::timer_tick, [state](const GuiEvent& event) {
    const WindowToken w = event.target.window;
    state->run_trigger(w, region_grab_timer, [w, state] { grab_region_frame(w, *state); });
  });
  gui().bind({window, region_place_timer}, EventKind::timer_tick, [state](const GuiEvent& event) {
    const WindowToken w = event.target.window;
    state->run_trigger(w, region_place_timer, [w, state] { state->editor().place(w, *state); });
  });
  gui().bind({window, region_time_slider}, EventKind::slider_released, [state](const GuiEvent& event) {
    const WindowToken w = event.target.window;
    // A slider release grabs at once, as a plain task rather than through the grab timer.
    state->start_task([w, state] { grab_region_frame(w, *state); });
  });
  gui().bind({window, region_zoom_combo}, EventKind::selection_changed, [state](const GuiEvent& event) {
    const WindowToken w = event.target.window;
    // The user's choice holds, also over a video chosen just before it.
    state->chosen_zoom = region_zoom_factor(w);
    state->new_video = false;
    // A new probe resizes the preview and window for the new zoom, then grabs again.
    state->start_trigger(w, region_probe_timer);
  });
  gui().bind({window, region_choose_button}, EventKind::clicked, [state](const GuiEvent& event) {
    const WindowToken w = event.target.window;
    const char* section = state->editor().settings_section;
    const std::string config = config_file_path.get();
    std::string folder = read_profile_text(config, section, region_video_folder_key);
    // With no folder stored for this editor, the fallback section's key supplies one.
    if (folder.empty()) folder = read_profile_text(config, region_fallback_section, region_fallback_key);
    const std::string chosen = choose_open_file(w, region_video_dialog_title, region_video_filter, folder);
    if (chosen.empty()) return;
    gui().set_text({w, region_video_field}, chosen);
    // The chosen video's folder is stored for the next choice.
    write_profile_text(config, section, region_video_folder_key, parent_folder(chosen));
    start_region_video_probe(w);
  });
  gui().bind({window, region_open_folder_button}, EventKind::clicked, [](const GuiEvent& event) {
    const std::string video = gui().text({event.target.window, region_video_field});
    // Opens the folder holding the video, not the video itself.
    if (!video.empty()) gui_services().shell->shell_open(parent_folder(video));
  });
  gui().bind(window_ref(window), EventKind::destroyed, [](const GuiEvent& event) {
    const WindowToken w = event.target.window;
    const std::shared_ptr<RegionEditorState> gone = region_editor_state(w);
    if (!gone) return;
    // Only this window's tasks: other windows of the editor go on. The state stays
    // findable until they have been joined.
    gone->end_tasks();
    std::lock_guard lock(states_mutex);
    editor_states().erase(w.id);
  });
}
