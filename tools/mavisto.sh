#!/usr/bin/env bash
# One entry point for a fresh Debian 12 machine:
#   bash tools/mavisto.sh run    install what is missing, build Release, start the program
#   bash tools/mavisto.sh test   install what is missing, then three builds and their tests:
#                                build/          RelWithDebInfo: every test, every journey
#                                build-release/  Release, what `run` builds: unit and window
#                                                tests, two journeys, the install
#                                build-asan/     AddressSanitizer + UndefinedBehaviorSanitizer:
#                                                unit and window tests; any report fails
#   bash tools/mavisto.sh bench  install what is missing, build Release, run the benchmarks
# MAVISTO_BUILD_DIR moves build/ (the other two sit beside it); MAVISTO_JOBS
# caps the parallel jobs (default: every core).
set -euo pipefail

here=$(cd "$(dirname "$0")/.." && pwd)
mode=${1:-run}
build=${MAVISTO_BUILD_DIR:-$here/build}
release=$build-release
asan=$build-asan
jobs=${MAVISTO_JOBS:-$(nproc)}

packages=(build-essential cmake ninja-build pkg-config git
  qt6-base-dev qt6-base-dev-tools libgl-dev libxkbcommon-dev libxcb1-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  fonts-liberation2 fontconfig
  xvfb xauth jwm xdotool xclip x11-utils x11-xserver-utils imagemagick python3)
[ "$mode" = bench ] && packages+=(gpick procps)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo=""
  [ "$(id -u)" -ne 0 ] && sudo=sudo
  echo "Installing: ${missing[*]}"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

# Configures and builds one folder; the arguments go to CMake.
build_in() {
  local dir=$1
  shift
  cmake -S "$here" -B "$dir" -G Ninja "$@" >/dev/null
  cmake --build "$dir" --parallel "$jobs"
}

# The configuration users run: `run`, `bench`, the README's install and the
# test command's second pass all build exactly this.
release_config=(-DCMAKE_BUILD_TYPE=Release)

case "$mode" in
  run)
    build_in "$release" "${release_config[@]}"
    exec "$release/src/app/mavisto"
    ;;
  test)
    echo "== RelWithDebInfo ($build): every test"
    build_in "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo
    (cd "$build" && ctest --output-on-failure --parallel "$jobs" --timeout 600)

    echo "== Release ($release): unit and window tests, two journeys, the install"
    build_in "$release" "${release_config[@]}"
    (cd "$release" && ctest --output-on-failure --parallel "$jobs" --timeout 600 -L '^(unit|gui|release)$')
    staged=$(mktemp -d)
    trap 'rm -rf "$staged"' EXIT
    DESTDIR=$staged cmake --install "$release" >/dev/null
    for f in bin/mavisto share/applications/mavisto.desktop share/icons/hicolor/256x256/apps/mavisto.png; do
      [ -e "$staged/usr/local/$f" ] || { echo "install left out $f" >&2; exit 1; }
    done

    echo "== Sanitizers ($asan): unit and window tests"
    build_in "$asan" -DCMAKE_BUILD_TYPE=Debug -DMAVISTO_SANITIZE=ON -DMAVISTO_BENCH=OFF
    (cd "$asan" &&
      ASAN_OPTIONS=halt_on_error=1:detect_leaks=1:detect_stack_use_after_return=1 \
      UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
      LSAN_OPTIONS=suppressions=$here/tools/lsan.supp:print_suppressions=0 \
      ctest --output-on-failure --parallel "$jobs" --timeout 600 -L '^(unit|gui)$')
    ;;
  bench)
    build_in "$release" "${release_config[@]}"
    for b in "$release"/bench/*/bench_*; do [ -x "$b" ] && "$b"; done
    [ -x "$here/bench/process/compare.sh" ] && bash "$here/bench/process/compare.sh" "$release/src/app/mavisto"
    ;;
  *)
    echo "usage: $0 run|test|bench" >&2
    exit 2
    ;;
esac
