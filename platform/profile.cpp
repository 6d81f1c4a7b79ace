#include "platform/profile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <iterator>
#include <mutex>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/codepage.h"
#include "platform/files.h"

namespace {

constexpr std::string_view utf8_bom = "\xEF\xBB\xBF";

std::mutex profile_write_mutex;

std::string_view trim(std::string_view s) {
  const auto first = s.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  const auto last = s.find_last_not_of(" \t");
  return s.substr(first, last - first + 1);
}

bool equal_ignoring_ascii_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

// The lines of `bytes` without their line ends ("\n" or "\r\n").
std::vector<std::string> split_lines(std::string_view bytes) {
  std::vector<std::string> lines;
  while (!bytes.empty()) {
    const auto nl = bytes.find('\n');
    std::string_view line = bytes.substr(0, nl);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.emplace_back(line);
    if (nl == std::string_view::npos) break;
    bytes.remove_prefix(nl + 1);
  }
  return lines;
}

// A file split into lines: each line's text (UTF-8) and, in a code page 936 file while
// the line is as it was read, its bytes in the file, which a write puts back unchanged
// (a UTF-8 line's bytes are its text).
struct IniText {
  bool bom = false;
  FileTextEncoding encoding = FileTextEncoding::utf8;
  std::vector<std::string> lines;
  std::vector<std::optional<std::string>> file_bytes;  // one per line; none: the text encoded

  void set_line(size_t i, std::string text) {
    lines[i] = std::move(text);
    file_bytes[i].reset();
  }
  void insert_line(size_t at, std::string text) {
    lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(at), std::move(text));
    file_bytes.insert(file_bytes.begin() + static_cast<std::ptrdiff_t>(at), std::nullopt);
  }
};

// A file with a byte-order mark is UTF-8. Any other is read as its lines decide
// (platform/codepage.h): a file carried over in code page 936 is read in it, and
// written back in it; a line with bytes that read as nothing changes nothing for the
// other lines.
IniText read_ini_text(std::string_view file_bytes) {
  IniText text;
  if (file_bytes.substr(0, utf8_bom.size()) == utf8_bom) {
    text.bom = true;
    file_bytes.remove_prefix(utf8_bom.size());
  }
  std::vector<std::string> raw = split_lines(file_bytes);
  if (!text.bom) {
    FileText file = decode_file_text(file_bytes);
    text.encoding = file.encoding;
    if (text.encoding == FileTextEncoding::gbk) text.lines = split_lines(file.text);
  }
  if (text.encoding == FileTextEncoding::utf8) {
    text.lines = std::move(raw);  // the lines are their bytes
    text.file_bytes.resize(text.lines.size());
    return text;
  }
  if (text.lines.size() != raw.size()) text.lines = raw;
  text.file_bytes.assign(std::make_move_iterator(raw.begin()), std::make_move_iterator(raw.end()));
  return text;
}

// The bytes of the file: each unchanged line as it was read, the others in the file's
// encoding; every line ends with CRLF.
std::string ini_file_bytes(const IniText& text) {
  std::string out;
  if (text.bom) out += utf8_bom;
  for (size_t i = 0; i < text.lines.size(); ++i) {
    out += text.file_bytes[i] ? *text.file_bytes[i] : encode_file_text(text.lines[i], text.encoding);
    out += "\r\n";
  }
  return out;
}

// The section name of a header line, or nothing when the line is no header.
std::optional<std::string_view> section_of(std::string_view line) {
  line = trim(line);
  if (line.empty() || line.front() != '[') return std::nullopt;
  line.remove_prefix(1);
  return trim(line.substr(0, line.find(']')));
}

// Where a key sits in a file: the lines of the first section of that name and the
// key's first line in it.
struct KeyPlace {
  std::optional<size_t> header;     // the section's header line
  size_t section_end = 0;           // one past the section's last line
  std::optional<size_t> key_line;   // the key's line
};

KeyPlace find_key(const std::vector<std::string>& lines, std::string_view section, std::string_view key) {
  KeyPlace place;
  for (size_t i = 0; i < lines.size(); ++i) {
    const auto name = section_of(lines[i]);
    if (name) {
      if (place.header) break;  // the section ends at the next header
      if (equal_ignoring_ascii_case(*name, section)) place.header = i;
      continue;
    }
    if (!place.header) continue;
    place.section_end = i + 1;
    if (place.key_line) continue;
    const std::string_view line = lines[i];
    const auto eq = line.find('=');
    if (eq != std::string_view::npos && equal_ignoring_ascii_case(trim(line.substr(0, eq)), key)) {
      place.key_line = i;
    }
  }
  if (place.header && place.section_end == 0) place.section_end = *place.header + 1;
  return place;
}

bool holds_forbidden_byte(std::string_view s) { return s.find_first_of(std::string_view("\r\n\0", 3)) != s.npos; }

}  // namespace

std::string read_profile_text(const std::string& path, const std::string& section, const std::string& key,
                              const std::string& default_value) {
  const std::string_view wanted_section = trim(section), wanted_key = trim(key);
  if (wanted_key.empty()) return default_value;
  const auto bytes = read_file_bytes(path);
  if (!bytes) return default_value;
  const IniText text = read_ini_text(*bytes);
  const KeyPlace place = find_key(text.lines, wanted_section, wanted_key);
  if (!place.key_line) return default_value;
  const std::string_view line = text.lines[*place.key_line];
  return std::string(trim(line.substr(line.find('=') + 1)));
}

namespace {

bool valid_section(std::string_view section) {
  const std::string_view name = trim(section);
  return !name.empty() && !holds_forbidden_byte(section) && name.find(']') == name.npos;
}

bool valid_pair(const std::string& key, const std::string& value) {
  const std::string_view name = trim(key);
  return !name.empty() && !holds_forbidden_byte(key) && !holds_forbidden_byte(value) &&
         name.find('=') == name.npos && name.front() != '[';
}

// Applies `pairs` (all valid) to the file's lines in order, as one write each would.
void apply_pairs(IniText& text, std::string_view section, const std::vector<std::pair<std::string, std::string>>& pairs) {
  for (const auto& [key, value] : pairs) {
    const std::string_view name = trim(key);
    const KeyPlace place = find_key(text.lines, section, name);
    if (place.key_line) {
      const std::string& line = text.lines[*place.key_line];
      text.set_line(*place.key_line, line.substr(0, line.find('=') + 1) + value);
    } else if (place.header) {
      // After the section's last line that is not blank, so a blank line before the
      // next section stays where it is.
      size_t at = place.section_end;
      while (at > *place.header + 1 && trim(text.lines[at - 1]).empty()) --at;
      text.insert_line(at, std::string(name) + "=" + value);
    } else {
      text.insert_line(text.lines.size(), "[" + std::string(section) + "]");
      text.insert_line(text.lines.size(), std::string(name) + "=" + value);
    }
  }
}

// Reads the file once, applies the pairs and replaces it once. False when the file
// cannot be read or replaced.
bool write_pairs(const std::string& path, std::string_view section,
                 const std::vector<std::pair<std::string, std::string>>& pairs) {
  std::lock_guard lock(profile_write_mutex);
  // Write through a link to its target, so that the link stays.
  std::string target = path;
  mode_t mode = 0644;
  struct stat st;
  if (::lstat(path.c_str(), &st) == 0) {
    if (S_ISLNK(st.st_mode)) {
      char real[PATH_MAX];
      if (!::realpath(path.c_str(), real)) return false;
      target = real;
      if (::stat(target.c_str(), &st) != 0) return false;
    }
    if (!S_ISREG(st.st_mode)) return false;
    mode = st.st_mode & 07777;
  }

  bool missing = false;
  const auto bytes = read_file_bytes(target, &missing);
  if (!bytes && !missing) return false;  // never replace a file that could not be read
  IniText text = bytes ? read_ini_text(*bytes) : IniText{};
  apply_pairs(text, section, pairs);
  return replace_file_contents(target, ini_file_bytes(text), mode);
}

}  // namespace

bool write_profile_text(const std::string& path, const std::string& section, const std::string& key,
                        const std::string& value) {
  if (path.empty() || !valid_section(section) || !valid_pair(key, value)) return false;
  return write_pairs(path, trim(section), {{key, value}});
}

bool write_profile_texts(const std::string& path, const std::string& section,
                         const std::vector<std::pair<std::string, std::string>>& pairs) {
  if (path.empty() || !valid_section(section)) return false;
  std::vector<std::pair<std::string, std::string>> accepted;
  accepted.reserve(pairs.size());
  for (const auto& pair : pairs)
    if (valid_pair(pair.first, pair.second)) accepted.push_back(pair);
  if (accepted.empty()) return pairs.empty();
  return write_pairs(path, trim(section), accepted) && accepted.size() == pairs.size();
}
