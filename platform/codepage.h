#pragma once
// Conversions between the program's texts (UTF-8) and UTF-16, and between them and
// code page 936 (GBK), with iconv.
//
// UTF-16 is handled as bytes: two per code unit (UTF-16LE low byte first, UTF-16BE
// high byte first), no byte-order mark and no terminator unless the input holds one.
// Input that is not valid in its encoding (a stray byte, a truncated or overlong
// sequence, an unpaired surrogate) comes out as U+FFFD, one per offending piece, and
// the rest is converted normally.

#include <string>
#include <string_view>

// The UTF-16LE form of the UTF-8 text `utf8`.
std::string utf8_to_utf16le(std::string_view utf8);

// The UTF-8 form of the UTF-16LE bytes `utf16le`; an odd last byte counts as an
// incomplete unit and becomes U+FFFD.
std::string utf16le_to_utf8(std::string_view utf16le);

// The UTF-8 form of the UTF-16BE bytes `utf16be` (the byte order of font name tables),
// with the same replacements as `utf16le_to_utf8`.
std::string utf16be_to_utf8(std::string_view utf16be);

// True when `bytes` is valid UTF-8: no stray or missing continuation byte, no overlong
// form, no surrogate, nothing above U+10FFFF.
bool is_valid_utf8(std::string_view bytes);

// The UTF-8 form of text in code page 936 (GBK). A four-byte sequence of GB18030 (the
// code page's extension, which can write every character) is read as well. A byte
// that reads as neither is kept as it is, never replaced, so that writing the text
// back with `utf8_to_gbk` gives the same bytes.
std::string gbk_to_utf8(std::string_view gbk);

// The code page 936 form of a UTF-8 text. A character the code page lacks is written
// in its GB18030 form; a byte that is no UTF-8 is kept as it is.
std::string utf8_to_gbk(std::string_view utf8);

// The encodings of a settings or command file: UTF-8, or code page 936 for a file
// carried over from the original platform.
enum class FileTextEncoding { utf8, gbk };

struct FileText {
  std::string text;  // UTF-8 (bytes that read as nothing kept as they are)
  FileTextEncoding encoding = FileTextEncoding::utf8;
};

// The encoding of a file's bytes, decided line by line so that a few bad bytes cannot
// change how the rest is read: each line that holds a byte above ASCII counts for
// UTF-8 when it is valid UTF-8, else for code page 936 when it reads wholly in it, the
// four-byte sequences of GB18030 included (a line that reads in neither counts for
// nothing). Code page 936 when it has more lines than UTF-8, or when no line reads
// wholly in either and the bytes are no UTF-8.
FileTextEncoding file_text_encoding(std::string_view bytes);

// The text of a file's bytes: its encoding as `file_text_encoding` decides, and every
// line read on its own. In a UTF-8 file every line is taken as it stands, a byte that
// is no UTF-8 kept as it is (it may belong to a file name on disk). In a code page 936
// file a line is read in the code page, unless it does not read in it but is valid
// UTF-8 (a line added by a UTF-8 editor): then it is taken as it stands. Line ends are
// kept, so the text has the lines of the bytes, one for one.
FileText decode_file_text(std::string_view bytes);

// The bytes of `text` (UTF-8) for a file in `encoding`.
std::string encode_file_text(std::string_view text, FileTextEncoding encoding);
