#include "engine/converter/bounded_console.h"

#include <algorithm>

#include "engine/converter/console_streams.h"

namespace {

bool is_line_break(char c) { return c == '\r' || c == '\n'; }

// Where the first progress report of `text` starts at the beginning of a line; npos
// when none does.
std::size_t first_progress_line(std::string_view text, bool at_line_start) {
  for (std::size_t start = 0; start < text.size();) {
    if (at_line_start && is_progress_line(text.substr(start))) return start;
    const std::size_t end = text.find_first_of("\r\n", start);
    if (end == std::string_view::npos) return std::string_view::npos;
    start = end + 1;
    at_line_start = true;
  }
  return std::string_view::npos;
}

}  // namespace

void BoundedConsole::append(std::string_view text) {
  if (!head_done_) {
    const bool at_line_start = head_.empty() || is_line_break(head_.back());
    std::size_t head_part = std::min(first_progress_line(text, at_line_start), text.size());
    if (head_part < text.size()) head_done_ = true;
    if (head_.size() + head_part > head_limit_) {
      // Only whole lines, up to the limit.
      const std::size_t room = head_limit_ > head_.size() ? head_limit_ - head_.size() : 0;
      const std::size_t last_break = room == 0 ? std::string_view::npos : text.substr(0, room).find_last_of("\r\n");
      head_part = last_break == std::string_view::npos ? 0 : last_break + 1;
      head_done_ = true;
    }
    head_.append(text.substr(0, head_part));
    text.remove_prefix(head_part);
    if (head_done_ && !head_.empty() && !is_line_break(head_.back())) {
      // A line still open at the head's limit ends there; its rest goes.
      const std::size_t end = text.find_first_of("\r\n");
      text.remove_prefix(end == std::string_view::npos ? text.size() : end);
      head_ += "\r\n";
    }
  }
  tail_.append(text);
  if (tail_.size() >= 2 * tail_limit_) trim_tail();
}

void BoundedConsole::trim_tail() {
  const std::string_view tail = tail_;
  const std::size_t from = tail.size() - tail_limit_;
  // The first line start or report start from `from` on.
  std::size_t report = tail.find("size=", from);
  while (report != std::string_view::npos && report > 0 && tail[report - 1] == 'L') report = tail.find("size=", report + 1);
  std::size_t cut = std::min({tail.find_first_of("\r\n", from), tail.find("frame=", from), report});
  if (cut == std::string_view::npos) {
    cut = from;
  } else if (is_line_break(tail[cut])) {
    cut = std::min(tail.find_first_not_of("\r\n", cut), tail.size());
  }
  // Never in the middle of a UTF-8 character.
  while (cut < tail.size() && (static_cast<unsigned char>(tail[cut]) & 0xC0) == 0x80) ++cut;
  tail_.erase(0, cut);
}

std::string BoundedConsole::take() {
  std::string text = std::move(head_);
  text += tail_;
  head_.clear();
  tail_.clear();
  head_done_ = false;
  return text;
}
