// The three region editors of the built program on a real X server (Xvfb, without a
// window manager) on two screen sizes, with a 1920 x 1080 and a 1280 x 720 video. Each
// editor opens on the first video of the edit list fully on the screen, its buttons
// too, at the largest zoom at which its window fits; another video chosen in it, and a
// zoom chosen from its drop-down with the mouse, resize the window, which stays on the
// screen; its "保存设置" closes it. The crop editor lies on the main window's middle.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>

#include "dialogs/crop_region_dialog.h"
#include "dialogs/mosaic_region_dialog.h"
#include "dialogs/picture_position_dialog.h"
#include "tests/desktop/main_window_driver.h"
#include "tests/support/desktop_session.h"
#include "tests/support/logging_converter.h"
#include "tests/support/recording_clips.h"
#include "tests/support/test_env.h"

namespace {

using namespace desktop_test;
using test_env::ScreenWindow;
namespace fs = std::filesystem;

struct ScreenCase {
  const char* name;
  int width, height;
  // The editors' window (client area) on each video at the zoom that fits: the preview
  // and 50 x 165 pixels of controls and margins.
  GuiPoint large_window;  // 1600 x 1000: 70 %; 1280 x 800: 50 %
  GuiPoint small_window;  // 1600 x 1000: 100 %; 1280 x 800: 80 %
};

const ScreenCase screen_cases[] = {
    {"Screen1600x1000", 1600, 1000, {1344 + 50, 756 + 165}, {1280 + 50, 720 + 165}},
    {"Screen1280x800", 1280, 800, {960 + 50, 540 + 165}, {1024 + 50, 576 + 165}},
};

// At 30 % either video's preview leaves the window at its design size.
constexpr GuiPoint design_window{950, 650};

struct EditorCase {
  const char* name;
  const char* button;  // on the edit page
  const char* title;
  WindowSpec (*spec)();
  bool on_main_middle;  // else beside the main window
};

const EditorCase editor_cases[] = {
    {"crop", "crop_region_button", crop_dialog_title, crop_region_dialog_spec, true},
    {"mosaic", "delogo_region_button", mosaic_dialog_title, mosaic_region_dialog_spec, false},
    {"picture position", "watermark_position_button", picture_pos_dialog_title, picture_position_dialog_spec, false},
};

std::string describe(const ScreenWindow& w) {
  return std::to_string(w.width) + "x" + std::to_string(w.height) + "+" + std::to_string(w.x) + "+" +
         std::to_string(w.y);
}

class EditorsOnTheScreen : public ::testing::TestWithParam<ScreenCase> {
 protected:
  bool inside_screen(int x, int y, int width, int height) const {
    return x >= 0 && y >= 0 && x + width <= GetParam().width && y + height <= GetParam().height;
  }

  // The editor's window once it has the size `size`, waited for.
  std::optional<ScreenWindow> editor_at(const EditorCase& editor, GuiPoint size) {
    return test_env::wait_for_window(
        [&](const ScreenWindow& w) { return w.title == editor.title && w.width == size.x && w.height == size.y; },
        step_limit);
  }

  // The window and its buttons, drop-down and video row lie on the screen; the crop
  // editor on the main window's middle.
  void expect_on_screen(const EditorCase& editor, const ScreenWindow& window, const ScreenWindow& main) const {
    EXPECT_TRUE(inside_screen(window.x, window.y, window.width, window.height)) << describe(window);
    for (const ControlSpec& control : editor.spec().controls) {
      if (control.container.empty() && control.role != region_preview) {
        const GuiRect& r = control.geometry;
        EXPECT_TRUE(inside_screen(window.x + r.x, window.y + r.y, r.width, r.height))
            << control.role << " of " << describe(window);
      }
    }
    if (editor.on_main_middle) {
      EXPECT_NEAR(window.x + window.width / 2.0, main.x + main.width / 2.0, 1) << describe(window);
      EXPECT_NEAR(window.y + window.height / 2.0, main.y + main.height / 2.0, 1) << describe(window);
    }
  }

  // Chooses `file_name` in the editor's "选择" dialog, which opens on the videos' folder.
  void choose_video(const EditorCase& editor, const ScreenWindow& window, const std::string& file_name) {
    const auto [x, y] = spec_control_centre(editor.spec(), region_choose_button);
    ASSERT_TRUE(test_env::click_in_window(window, x, y));
    const auto dialog = test_env::wait_for_window_titled(region_video_dialog_title, step_limit);
    ASSERT_TRUE(dialog) << "the video dialog did not open\n" << test_env::describe_screen();
    ASSERT_TRUE(test_env::type_text_in(*dialog, file_name));
    ASSERT_TRUE(test_env::press_keys_in(*dialog, {"Return"}));
    ASSERT_TRUE(test_env::wait_for_window_gone(region_video_dialog_title, step_limit)) << test_env::describe_screen();
  }

  // Chooses the zoom of item `index` from the "显示比例" drop-down with the mouse.
  void choose_zoom(const EditorCase& editor, const ScreenWindow& window, int index) {
    const auto [x, y] = spec_control_centre(editor.spec(), region_zoom_combo);
    ASSERT_TRUE(test_env::click_in_window(window, x, y));
    const auto list =
        test_env::wait_for_window([](const ScreenWindow& w) { return w.popup && w.height >= 80; }, step_limit);
    ASSERT_TRUE(list) << "the drop-down did not open\n" << test_env::describe_screen();
    test_env::wait_until([] { return false; }, std::chrono::milliseconds(600));  // the list ignores a quick release
    const int items = 8;
    ASSERT_TRUE(test_env::click_in_window(*list, list->width / 2, list->height * (2 * index + 1) / (2 * items)));
    ASSERT_TRUE(test_env::wait_until(
        [&] {
          const auto windows = test_env::screen_windows();
          return windows &&
                 std::none_of(windows->begin(), windows->end(), [](const ScreenWindow& w) { return w.popup; });
        },
        step_limit))
        << test_env::describe_screen();
  }
};

TEST_P(EditorsOnTheScreen, EachEditorOpensFullyOnTheScreenAtAZoomThatFitsAndFollowsTheChosenZoom) {
  const ScreenCase& screen = GetParam();
  test_env::XvfbDisplay display(screen.width, screen.height);
  ASSERT_TRUE(display.ok()) << display.log();
  test_env::TempDir media;
  const std::string folder = media / "videos";
  fs::create_directories(folder);
  ASSERT_TRUE(test_env::make_recording_clip(folder + "/large.mp4", {.seconds = 1, .width = 1920, .height = 1080}));
  ASSERT_TRUE(test_env::make_recording_clip(folder + "/small.mp4", {.seconds = 1, .width = 1280, .height = 720}));
  const std::string picture = media / "mark.png";
  ASSERT_TRUE(test_env::make_clip({"-f", "lavfi", "-i", "color=c=red:s=200x80", "-frames:v", "1", picture}));

  test_env::RealProgram program;
  const std::string converter_log = media / "converter.log";
  test_env::install_logging_converter(program.folder(), converter_log);
  // Each step ends once the editor has grabbed its frame and laid its marker over it
  // (the save check goes by the marker): its grab's converter has ended, and a moment
  // passes for the placement.
  int grabs = 0;
  const auto grabbed = [&] {
    ++grabs;
    const bool done = test_env::wait_until(
        [&] { return frame_grabs_logged(converter_log) >= grabs && program.converter_processes().empty(); },
        step_limit);
    test_env::wait_until([] { return false; }, std::chrono::milliseconds(500));
    return done;
  };
  // The picture watermark, logo removal and crop ticked, so that the three editors'
  // buttons work; the edit list's dialog opens on the videos' folder.
  program.write_config("[批量剪辑视频]\r\nx18=y\r\ny8=" + picture + "\r\nx21=y\r\nx28=y\r\n[原视频]\r\n打开位置4=" +
                       folder + "\r\n");
  ASSERT_TRUE(program.start());
  const auto main = wait_for_main_window();
  ASSERT_TRUE(main) << program.log();
  // The settings thread has restored the edit options once it has saved them all back.
  ASSERT_TRUE(test_env::wait_until(
      [&] { return test_env::read_file(program.config()).find("y13=") != std::string::npos; }, step_limit))
      << test_env::read_file(program.config());
  ASSERT_TRUE(click_control(*main, "edit_page_button"));
  ASSERT_NO_FATAL_FAILURE(add_edit_video_through_dialog(program, *main, folder, "large.mp4"));

  for (const EditorCase& editor : editor_cases) {
    SCOPED_TRACE(editor.name);
    ASSERT_TRUE(click_control(*main, editor.button));
    auto window = editor_at(editor, screen.large_window);
    ASSERT_TRUE(window) << "no editor at the zoom that fits the 1920 x 1080 video\n"
                        << test_env::describe_screen() << program.log();
    expect_on_screen(editor, *window, *main);
    ASSERT_TRUE(grabbed()) << program.log();

    ASSERT_NO_FATAL_FAILURE(choose_video(editor, *window, "small.mp4"));
    window = editor_at(editor, screen.small_window);
    ASSERT_TRUE(window) << "no editor at the zoom that fits the 1280 x 720 video\n" << test_env::describe_screen();
    expect_on_screen(editor, *window, *main);
    ASSERT_TRUE(grabbed()) << program.log();

    ASSERT_NO_FATAL_FAILURE(choose_zoom(editor, *window, 0));  // 30 %
    window = editor_at(editor, design_window);
    ASSERT_TRUE(window) << "the window did not follow the zoom\n" << test_env::describe_screen();
    expect_on_screen(editor, *window, *main);
    ASSERT_TRUE(grabbed()) << program.log();

    const auto [save_x, save_y] = spec_control_centre(editor.spec(), region_save_button);
    ASSERT_TRUE(test_env::click_in_window(*window, save_x, save_y));
    ASSERT_TRUE(test_env::wait_for_window_gone(editor.title, step_limit)) << test_env::describe_screen();
  }
}

INSTANTIATE_TEST_SUITE_P(Screens, EditorsOnTheScreen, ::testing::ValuesIn(screen_cases),
                         [](const ::testing::TestParamInfo<ScreenCase>& info) { return std::string(info.param.name); });

}  // namespace
