#pragma once
// The console text a converter run keeps, bounded whatever the converter prints: the
// readers need the files' listings at its head (console_streams.h) and the last
// progress reports, the statistics line and the error lines at its end, never what
// lies between. A conversion of hours prints megabytes of progress reports, and a
// broken input can print errors without end.
//
// The head keeps everything up to the first progress report (a line that starts with
// "frame=" or "size="), at most `head_limit` bytes, cut at a line break. Everything
// after goes to the tail, of which at least the last `tail_limit` bytes stay: once it
// holds twice that, its front goes up to a line break or the start of a progress
// report ("frame=" or "size=", which then starts the kept text's line, as the readers
// want a report to). The text is the head followed by the tail; the head always ends
// with a line break, so the tail starts a line.

#include <cstddef>
#include <string>
#include <string_view>

class BoundedConsole {
 public:
  static constexpr std::size_t default_head_limit = 4u << 20;
  static constexpr std::size_t default_tail_limit = 256u << 10;

  explicit BoundedConsole(std::size_t head_limit = default_head_limit, std::size_t tail_limit = default_tail_limit)
      : head_limit_(head_limit), tail_limit_(tail_limit) {}

  // Adds text as it arrives: whole lines (the runner's chunks end with a line break),
  // except the last piece of a run.
  void append(std::string_view text);

  // The kept text; the object is empty after.
  std::string take();

  // Bytes held now (head and tail).
  std::size_t size() const { return head_.size() + tail_.size(); }

 private:
  void trim_tail();

  std::size_t head_limit_;
  std::size_t tail_limit_;
  bool head_done_ = false;
  std::string head_;
  std::string tail_;
};
