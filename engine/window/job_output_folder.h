#pragma once
// The output folder of a page's job, made ready as the job starts: a missing folder is
// created (with every missing folder above it); one that cannot be created (a file in
// the way, no permission, no name at all) stops the job before it starts, with a
// message box, rather than letting every row fail at its save after all the work.

#include <string>

#include "platform/gui/gui_types.h"

inline constexpr const char* job_output_folder_title = "友情提示：";
inline constexpr const char* job_output_folder_refused_message = "无法创建视频保存位置，请重新选择一个文件夹！";

// UI thread. True when `folder` is a folder (or a link to one), created now if need
// be. Otherwise shows the refusal (OK button, modal to `owner`) and gives false.
bool make_job_output_folder(WindowToken owner, const std::string& folder);
