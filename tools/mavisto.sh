#!/usr/bin/env bash
# One entry point for a fresh Debian 12 machine:
#   bash tools/mavisto.sh run    install what is missing, build, start the program
#   bash tools/mavisto.sh test   install what is missing, build, run every test
#   bash tools/mavisto.sh bench  install what is missing, build, run the benchmarks
#   bash tools/mavisto.sh package  build the Debian package (Release) into out/, check it, run lintian
#   bash tools/mavisto.sh screenshots  remake the README's screenshots in docs/ (Release build, Xvfb)
set -euo pipefail

here=$(cd "$(dirname "$0")/.." && pwd)
mode=${1:-run}
build=${MAVISTO_BUILD_DIR:-$here/build}
# The package is made from a Release build of its own.
release=${MAVISTO_RELEASE_DIR:-$here/build-release}

packages=(build-essential cmake ninja-build pkg-config git
  qt6-base-dev qt6-base-dev-tools qt6-base-private-dev libgl-dev libxkbcommon-dev libxcb1-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  fonts-liberation2 fontconfig
  xvfb xauth jwm xdotool xclip x11-utils x11-xserver-utils imagemagick python3
  dpkg-dev file binutils appstream desktop-file-utils librsvg2-bin man-db
  libqt6dbus6 dbus-daemon weston xwayland qt6-wayland clang-format)
[ "$mode" = bench ] && packages+=(gpick procps)
[ "$mode" = package ] && packages+=(lintian)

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

# Configures (when new) and builds a Release folder.
build_release() {
  [ -f "$1/CMakeCache.txt" ] || cmake -S "$here" -B "$1" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build "$1" --parallel "$(nproc)"
}

if [ "$mode" != package ] && [ "$mode" != screenshots ]; then
  type=RelWithDebInfo
  [ "$mode" = run ] && type=Release
  [ "$mode" = bench ] && type=Release
  cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=$type >/dev/null
  cmake --build "$build" --parallel "$(nproc)"
fi

case "$mode" in
  run)
    exec "$build/src/app/mavisto"
    ;;
  test)
    # The package checks first, in the Release folder; the whole suite last.
    build_release "$release"
    status=0
    (cd "$release" && ctest --output-on-failure -L package --timeout 600) || status=1
    cd "$build"
    ctest --output-on-failure --parallel "$(nproc)" --timeout 600 || status=1
    exit $status
    ;;
  package)
    build_release "$release"
    bash "$here/tools/check_package.sh" "$release" "$here/out"
    deb=$(ls "$here"/out/mavisto_*.deb)
    # Lintian's remaining notes are explained in the README (Debian package).
    lintian --fail-on error --pedantic --display-info "$deb"
    echo "package: $deb"
    echo "install with: sudo apt install $deb"
    ;;
  screenshots)
    build_release "$release"
    python3 "$here/tools/screenshots.py" "$release/src/app/mavisto" "$here/docs"
    ;;
  bench)
    for b in "$build"/bench/*/bench_*; do [ -x "$b" ] && "$b"; done
    [ -x "$here/bench/process/compare.sh" ] && bash "$here/bench/process/compare.sh" "$build/src/app/mavisto"
    ;;
  *)
    echo "usage: $0 run|test|bench|package|screenshots" >&2
    exit 2
    ;;
esac
