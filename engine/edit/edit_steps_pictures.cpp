/*
 * Four edit steps share one pattern: each returns at once when its box is unchecked, sets its
 * "before" status, and checks its typed fields through number_fields. It then builds a converter
 * command from the current work file into the next one and hands the exit status to
 * keep_step_output, which decides whether that output counts. A field that is not a number ends
 * the step quietly after its status. The watermark step picks an animated or a still command by
 * the picture's extension, and falls back to the still form when the animated run's final report
 * shows no video written.
 */
#include "engine/edit/edit_steps_pictures.h"

#include <initializer_list>
#include <optional>

#include "engine/common/file_helpers.h"
#include "engine/common/globals.h"
#include "engine/common/text_helpers.h"
#include "engine/converter/console_streams.h"
#include "engine/converter/media_probes.h"
#include "engine/edit/edit_field_values.h"
#include "engine/edit/edit_step_common.h"
#include "engine/edit/edit_step_geometry.h"
#include "engine/edit/edit_utilities.h"

namespace {

// How long a failure status is held, in milliseconds, before the step returns.
constexpr int failure_pause_ms = 500;

// The texts of `roles` when every one is a decimal number (a minus sign allowed).
std::optional<std::vector<std::string>> number_fields(const EditPage& page, std::initializer_list<const char*> roles) {
  // Texts are kept in the order of `roles`, so callers index them by that order; the first text
  // that is not a number drops all of them.
  std::vector<std::string> texts;
  for (const char* role : roles) {
    texts.push_back(page.text(role));
    if (!is_decimal_text(texts.back(), true)) return std::nullopt;
  }
  return texts;
}

// The work file is the first input, so a plain overlay takes it as the main picture and lays the
// second input at X:Y; the GIF fallback uses this same form.
EditCommand still_watermark_command(const EditVideoState& state, const std::string& picture, const std::string& x,
                                    const std::string& y) {
  EditCommand command;
  command.text(" -i ").path(state.current_file()).text(" -i ").path(picture);
  command.text(" -filter_complex \"overlay=" + x + ":" + y + "\" -y ").path(state.next_file());
  return command;
}

EditCommand animated_watermark_command(const EditVideoState& state, const std::string& picture, const std::string& x,
                                       const std::string& y) {
  EditCommand command;
  // "-stream_loop -1": a GIF made to play once ends after its last frame, and
  // "shortest=1" would end the video with it; read over and over, it lasts as long as
  // the video does.
  command.text(" -i ").path(state.current_file()).text(" -ignore_loop 0 -stream_loop -1 -i ").path(picture);
  // shortest=1 ends the output with the shorter input, and since the looped GIF never ends, the
  // video sets the length.
  command.text(" -filter_complex \"[0:v][1:v]overlay=" + x + ":" + y + ":shortest=1\" -y ").path(state.next_file());
  return command;
}

}  // namespace

void run_remove_logo_step(EditVideoState& state, const EditPage& page) {
  if (!page.checked("delogo_check")) return;
  set_edit_status(page, state, "正在去水印");
  const auto fields =
      number_fields(page, {"delogo_left_field", "delogo_top_field", "delogo_width_field", "delogo_height_field"});
  if (!fields) return;
  const std::vector<std::string>& f = *fields;
  // The size is read from the current work file rather than the held frame size, because a resize
  // earlier in the chain does not update the held size.
  const FrameSize frame = probe_stream_facts(state.current_file()).frame;
  const std::optional<PixelBox> box =
      logo_removal_box(text_to_number(f[0]), text_to_number(f[1]), text_to_number(f[2]), text_to_number(f[3]), frame);
  // logo_removal_box gives nothing for a rectangle that leaves the frame, so no command runs and
  // the work file stays.
  if (!box) {
    set_edit_status(page, state, "去水印失败");
    wait_pumping_messages(failure_pause_ms);
    return;
  }
  const std::string filter = "delogo=x=" + std::to_string(box->x) + ":y=" + std::to_string(box->y) +
                             ":w=" + std::to_string(box->width) + ":h=" + std::to_string(box->height) + ":show=0";
  const int exit_status = run_edit_command(current_to_next_command(state, " -filter_complex \"" + filter + "\""));
  keep_step_output(state, page, "已去水印", exit_status);
}

void run_picture_watermark_step(EditVideoState& state, const EditPage& page) {
  if (!page.checked("picture_watermark_check")) return;
  set_edit_status(page, state, "添加图片水印");
  const auto position = number_fields(page, {"watermark_left_field", "watermark_top_field"});
  if (!position) return;
  const std::string picture = page.text("watermark_picture_field");
  const std::string& x = (*position)[0];
  const std::string& y = (*position)[1];
  int exit_status = -1;
  if (file_extension(picture) == ".gif") {
    // The console is collected so the run's final statistics can be read from ffmpeg_output right
    // after it ends.
    EditRunOptions collect;
    collect.collect_console = true;
    exit_status = run_edit_command(animated_watermark_command(state, picture, x, y), collect);
    // The animated run wrote no picture: lay the GIF's first frame over as a still.
    if (console_final_report(ffmpeg_output.get()).video_kib == 0) {
      // The still run overwrites the same next file (-y), and its exit status replaces the
      // animated run's.
      exit_status = run_edit_command(still_watermark_command(state, picture, x, y));
    }
  } else {
    exit_status = run_edit_command(still_watermark_command(state, picture, x, y));
  }
  keep_step_output(state, page, "已加图片水印", exit_status);
}

void run_top_bottom_pictures_step(EditVideoState& state, const EditPage& page) {
  if (!page.checked("top_bottom_pictures_check")) return;
  set_edit_status(page, state, "添加上下图片");
  EditCommand command;
  command.text(" -i ").path(state.current_file());
  command.text(" -i ").path(page.text("top_picture_field")).text(" -i ").path(page.text("bottom_picture_field"));
  // The second overlay works on the result of the first; for a 720-pixel-high frame and a
  // 100-pixel-high bottom picture, y is 720-100+8 = 628, so its last 8 rows fall outside the
  // frame.
  command.text(" -filter_complex \"overlay=0:0,overlay=0:main_h-overlay_h+8\" -y ").path(state.next_file());
  keep_step_output(state, page, "上下图片已加", run_edit_command(command));
}

void run_resize_step(EditVideoState& state, const EditPage& page) {
  if (!page.checked("resize_check")) return;
  set_edit_status(page, state, "正在改尺寸");
  const auto size = number_fields(page, {"resize_width_field", "resize_height_field"});
  if (!size) return;
  // The encoder takes even sides only: an odd typed side loses one.
  const std::string width = std::to_string(even_side_of(text_to_number((*size)[0])));
  const std::string height = std::to_string(even_side_of(text_to_number((*size)[1])));
  const std::string options = " -vf scale=" + width + ":" + height + ",setsar=1 -vcodec h264";
  keep_step_output(state, page, "尺寸已改", run_edit_command(current_to_next_command(state, options)));
}
