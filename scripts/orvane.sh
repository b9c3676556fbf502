#!/usr/bin/env bash
# One entry for setting up, building, playing and testing on Debian 12.
#   scripts/orvane.sh play   install what is missing, build, write the sample data, start the game
#   scripts/orvane.sh test   install what is missing, build, run every test (plain, then ASan/UBSan with fuzzers)
set -euo pipefail

cd "$(dirname "$0")/.."
ROOT=$(pwd)
JOBS=$(nproc)
FUZZ_SECONDS=${FUZZ_SECONDS:-10}

PACKAGES=(build-essential cmake ninja-build pkg-config
  libsdl1.2-dev libsdl-mixer1.2-dev libsdl-image1.2-dev libsdl-gfx1.2-dev
  libyaml-cpp-dev libboost-dev liblodepng-dev libgl1-mesa-dev libgl1-mesa-dri
  googletest libgtest-dev libbenchmark-dev libadplug-dev xvfb xauth
  clang libclang-rt-14-dev)

install_missing() {
  local missing=()
  for p in "${PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  local sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  echo "Installing: ${missing[*]}"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
}

# Release, as the benchmarks' goals assume; the tests run on the same build.
build_release() {
  cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DORVANE_BENCH=ON
  cmake --build build/release -j "$JOBS"
}

case "${1:-}" in
  play)
    install_missing
    build_release
    # Written afresh each time (it takes a moment), so it always matches the game just built.
    build/release/orvane-make-data build/sample-data
    shift
    exec build/release/orvane -data "$ROOT/build/sample-data/" "$@"
    ;;
  test)
    install_missing
    export SDL_VIDEODRIVER=${SDL_VIDEODRIVER:-dummy} SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
    build_release
    ctest --test-dir build/release -j "$JOBS" --output-on-failure --timeout 300

    # The same tests under AddressSanitizer and UndefinedBehaviorSanitizer, with the fuzz targets.
    CC=clang CXX=clang++ cmake -S . -B build/asan -G Ninja -DCMAKE_BUILD_TYPE=Debug \
      -DORVANE_SANITIZE=ON -DORVANE_FUZZ=ON
    cmake --build build/asan -j "$JOBS"
    export LSAN_OPTIONS="suppressions=$ROOT/scripts/lsan.supp"
    export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
    # Each fuzz target runs for FUZZ_SECONDS, one a core; any finding fails the run.
    run_fuzzer() {
      local fuzzer=$1 name corpus seeds
      name=$(basename "$fuzzer")
      corpus="build/asan/corpus/$name"
      seeds="fuzz/seeds/${name#fuzz_}"
      mkdir -p "$corpus"
      [ -d "$seeds" ] || seeds=""
      # The outer limit stops a fuzzer that hangs while reporting, so the run always ends.
      if timeout --kill-after=10 $(( FUZZ_SECONDS * 3 + 60 )) \
           "$fuzzer" -max_total_time="$FUZZ_SECONDS" -rss_limit_mb=2048 -print_final_stats=0 \
           "$corpus" $seeds > "build/asan/$name.log" 2>&1; then
        echo "Fuzzed $name for ${FUZZ_SECONDS}s: no finding"
      else
        echo "Fuzzing $name found a fault:"; tail -60 "build/asan/$name.log"; return 1
      fi
    }
    export -f run_fuzzer
    export FUZZ_SECONDS
    # The campaign clock's fuzzer starts from a month-end checkpoint of the headless campaign,
    # its campaign document without the save's header.
    clock_seed=build/asan/corpus/simulate-seed
    rm -rf "$clock_seed" && mkdir -p "$clock_seed" build/asan/corpus/fuzz_CampaignClockFuzz
    build/asan/orvane-make-data "$clock_seed/data" > /dev/null
    build/asan/orvane-simulate -data "$clock_seed/data" -user "$clock_seed" --months 1 --seed 23 \
      --checkpoint-month 1 month1.sav > /dev/null
    sed '1,/^---$/d' "$clock_seed/month1.sav" > build/asan/corpus/fuzz_CampaignClockFuzz/month1
    ls build/asan/fuzz/fuzz_* 2>/dev/null | xargs -r -n 1 -P "$JOBS" bash -c 'run_fuzzer "$0"'
    ctest --test-dir build/asan -j "$JOBS" --output-on-failure --timeout 600
    ;;
  *)
    echo "usage: $0 play|test" >&2
    exit 2
    ;;
esac
