#include "engine/converter/console_streams.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <optional>

#include "engine/common/text_helpers.h"

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

std::string_view trimmed(std::string_view text) {
  const std::size_t first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  const std::size_t last = text.find_last_not_of(" \t");
  return text.substr(first, last - first + 1);
}

// The whole number at the start of `text` (nothing when it does not start with a
// digit); `text` moves past it.
std::optional<int> take_number(std::string_view& text) {
  if (text.empty() || !is_digit(text[0])) return std::nullopt;
  int value = 0;
  std::size_t i = 0;
  for (; i < text.size() && is_digit(text[i]); ++i) {
    if (value < 100000000) value = value * 10 + (text[i] - '0');
  }
  text.remove_prefix(i);
  return value;
}

// The number of a heading "Input #N, ..." after `prefix`; nothing when it has none.
std::optional<int> heading_number(std::string_view line, std::string_view prefix) {
  line.remove_prefix(prefix.size());
  const std::optional<int> number = take_number(line);
  if (!number || line.empty() || line[0] != ',') return std::nullopt;
  return number;
}

// The stream description split at its commas, except those inside parentheses or
// brackets ("yuv420p(tv, bt709)", "[SAR 1:1 DAR 16:9]").
std::vector<std::string_view> fields_of(std::string_view text) {
  std::vector<std::string_view> fields;
  int depth = 0;
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '(' || c == '[') ++depth;
    if ((c == ')' || c == ']') && depth > 0) --depth;
    if (c == ',' && depth == 0) {
      fields.push_back(trimmed(text.substr(start, i - start)));
      start = i + 1;
    }
  }
  fields.push_back(trimmed(text.substr(start)));
  return fields;
}

// "W x H" at the start of `field`; false when the field does not start with one.
bool read_size(std::string_view field, int& width, int& height) {
  const std::optional<int> w = take_number(field);
  if (!w || field.empty() || field[0] != 'x') return false;
  field.remove_prefix(1);
  const std::optional<int> h = take_number(field);
  if (!h) return false;
  width = *w;
  height = *h;
  return true;
}

// "SAR a:b" anywhere in `field`.
void read_sample_aspect(std::string_view field, SampleAspect& aspect) {
  const std::size_t at = field.find("SAR ");
  if (at == std::string_view::npos) return;
  std::string_view rest = field.substr(at + 4);
  const std::optional<int> num = take_number(rest);
  if (!num || rest.empty() || rest[0] != ':') return;
  rest.remove_prefix(1);
  const std::optional<int> den = take_number(rest);
  if (den && *num > 0 && *den > 0) aspect = {*num, *den};
}

void read_description(std::string_view description, ConsoleStream& stream) {
  const std::vector<std::string_view> fields = fields_of(description);
  stream.codec = std::string(fields[0].substr(0, fields[0].find_first_of(" ,")));
  // The dispositions close the line: "... 25 fps, 25 tbr, 90k tbn (default) (attached pic)".
  const std::string_view last = fields.back();
  stream.attached_picture = last.find("(attached pic)") != std::string_view::npos;
  stream.is_default = last.find("(default)") != std::string_view::npos;
  for (std::size_t i = 1; i < fields.size(); ++i) {
    const std::string_view field = fields[i];
    if (field.empty()) continue;
    if (stream.kind == "Video") {
      if (read_size(field, stream.width, stream.height)) {
        read_sample_aspect(field, stream.sample_aspect);
      } else if (field.starts_with("SAR ")) {
        read_sample_aspect(field, stream.sample_aspect);
      } else if (field.ends_with(" fps")) {
        stream.frame_rate = std::string(field.substr(0, field.size() - 4));
      } else if (i == 1 && !is_digit(field[0])) {
        stream.pixel_format = std::string(field.substr(0, field.find('(')));
      }
    } else if (stream.kind == "Audio" && field.ends_with(" Hz") && stream.sample_rate.empty()) {
      stream.sample_rate = std::string(field.substr(0, field.size() - 3));
      if (i + 1 < fields.size()) stream.channel_layout = std::string(fields[i + 1]);
    }
  }
}

// A stream line "Stream #N:M[0x1](und): Kind: description" (after its indent): the
// stream with its kind and description read, and N; nothing when the line is none (a
// line of the stream mapping is none).
std::optional<std::pair<int, ConsoleStream>> parse_stream_line(std::string_view line) {
  constexpr std::string_view prefix = "Stream #";
  if (!line.starts_with(prefix) || line.find(" -> ") != std::string_view::npos) return std::nullopt;
  line.remove_prefix(prefix.size());
  const std::optional<int> file = take_number(line);
  if (!file || line.empty() || line[0] != ':') return std::nullopt;
  line.remove_prefix(1);
  const std::optional<int> number = take_number(line);
  if (!number) return std::nullopt;
  // The kind follows the first ": " (after the stream's id and language).
  const std::size_t kind_start = line.find(": ");
  if (kind_start == std::string_view::npos) return std::nullopt;
  const std::size_t kind_end = line.find(':', kind_start + 2);
  if (kind_end == std::string_view::npos) return std::nullopt;
  ConsoleStream stream;
  stream.number = *number;
  stream.kind = std::string(line.substr(kind_start + 2, kind_end - kind_start - 2));
  read_description(trimmed(line.substr(kind_end + 1)), stream);
  return std::pair{*file, std::move(stream)};
}

// A line that only the converter's own listing of a file holds.
bool looks_like_listing_line(std::string_view content) {
  return (content.starts_with("Stream #") && content.find(" -> ") == std::string_view::npos) ||
         content.starts_with("Duration: ") || content.starts_with("Metadata:") || content.starts_with("Side data:") ||
         content.starts_with("Chapters:") || content.starts_with("Chapter #") || content.starts_with("Program ");
}

// The number after the last `marker` in `text` (blanks skipped); nothing when there is
// no marker or no number after it ("N/A").
bool number_after_last(std::string_view text, std::string_view marker, std::string& number) {
  const std::size_t at = text.rfind(marker);
  if (at == std::string_view::npos) return false;
  std::string_view rest = text.substr(at + marker.size());
  rest.remove_prefix(std::min(rest.size(), rest.find_first_not_of(' ')));
  const std::size_t end = rest.find_first_not_of("0123456789.:-");
  number = std::string(rest.substr(0, end));
  return !number.empty() && (number[0] == '-' || is_digit(number[0]));
}

// "00:00:04.00": whole seconds, then the hundredths.
double clock_seconds(const std::string& clock) {
  const std::size_t point = clock.find('.');
  return duration_text_to_seconds(clock) + (point == std::string::npos ? 0.0 : text_to_number("0" + clock.substr(point)));
}

// One file's listing while it is read.
struct Draft {
  ConsoleListing listing;
  bool in_order = true;
  bool has_duration = false;
  bool past_duration = false;  // chapters, programs or streams have begun
  bool has_programs = false;   // streams are listed by program, a stream possibly twice
  std::vector<std::string> descriptions;  // of each stream listed, by number, to tell a repeat
};

class ConsoleReader {
 public:
  explicit ConsoleReader(std::string_view text) : text_(text) {}

  ConsoleRecords read() {
    for (std::size_t start = 0; start < text_.size();) {
      const std::size_t end = std::min(text_.find_first_of("\r\n", start), text_.size());
      const std::string_view line = text_.substr(start, end - start);
      if (line.find_first_not_of(' ') != std::string_view::npos) take_line(line, start);
      start = end + 1;
    }
    close_listing(text_.size());
    ConsoleRecords records;
    for (Draft& draft : drafts_) {
      if (!draft.in_order) continue;
      if (draft.listing.file == ConsoleFile::input && !draft.has_duration) continue;
      records.files.push_back(std::move(draft.listing));
    }
    records.final_report = report_;
    records.last_time = last_time_;
    records.first_input = first_input_;
    return records;
  }

 private:
  enum class Block { none, metadata, side_data };

  void take_line(std::string_view line, std::size_t start) {
    const std::size_t indent = line.find_first_not_of(' ');
    const std::string_view content = line.substr(indent);
    if (block_ != Block::none) {
      if (indent > block_indent_) {
        take_block_line(indent, content);
        return;
      }
      block_ = Block::none;
    }
    if (indent == 0) {
      take_column_zero_line(line, start);
      return;
    }
    if (in_mapping_) return;
    if (!current_) {
      // What a listing holds, after the listing was ended by a line of another kind:
      // the listing was cut short by a line that only posed as the converter's.
      if (ended_ && looks_like_listing_line(content)) ended_->in_order = false;
      return;
    }
    take_listing_line(indent, content);
  }

  void take_block_line(std::size_t indent, std::string_view content) {
    if (!current_ || !block_stream_) return;
    ConsoleStream& stream = current_->listing.streams[*block_stream_];
    if (block_ == Block::side_data) {
      constexpr std::string_view matrix = "displaymatrix: rotation of ";
      if (content.starts_with(matrix)) {
        const double degrees = text_to_number(std::string(content.substr(matrix.size())));
        stream.rotation = std::isfinite(degrees) ? static_cast<int>(std::lround(degrees)) : 0;
      }
      return;
    }
    std::vector<std::pair<std::string, std::string>>& entries = stream.metadata;
    if (indent == block_indent_ + 2) {
      // "key             : value"; a key longer than its padding is followed by ": " at once.
      const std::size_t colon = content.find(": ", std::min<std::size_t>(16, content.size()));
      if (colon == std::string_view::npos) {
        entries.emplace_back(std::string(trimmed(content)), "");
      } else {
        entries.emplace_back(std::string(trimmed(content.substr(0, colon))), std::string(content.substr(colon + 2)));
      }
    } else if (content.starts_with(": ") && !entries.empty()) {
      entries.back().second += "\n" + std::string(content.substr(2));
    }
  }

  void take_column_zero_line(std::string_view line, std::size_t start) {
    for (const auto& [prefix, file] : {std::pair<std::string_view, ConsoleFile>{"Input #", ConsoleFile::input},
                                       std::pair<std::string_view, ConsoleFile>{"Output #", ConsoleFile::output}}) {
      if (!line.starts_with(prefix)) continue;
      if (const std::optional<int> number = heading_number(line, prefix)) {
        open_listing(file, *number, start);
        return;
      }
    }
    if (line.starts_with("Stream mapping:")) {
      close_listing(start);
      ended_ = nullptr;
      in_mapping_ = true;
      return;
    }
    // A message of the converter's libraries ("[libx264 @ 0x55d4...] using cpu
    // capabilities") may come between the lines of a listing.
    if (line.starts_with("[") && current_) return;
    if (current_) {
      Draft* ended = current_;
      close_listing(start);
      ended_ = ended;
    }
    in_mapping_ = false;
    if (is_progress_line(line)) {
      progress_line_ = line;
      std::string time;
      if (number_after_last(line, "time=", time)) last_time_ = time;
    } else if (line.starts_with("video:") && line.find("muxing overhead") != std::string_view::npos) {
      report_ = {};
      report_.found = true;
      std::string number;
      std::string_view video = line.substr(6);
      if (const std::optional<int> kib = take_number(video)) report_.video_kib = *kib;
      if (number_after_last(progress_line_, "size=", number) && number[0] != '-') {
        report_.size_kib = text_to_number(number);
      }
      if (number_after_last(progress_line_, "time=", number) && number[0] != '-') report_.seconds = clock_seconds(number);
    }
  }

  void take_listing_line(std::size_t indent, std::string_view content) {
    Draft& draft = *current_;
    ConsoleListing& listing = draft.listing;
    const bool is_input = listing.file == ConsoleFile::input;
    if (content.starts_with("Metadata:") || content.starts_with("Side data:")) {
      block_ = content.starts_with("Metadata:") ? Block::metadata : Block::side_data;
      block_indent_ = indent;
      // A file's own metadata comes first, before its duration and streams; a stream's
      // metadata and side data right after its line, one indent deeper.
      if (indent == 2 && (block_ == Block::side_data || draft.past_duration || draft.has_duration)) {
        draft.in_order = false;
      }
      block_stream_ = indent == 4 ? stream_ : std::nullopt;
      return;
    }
    if (indent != 2) return;  // a chapter's line, or one the reader has no use for
    stream_.reset();
    if (content.starts_with("Duration: ")) {
      if (!is_input || draft.has_duration || draft.past_duration) draft.in_order = false;
      draft.has_duration = true;
      listing.duration_line = std::string(content.substr(10));
      return;
    }
    if (content.starts_with("Chapters:") || content.starts_with("Program ") || content.starts_with("No Program")) {
      if (is_input && !draft.has_duration) draft.in_order = false;
      draft.past_duration = true;
      if (!content.starts_with("Chapters:")) draft.has_programs = true;
      return;
    }
    std::optional<std::pair<int, ConsoleStream>> parsed = parse_stream_line(content);
    if (!parsed) return;
    if (is_input && !draft.has_duration) draft.in_order = false;
    draft.past_duration = true;
    auto& [file, stream] = *parsed;
    const auto number = static_cast<std::size_t>(stream.number);
    if (file != listing.index || number > 100000) {
      draft.in_order = false;
      return;
    }
    if (number >= draft.descriptions.size()) draft.descriptions.resize(number + 1);
    std::string& description = draft.descriptions[number];
    if (!description.empty()) {
      // A stream of several programs is listed under each of them, the same each time.
      if (description != content || !draft.has_programs) draft.in_order = false;
      return;
    }
    // Without programs the streams come in the order of their numbers.
    if (!draft.has_programs && number != listing.streams.size()) draft.in_order = false;
    description = std::string(content);
    listing.streams.push_back(std::move(stream));
    stream_ = listing.streams.size() - 1;
  }

  void open_listing(ConsoleFile file, int number, std::size_t start) {
    close_listing(start);
    ended_ = nullptr;
    in_mapping_ = false;
    int& last = file == ConsoleFile::input ? last_input_ : last_output_;
    Draft& draft = drafts_.emplace_back();
    draft.listing.file = file;
    draft.listing.index = number;
    draft.listing.begin = start;
    // Each file is listed once, in the order of its number.
    if (number <= last) {
      draft.in_order = false;
      for (Draft& other : drafts_) {
        if (other.listing.file == file && other.listing.index == number) other.in_order = false;
      }
    }
    last = std::max(last, number);
    if (file == ConsoleFile::input && first_input_ < 0) first_input_ = number;
    current_ = &draft;
  }

  void close_listing(std::size_t end) {
    if (!current_) return;
    current_->listing.end = end;
    if (current_->descriptions.size() != current_->listing.streams.size()) current_->in_order = false;  // a gap
    current_ = nullptr;
    stream_.reset();
    block_stream_.reset();
  }

  std::string_view text_;
  std::deque<Draft> drafts_;  // a deque: `current_` and `ended_` stay valid as it grows
  Draft* current_ = nullptr;
  Draft* ended_ = nullptr;  // the listing a line of another kind ended, until the next heading
  std::optional<std::size_t> stream_;        // the stream whose line came last in the open listing
  std::optional<std::size_t> block_stream_;  // the stream the open block belongs to
  Block block_ = Block::none;
  std::size_t block_indent_ = 0;
  bool in_mapping_ = false;
  int last_input_ = -1;
  int last_output_ = -1;
  int first_input_ = -1;
  std::string_view progress_line_;
  std::string last_time_;
  ConsoleFinalReport report_;
};

}  // namespace

std::string ConsoleStream::tag(std::string_view key) const {
  const std::string wanted = fold_ascii_case(std::string(key));
  for (const auto& [name, value] : metadata) {
    if (fold_ascii_case(name) == wanted) return value;
  }
  return {};
}

const ConsoleListing* ConsoleRecords::find(ConsoleFile file, int index) const {
  for (const ConsoleListing& listing : files) {
    if (listing.file == file && listing.index == index) return &listing;
  }
  return nullptr;
}

ConsoleRecords read_console(std::string_view console_text) { return ConsoleReader(console_text).read(); }

bool is_progress_line(std::string_view line) { return line.starts_with("frame=") || line.starts_with("size="); }

std::string console_file_listing(const std::string& console_text, ConsoleFile file, int index) {
  const ConsoleRecords records = read_console(console_text);
  const ConsoleListing* listing = records.find(file, index);
  if (!listing) return {};
  return console_text.substr(listing->begin, listing->end - listing->begin);
}

std::vector<ConsoleStream> console_streams(const std::string& console_text, ConsoleFile file, int index) {
  ConsoleRecords records = read_console(console_text);
  for (ConsoleListing& listing : records.files) {
    if (listing.file == file && listing.index == index) return std::move(listing.streams);
  }
  return {};
}

const ConsoleStream* main_video_stream(const std::vector<ConsoleStream>& streams) {
  const ConsoleStream* first = nullptr;
  for (const ConsoleStream& stream : streams) {
    if (stream.kind != "Video") continue;
    if (!stream.attached_picture) return &stream;
    if (!first) first = &stream;
  }
  return first;
}

bool has_picture_stream(const std::vector<ConsoleStream>& streams) {
  return std::ranges::any_of(streams, [](const ConsoleStream& stream) {
    return stream.kind == "Video" && !stream.attached_picture;
  });
}

int count_streams(const std::vector<ConsoleStream>& streams, const std::string& kind) {
  int count = 0;
  for (const ConsoleStream& stream : streams) count += stream.kind == kind ? 1 : 0;
  return count;
}

ConsoleFinalReport console_final_report(const std::string& console_text) {
  return read_console(console_text).final_report;
}
