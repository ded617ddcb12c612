#!/bin/sh
# Builds the model file fuzz target over a core instrumented throughout (clang, into
# build-fuzz/ or the folder given as $QUADRIVEL_FUZZ_DIR) and runs it from the stored
# model files: scripts/fuzz.sh [seconds, 600] [parallel jobs, 2]. The corpus it grows
# stays in <folder>/corpus; a failing input is left in <folder> as crash-*, leak-*,
# timeout-* or oom-*, and each job's log as fuzz-<n>.log.
set -eu
cd "$(dirname "$0")/.."
ROOT="$(pwd)"
./scripts/install-deps.sh
DIR="${QUADRIVEL_FUZZ_DIR:-build-fuzz}"
TIME="${1:-600}"
JOBS="${2:-2}"
if [ ! -f "$DIR/build.ninja" ]; then
    cmake -S . -B "$DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang-14 \
        -DCMAKE_CXX_COMPILER=clang++-14 -DQUADRIVEL_FUZZ=ON >/dev/null
fi
cmake --build "$DIR" --target model_file_fuzzer
mkdir -p "$DIR/corpus"
cd "$DIR"
exec ./tests/model/model_file_fuzzer -max_total_time="$TIME" -jobs="$JOBS" -workers="$JOBS" \
    -rss_limit_mb=2048 -timeout=20 corpus "$ROOT/tests/data/model-files"
