#!/usr/bin/env bash
# Installs what the program needs, builds the program alone (the tests and benchmarks
# are left to scripts/test.sh), installs it for this user into the XDG data folder
# (~/.local/share/videotool, with its menu entry and icon) and starts it from there.
# Settings of a program run from the build's own run folder are carried over once.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
build_dir=${BUILD_DIR:-build}
BUILD_TARGETS=videotool scripts/build.sh -DQF_TESTS=OFF
data_home=${XDG_DATA_HOME:-}
[[ "$data_home" == /* ]] || data_home=$HOME/.local/share
cmake --install "$build_dir" --prefix "$data_home"
scripts/carry-over-settings.sh "$(cd "$build_dir" && pwd -P)/run" "$data_home/videotool"
exec "$data_home/videotool/videotool" "$@"
