#!/usr/bin/env bash
# Carries the settings of an earlier run folder over into a new one, once: its settings
# file (data/qfconfig.ini) and custom command file (data/ffmpeg.txt) are copied while
# the new run folder has no settings file. A page's output folder ("保存位置") stored
# as the earlier run folder's "新媒体", where a program run from its build folder wrote
# by default, is left out, so that the program takes its default output folder in the
# user's videos folder instead of one that a new build deletes. Every other byte of
# the file is kept (its code page, UTF-8 or GBK, and its line ends).
#
#   scripts/carry-over-settings.sh OLD_RUN_FOLDER NEW_RUN_FOLDER
set -euo pipefail
if [ $# -ne 2 ]; then
  echo "usage: $0 OLD_RUN_FOLDER NEW_RUN_FOLDER" >&2
  exit 2
fi
old=$1/data
new=$2/data
[ -f "$old/qfconfig.ini" ] || exit 0
if [ -e "$new/qfconfig.ini" ] || [ -L "$new/qfconfig.ini" ]; then exit 0; fi
mkdir -p "$new"

# The old default output folder as the program stored it: in UTF-8, or in GBK in a
# settings file that came in that code page.
export QF_OLD_OUTPUTS="保存位置=$1/新媒体"
QF_OLD_OUTPUTS_GBK=$(printf '%s' "$QF_OLD_OUTPUTS" | iconv -f UTF-8 -t GBK 2>/dev/null) || QF_OLD_OUTPUTS_GBK=$QF_OLD_OUTPUTS
export QF_OLD_OUTPUTS_GBK
copy=$(mktemp "$new/.qfconfig.ini.XXXXXX")
LC_ALL=C awk '{
  line = $0
  sub(/\r$/, "", line)
  if (line == ENVIRON["QF_OLD_OUTPUTS"] || line == ENVIRON["QF_OLD_OUTPUTS"] "/" ||
      line == ENVIRON["QF_OLD_OUTPUTS_GBK"] || line == ENVIRON["QF_OLD_OUTPUTS_GBK"] "/") next
  print
}' "$old/qfconfig.ini" > "$copy"
mv "$copy" "$new/qfconfig.ini"
if [ -f "$old/ffmpeg.txt" ] && [ ! -e "$new/ffmpeg.txt" ]; then cp "$old/ffmpeg.txt" "$new/ffmpeg.txt"; fi
echo "Settings carried over from $old into $new"
