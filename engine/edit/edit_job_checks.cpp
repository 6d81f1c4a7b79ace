/*
 * Checks the edit page before a job starts and manages the subtitle font copy.
 * run_edit_start_checks walks a fixed table in order, tests an entry only when its box is ticked,
 * and returns the first failure. Once the first entry passes with subtitles on, it also corrects
 * the size and copies the font. The copy's path comes from the selected font item through
 * selected_font_copy, so the copy and the later deletion at the job's end name the same file.
 */
#include "engine/edit/edit_job_checks.h"

#include <array>

#include "engine/common/copy_work_files.h"
#include "engine/common/file_helpers.h"
#include "engine/common/globals.h"
#include "engine/common/system_info.h"
#include "engine/common/text_helpers.h"
#include "platform/files.h"

namespace {

enum class FieldTest { empty, missing };

struct StartCheck {
  const char* box;
  const char* field;
  FieldTest test;
  const char* message;
  const char* focus;
};

// For each field the empty entry comes before the missing entry, so an empty field gets the
// "choose" message, and the file-exists test only ever sees a non-empty path.
constexpr std::array<StartCheck, 11> start_checks = {{
    {"subtitle_check", "subtitle_text_field", FieldTest::empty, "请先输入字幕文字！", "subtitle_text_field"},
    {"merge_audio_check", "audio_file_field", FieldTest::empty, "请先选择一个音频文件。", ""},
    {"merge_audio_check", "audio_file_field", FieldTest::missing, "请重新选择一个音频文件。", ""},
    {"picture_watermark_check", "watermark_picture_field", FieldTest::empty,
     "请先选择一张水印图片！可以选择gif动图或png透明图的。", ""},
    {"picture_watermark_check", "watermark_picture_field", FieldTest::missing,
     "请重新选择一张水印图片！可以选择gif动图或png透明图的。", ""},
    {"top_bottom_pictures_check", "top_picture_field", FieldTest::empty, "请先选择一张放置于视频顶端的图片！", ""},
    {"top_bottom_pictures_check", "bottom_picture_field", FieldTest::empty, "请先选择一张放置于视频底端的图片！", ""},
    {"top_bottom_pictures_check", "top_picture_field", FieldTest::missing, "请重新选择一张置于顶端的图片！", ""},
    {"top_bottom_pictures_check", "bottom_picture_field", FieldTest::missing, "请重新选择一张置于底端的图片！", ""},
    {"background_picture_check", "background_picture_field", FieldTest::empty, "请先选择一张视频背景图！", ""},
    {"background_picture_check", "background_picture_field", FieldTest::missing, "请重新选择一张视频背景图！", ""},
}};

bool check_fails(const EditPage& page, const StartCheck& check) {
  if (!page.checked(check.box)) return false;
  const std::string value = page.text(check.field);
  return check.test == FieldTest::empty ? value.empty() : !path_exists(value);
}

// The subtitle's preparations once its text is given: a usable size, and the font
// where the converter finds it by its bare name.
void prepare_subtitle(const EditPage& page) {
  const ControlRef size = page("subtitle_size_combo");
  // The test is value - 1 below a small negative tolerance: 0.5 gives -0.5 and resets the size to
  // the default, while 1 gives 0 and is kept.
  if (text_to_number(gui().text(size)) - 1 < -0.0000001) gui().set_text(size, edit_default_subtitle_size);
  copy_subtitle_font_into_bin(page);
}

}  // namespace

std::optional<EditStartRefusal> run_edit_start_checks(const EditPage& page) {
  for (std::size_t i = 0; i < start_checks.size(); ++i) {
    const StartCheck& check = start_checks[i];
    if (check_fails(page, check)) return EditStartRefusal{check.message, check.focus};
    // Index 0 is the subtitle-text entry, so reaching this point with the box ticked means the
    // text is present.
    if (i == 0 && page.checked("subtitle_check")) prepare_subtitle(page);
  }
  return std::nullopt;
}

bool is_plain_font_file_name(const std::string& name) {
  // Only '/' counts as a separator here.
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos;
}

namespace {

// The file name of the selected subtitle font and the path of its copy in bin/; both
// empty when there is to be no copy (see subtitle_font_copy_path).
struct FontCopy {
  std::string name, path;
};

FontCopy selected_font_copy(const EditPage& page) {
  const int index = gui().selected_index(page("subtitle_font_combo"));
  if (index < 0) return {};
  // The combo's index must lie within font_file_names; at() throws std::out_of_range otherwise.
  const std::string name = font_file_names.at(static_cast<std::size_t>(index));
  if (!is_plain_font_file_name(name)) return {};
  // A font carrying the converter executable's own name would replace it in bin, so no copy is
  // made.
  if (name == file_name_from_path(ffmpeg_exe_path.get(), true)) return {};
  return {name, own_work_path(run_folder.get() + "/bin/" + name)};
}

}  // namespace

std::string subtitle_font_copy_path(const EditPage& page) { return selected_font_copy(page).path; }

bool copy_subtitle_font_into_bin(const EditPage& page) {
  const FontCopy font = selected_font_copy(page);
  const std::string fonts = special_folder_path(special_folder_fonts);
  if (font.path.empty() || fonts.empty()) return false;
  // The font under its own name; the copy's name carries this copy's tag.
  return copy_file(fonts + font.name, font.path, true);
}
