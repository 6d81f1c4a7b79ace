#pragma once
// Test support: clips whose metadata holds texts that read like the converter's own
// console lines (a duration, a stream line, side data, a rotate tag, a progress
// report), in every place a file carries text: its title (over several lines), its
// comment, a key longer than the converter pads keys to, each stream's title and
// handler name, and a chapter's title.

#include <string>
#include <vector>

namespace test_env {

// The texts, one a line of the title: what a careless reader of the console would
// take for a 4-second video of 960x720 at 5 fps turned a quarter, at 9 s of its
// progress.
const std::vector<std::string>& console_lookalike_texts();

// Copies `source` into `output` (mkv, mp4 or mov; the container's extension) with the
// streams copied and those texts in its metadata, as far as the container carries
// them (mp4 and mov have no stream titles). True on success.
bool copy_with_console_lookalikes(const std::string& source, const std::string& output);

}  // namespace test_env
