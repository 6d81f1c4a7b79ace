#include "platform/codepage.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <optional>
#include <vector>

namespace {

// Converts `input` from `from` to `to`. `unit` is the size of the input's smallest
// piece (skipped when it cannot be converted) and `replacement` the target encoding's
// U+FFFD.
std::string convert(std::string_view input, const char* from, const char* to, size_t unit,
                    std::string_view replacement) {
  std::string out;
  if (input.empty()) return out;
  const iconv_t cd = ::iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) return out;
  out.reserve(input.size() * 2);
  char* in_ptr = const_cast<char*>(input.data());
  size_t in_left = input.size();
  char buffer[4096];
  while (in_left > 0) {
    char* out_ptr = buffer;
    size_t out_left = sizeof buffer;
    const size_t rc = ::iconv(cd, &in_ptr, &in_left, &out_ptr, &out_left);
    out.append(buffer, static_cast<size_t>(out_ptr - buffer));
    if (rc != static_cast<size_t>(-1)) continue;
    if (errno == E2BIG) continue;  // the buffer is full: go on with an empty one
    out.append(replacement);
    if (errno == EILSEQ) {
      const size_t skip = in_left < unit ? in_left : unit;
      in_ptr += skip;
      in_left -= skip;
      ::iconv(cd, nullptr, nullptr, nullptr, nullptr);  // back to the initial state
      continue;
    }
    break;  // EINVAL: an incomplete piece at the end, now replaced
  }
  ::iconv_close(cd);
  return out;
}

}  // namespace

std::string utf8_to_utf16le(std::string_view utf8) {
  return convert(utf8, "UTF-8", "UTF-16LE", 1, std::string_view("\xFD\xFF", 2));
}

std::string utf16le_to_utf8(std::string_view utf16le) {
  return convert(utf16le, "UTF-16LE", "UTF-8", 2, "\xEF\xBF\xBD");
}

std::string utf16be_to_utf8(std::string_view utf16be) {
  return convert(utf16be, "UTF-16BE", "UTF-8", 2, "\xEF\xBF\xBD");
}

// ---------------------------------------------------------------- code page 936

namespace {

// The length of the valid UTF-8 sequence at the start of `bytes`, 0 when there is none.
std::size_t utf8_sequence_length(std::string_view bytes) {
  if (bytes.empty()) return 0;
  const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(bytes[i]); };
  const std::uint8_t first = byte(0);
  if (first < 0x80) return 1;
  std::size_t length = 0;
  std::uint8_t low = 0x80, high = 0xBF;  // the range of the second byte
  if (first >= 0xC2 && first <= 0xDF) {
    length = 2;
  } else if (first >= 0xE0 && first <= 0xEF) {
    length = 3;
    if (first == 0xE0) low = 0xA0;   // no overlong form
    if (first == 0xED) high = 0x9F;  // no surrogate
  } else if (first >= 0xF0 && first <= 0xF4) {
    length = 4;
    if (first == 0xF0) low = 0x90;
    if (first == 0xF4) high = 0x8F;  // nothing above U+10FFFF
  } else {
    return 0;
  }
  if (bytes.size() < length || byte(1) < low || byte(1) > high) return 0;
  for (std::size_t i = 2; i < length; ++i) {
    if (byte(i) < 0x80 || byte(i) > 0xBF) return 0;
  }
  return length;
}

// An iconv conversion that stops at the first piece it cannot convert.
class Converter {
 public:
  Converter(const char* to, const char* from) : cd_(::iconv_open(to, from)) {}
  ~Converter() {
    if (ok()) ::iconv_close(cd_);
  }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;
  bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

  // Converts from the start of `input` onto `out` up to the end or the first piece it
  // cannot convert; the number of input bytes converted.
  std::size_t convert(std::string_view input, std::string& out) {
    char* in_ptr = const_cast<char*>(input.data());
    std::size_t in_left = input.size();
    char buffer[4096];
    while (in_left > 0) {
      char* out_ptr = buffer;
      std::size_t out_left = sizeof buffer;
      const std::size_t rc = ::iconv(cd_, &in_ptr, &in_left, &out_ptr, &out_left);
      out.append(buffer, static_cast<std::size_t>(out_ptr - buffer));
      if (rc == static_cast<std::size_t>(-1) && errno != E2BIG) break;
    }
    ::iconv(cd_, nullptr, nullptr, nullptr, nullptr);  // back to the initial state
    return input.size() - in_left;
  }

 private:
  iconv_t cd_;
};

// A conversion that goes on where `main` stops: there `wider` converts the piece
// `piece` says (its length at that place; 0: none), and where that fails too one byte
// is kept as it is.
template <typename Piece>
class KeepingConverter {
 public:
  KeepingConverter(const char* to, const char* from, const char* wider_to, const char* wider_from, Piece piece)
      : main_(to, from), wider_(wider_to, wider_from), piece_(piece) {}

  // Converts `input` onto `out`; false when a byte was kept as it is.
  bool convert(std::string_view input, std::string& out) {
    if (!main_.ok() || !wider_.ok()) {
      out += input;
      return false;
    }
    bool whole = true;
    while (!input.empty()) {
      input.remove_prefix(main_.convert(input, out));
      if (input.empty()) break;
      const std::size_t length = std::min(piece_(input), input.size());
      const std::size_t done = length > 0 ? wider_.convert(input.substr(0, length), out) : 0;
      if (done > 0) {
        input.remove_prefix(done);
      } else {
        whole = false;
        out += input.front();
        input.remove_prefix(1);
      }
    }
    return whole;
  }

 private:
  Converter main_, wider_;
  Piece piece_;
};

// Code page 936 to UTF-8: where the code page stops, a four-byte GB18030 sequence may
// stand.
auto gbk_reader() {
  return KeepingConverter("UTF-8", "CP936", "UTF-8", "GB18030", [](std::string_view) { return std::size_t{4}; });
}

}  // namespace

bool is_valid_utf8(std::string_view bytes) {
  while (!bytes.empty()) {
    const std::size_t length = utf8_sequence_length(bytes);
    if (length == 0) return false;
    bytes.remove_prefix(length);
  }
  return true;
}

std::string gbk_to_utf8(std::string_view gbk) {
  std::string out;
  out.reserve(gbk.size() * 3 / 2);
  gbk_reader().convert(gbk, out);
  return out;
}

std::string utf8_to_gbk(std::string_view utf8) {
  // Where code page 936 stops on a character it lacks, GB18030 writes it; a byte that
  // is no UTF-8 stays.
  std::string out;
  out.reserve(utf8.size());
  KeepingConverter("CP936", "UTF-8", "GB18030", "UTF-8", utf8_sequence_length).convert(utf8, out);
  return out;
}

namespace {

bool holds_non_ascii(std::string_view bytes) {
  return std::any_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
}

// Calls `each` with every line of `bytes`, its line end ("\n") included.
template <typename Each>
void for_each_line(std::string_view bytes, Each each) {
  while (!bytes.empty()) {
    const std::size_t end = bytes.find('\n');
    const std::size_t length = end == std::string_view::npos ? bytes.size() : end + 1;
    each(bytes.substr(0, length));
    bytes.remove_prefix(length);
  }
}

// The lines of a file's bytes, read for the file's encoding (see file_text_encoding)
// and, for a code page 936 file, for its text: each line is converted once at most.
class FileLines {
 public:
  explicit FileLines(std::string_view bytes) : bytes_(bytes) {
    for_each_line(bytes, [&](std::string_view line) {
      if (!holds_non_ascii(line)) return;
      if (is_valid_utf8(line)) {
        ++utf8_lines_;
        return;
      }
      std::string text;
      if (read_gbk(line, text)) ++gbk_lines_;
      gbk_texts_.push_back(std::move(text));
    });
  }

  FileTextEncoding encoding() const {
    // Where no line reads wholly in either, a file that is no UTF-8 is taken as the
    // code page, as a file of the original platform would be.
    if (gbk_lines_ == 0 && utf8_lines_ == 0) {
      return is_valid_utf8(bytes_) ? FileTextEncoding::utf8 : FileTextEncoding::gbk;
    }
    return gbk_lines_ > utf8_lines_ ? FileTextEncoding::gbk : FileTextEncoding::utf8;
  }

  // The text of the bytes as a code page 936 file (see decode_file_text): a line that
  // is no UTF-8 as read above, a UTF-8 line in the code page when it reads wholly in
  // it, else as it stands.
  std::string gbk_text() {
    std::string out;
    out.reserve(bytes_.size() * 3 / 2);
    auto read = gbk_texts_.begin();
    for_each_line(bytes_, [&](std::string_view line) {
      if (!holds_non_ascii(line)) {
        out += line;
      } else if (!is_valid_utf8(line)) {
        out += *read++;
      } else if (std::string text; read_gbk(line, text)) {
        out += text;
      } else {
        out += line;
      }
    });
    return out;
  }

 private:
  // Appends the code page text of `line` to `out`; true when it reads wholly. The
  // conversions are made for the first line that needs them.
  bool read_gbk(std::string_view line, std::string& out) {
    if (!gbk_) gbk_.emplace();
    return gbk_->reader.convert(line, out);
  }

  struct GbkReader {  // made in place: a conversion cannot be moved
    decltype(gbk_reader()) reader = gbk_reader();
  };

  std::string_view bytes_;
  std::optional<GbkReader> gbk_;
  int utf8_lines_ = 0, gbk_lines_ = 0;
  std::vector<std::string> gbk_texts_;  // the code page text of each line that is no UTF-8
};

}  // namespace

FileTextEncoding file_text_encoding(std::string_view bytes) { return FileLines(bytes).encoding(); }

FileText decode_file_text(std::string_view bytes) {
  FileLines lines(bytes);
  FileText file;
  file.encoding = lines.encoding();
  file.text = file.encoding == FileTextEncoding::gbk ? lines.gbk_text() : std::string(bytes);
  return file;
}

std::string encode_file_text(std::string_view text, FileTextEncoding encoding) {
  return encoding == FileTextEncoding::gbk ? utf8_to_gbk(text) : std::string(text);
}
