// The console text a run keeps: the listings at its head and the end of what the
// converter printed, within a bound, in a shape the one reader still reads.

#include "engine/converter/bounded_console.h"

#include <gtest/gtest.h>

#include "engine/converter/console_streams.h"

namespace {

const std::string listing =
    "Input #0, mov,mp4,m4a,3gp,3g2,mj2, from 'a.mp4':\r\n"
    "  Duration: 00:10:00.00, start: 0.000000, bitrate: 73 kb/s\r\n"
    "  Stream #0:0: Video: h264 (High), yuv420p(progressive), 320x240, 25 fps\r\n"
    "Output #0, matroska, to 'b.mkv':\r\n"
    "  Stream #0:0: Video: h264 (High), yuv420p(progressive), 320x240, 25 fps\r\n";

std::string report(int second, char end = ' ') {
  const std::string time = std::to_string(100 + second / 60).substr(1) + ":" + std::to_string(100 + second % 60).substr(1);
  return "frame=" + std::to_string(second * 25) + " fps=25 q=28.0 size=" + std::to_string(second) + "kB time=00:" +
         time + ".00 bitrate=1kbits/s speed=1x   " + end;
}

}  // namespace

TEST(BoundedConsole, KeepsTheListingsAndTheEndOfAnEndlessConversion) {
  BoundedConsole console(4096, 1024);
  console.append(listing);
  // The reports run together on one line, as the runner hands them over.
  for (int second = 1; second < 600; ++second) {
    console.append(report(second));
    if (second % 7 == 0) console.append("\r\n");
    ASSERT_LT(console.size(), listing.size() + 2 * 1024 + 200);
  }
  console.append(report(600) + "\r\n");
  console.append("video:1kB audio:0kB subtitle:0kB other streams:0kB global headers:0kB muxing overhead: 1%\r\n");
  console.append("[aac @ 0x1] Qavg: 113.298\r\n");
  const std::string text = console.take();
  EXPECT_TRUE(text.starts_with(listing));
  const ConsoleRecords records = read_console(text);
  ASSERT_NE(records.find(ConsoleFile::input, 0), nullptr);
  EXPECT_EQ(records.find(ConsoleFile::input, 0)->duration(), "00:10:00");
  ASSERT_NE(records.find(ConsoleFile::output, 0), nullptr);
  EXPECT_TRUE(records.final_report.found);
  EXPECT_DOUBLE_EQ(records.final_report.size_kib, 600);
  EXPECT_DOUBLE_EQ(records.final_report.seconds, 600);
  EXPECT_TRUE(text.ends_with("Qavg: 113.298\r\n"));
  // The tail starts a report on a line of its own.
  const std::string tail = text.substr(listing.size());
  EXPECT_TRUE(is_progress_line(tail)) << tail.substr(0, 80);
}

TEST(BoundedConsole, AHeadBeyondItsLimitEndsAtALineBreak) {
  BoundedConsole console(100, 64);
  std::string lines;
  for (int i = 0; i < 10; ++i) lines += "    line of a long header " + std::to_string(i) + "\r\n";
  console.append(lines);
  console.append(lines);
  const std::string text = console.take();
  // The whole lines within the limit, then the end.
  const std::size_t head = lines.find("    line of a long header 3");
  ASSERT_LE(head, 100u);
  EXPECT_EQ(text.substr(0, head), lines.substr(0, head));
  EXPECT_TRUE(text.substr(head).starts_with("    line of a long header")) << text;
  EXPECT_LE(text.size(), 100u + 2 * 64);
  EXPECT_TRUE(text.ends_with("header 9\r\n"));

  // Nothing past the limit: everything stays as it came.
  BoundedConsole small(1 << 20, 1 << 10);
  small.append("a\r\nframe=1 time=00:00:01.00\r\nb");
  EXPECT_EQ(small.take(), "a\r\nframe=1 time=00:00:01.00\r\nb");
}
