/*
 * Builds the mosaic region editor: the shared region-editor layout plus a hidden picture box that
 * marks the region over the preview. The four value boxes and the marker are kept in step both
 * ways. A typed value moves or resizes the marker at once, and dragging the marker writes its left
 * and top back into the boxes. `place_mosaic_rect` runs as the editor's place step once a frame
 * has been grabbed, showing the marker and setting it from all four values. Saving checks the
 * marker against the preview frame before the values go back to the edit page.
 */
#include "dialogs/mosaic_region_dialog.h"

#include <cstdint>
#include <vector>

#include "dialogs/region_hand_off.h"
#include "engine/window/dialog_openers.h"
#include "engine/window/main_window_token.h"
#include "engine/window/program_pictures.h"
#include "platform/gui/picture.h"

namespace {

// The edit page's field behind each value box.
const RegionFieldLinks mosaic_fields = {
    {region_left_field, "delogo_left_field"},
    {region_top_field, "delogo_top_field"},
    {region_width_field, "delogo_width_field"},
    {region_height_field, "delogo_height_field"},
};

// The box's picture: the program's picture of a white field with "马赛克位置", or a
// plain white field of the box's design size when that picture cannot be read.
GuiPicture mosaic_box_picture() {
  // A picture that could not be read has width 0, which selects the fallback below.
  GuiPicture picture = load_program_picture(mosaic_box_picture_path);
  if (picture.width > 0) return picture;
  // The fallback matches the box's design geometry in the spec; 4 bytes per RGBA pixel, all 255,
  // gives opaque white: 400 x 200 x 4 = 320000 bytes.
  const int width = 400, height = 200;
  return picture_from_rgba(width, height, std::vector<std::uint8_t>(std::size_t(width) * height * 4, 255));
}

int value_in_preview(WindowToken window, const char* value_box) {
  // Source pixels to preview pixels at the combo's zoom, truncated and clamped to ±1000000: "250"
  // at zoom 50 gives 125.
  return source_to_preview(gui().text({window, value_box}), region_zoom_factor(window));
}

// A typed (or written) value moves or sizes the box at once, without the place task
// and without showing it.
void on_mosaic_value_changed(const GuiEvent& event) {
  const WindowToken window = event.target.window;
  const ControlRef box{window, mosaic_box};
  GuiRect rect = gui().geometry(box);
  // The role of the box that changed selects both the value and the side it sets.
  const int value = value_in_preview(window, event.target.role.c_str());
  // Only the four linked boxes are bound to this handler, so the final else is the height box.
  if (event.target.role == region_left_field) rect.x = value;
  else if (event.target.role == region_top_field) rect.y = value;
  else if (event.target.role == region_width_field) rect.width = value;
  else rect.height = value;
  gui().set_geometry(box, rect);
}

// Loading writes each box, so each write runs `on_mosaic_value_changed` as well.
void on_mosaic_dialog_created(const GuiEvent& event) { load_region_fields(event.target.window, mosaic_fields); }

void on_mosaic_box_left_down(const GuiEvent& event) {
  if (event.button != mouse_buttons::left) return;
  const WindowToken window = event.target.window;
  // The geometry is read only after the drag call returns.
  gui().drag_control(event.target, DragMode::move);
  const GuiRect rect = gui().geometry(event.target);
  // Position back to source pixels: x = 125 at zoom 50 gives 125 / 50 x 100 = "250"; a zoom of 0
  // gives "0". A move leaves width and height untouched.
  const int zoom = region_zoom_factor(window);
  // Each write sets the box back from the value, up to the truncation.
  gui().set_text({window, region_left_field}, preview_to_source_text(rect.x, zoom));
  gui().set_text({window, region_top_field}, preview_to_source_text(rect.y, zoom));
}

void on_mosaic_save_clicked(const GuiEvent& event) {
  // Refuses and keeps the window open when the marker or its values leave the frame.
  save_region_fields(event.target.window, mosaic_box, mosaic_fields, mosaic_message_title,
                     mosaic_outside_frame_message);
}

}  // namespace

const RegionEditor& mosaic_region_editor() {
  // Shared by every mosaic window: the remembered frame size and the lock on the frame file.
  static RegionEditorMemory memory;
  // Built once on first use, with `place_mosaic_rect` as the place step.
  static const RegionEditor editor{mosaic_settings_section, mosaic_frame_file, &memory, place_mosaic_rect};
  return editor;
}

WindowSpec mosaic_region_dialog_spec() {
  WindowSpec spec;
  spec.name = mosaic_dialog_name;
  spec.title = mosaic_dialog_title;
  spec.width = region_window_design_width;
  spec.height = region_window_design_height;
  spec.controls = region_editor_controls("第一步：选择一个待去水印的视频", "第二步：设置水印的位置及大小",
                                         "水印左距：", true);
  // Laid out inside the preview control, at the same size as the fallback picture.
  ControlSpec box = control_spec(mosaic_box, ControlKind::picture_box, {483, 15, 400, 200}, {}, region_preview);
  box.picture = mosaic_box_picture();
  // Stays hidden until the first place step shows it.
  box.visible = false;
  spec.controls.push_back(box);
  return spec;
}

WindowToken create_mosaic_region_dialog() {
  const WindowToken window = gui().create_window(mosaic_region_dialog_spec());
  // Registers the window's editor state before the created handler is bound, so the video probe
  // started at load finds it.
  bind_region_preview_handlers(window, mosaic_region_editor());
  gui().bind(window_ref(window), EventKind::created, on_mosaic_dialog_created);
  // Each of the four linked boxes moves the marker as its text changes.
  for (const RegionFieldLink& link : mosaic_fields) {
    gui().bind({window, link.value_box}, EventKind::text_changed, on_mosaic_value_changed);
  }
  gui().bind({window, mosaic_box}, EventKind::mouse_down, on_mosaic_box_left_down);
  gui().bind({window, region_save_button}, EventKind::clicked, on_mosaic_save_clicked);
  return window;
}

void open_mosaic_region_dialog(WindowToken owner) { gui().open_window(create_mosaic_region_dialog(), owner); }

void register_mosaic_region_dialog_opener() {
  // The main window becomes the owner.
  set_dialog_opener(ProgramDialog::mosaic_region, [] { open_mosaic_region_dialog(main_window()); });
}

void place_mosaic_rect(WindowToken window, RegionEditorState&) {
  const ControlRef box{window, mosaic_box};
  // Shown here, then sized before being placed; values come from the boxes, not the marker, so a
  // drag's truncation is not carried in.
  gui().set_visible(box, true);
  gui().set_size(box, value_in_preview(window, region_width_field), value_in_preview(window, region_height_field));
  gui().set_position(box, value_in_preview(window, region_left_field), value_in_preview(window, region_top_field));
}
