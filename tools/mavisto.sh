#!/usr/bin/env bash
# One entry point for a fresh Debian 12 machine:
#   bash tools/mavisto.sh run    install what is missing, build, start the program
#   bash tools/mavisto.sh test   install what is missing, build, run every test
#   bash tools/mavisto.sh bench  install what is missing, build, run the benchmarks
set -euo pipefail

here=$(cd "$(dirname "$0")/.." && pwd)
mode=${1:-run}
build=${MAVISTO_BUILD_DIR:-$here/build}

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

type=RelWithDebInfo
[ "$mode" = run ] && type=Release
[ "$mode" = bench ] && type=Release
cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=$type >/dev/null
cmake --build "$build" --parallel "$(nproc)"

case "$mode" in
  run)
    exec "$build/src/app/mavisto"
    ;;
  test)
    cd "$build"
    exec ctest --output-on-failure --parallel "$(nproc)" --timeout 600
    ;;
  bench)
    for b in "$build"/bench/*/bench_*; do
      [ -x "$b" ] || continue
      case "$b" in
        */bench_repaint) python3 "$here/tests/e2e/under_x.py" "$b" ;;  # a tick drawn on a real X server
        *) "$b" ;;
      esac
    done
    [ -x "$here/bench/process/compare.sh" ] && bash "$here/bench/process/compare.sh" "$build/src/app/mavisto"
    ;;
  *)
    echo "usage: $0 run|test|bench" >&2
    exit 2
    ;;
esac
