#!/usr/bin/env bash
# Configures and builds into a build folder (default: build). Extra arguments go to
# cmake; BUILD_TARGETS names the targets to build (default: all of them).
# The program lands in <build>/run/videotool with <build>/run/bin/ffmpeg beside it.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${BUILD_DIR:-build}
cmake -S . -B "$build_dir" -G Ninja "$@"
targets=()
for target in ${BUILD_TARGETS:-}; do targets+=(--target "$target"); done
cmake --build "$build_dir" -j "$(nproc)" "${targets[@]}"
