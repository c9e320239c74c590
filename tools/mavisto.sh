#!/usr/bin/env bash
# One entry point for a fresh Debian 12 machine:
#   bash tools/mavisto.sh run    install what is missing, build Release, start the program
#   bash tools/mavisto.sh test   install what is missing, check the format, then two builds and their tests:
#                                build-release/  Release, what `run` builds: every test and
#                                                journey, the install, the package
#                                build-asan/     AddressSanitizer + UndefinedBehaviorSanitizer:
#                                                unit and window tests; any report fails
#   bash tools/mavisto.sh bench  install what is missing, build Release, run the benchmarks
#   bash tools/mavisto.sh package  build the Debian package (Release) into out/, check it, run lintian
#   bash tools/mavisto.sh screenshots  remake the README's screenshots in docs/ (Release build, Xvfb)
# MAVISTO_RELEASE_DIR and MAVISTO_ASAN_DIR move the two folders; MAVISTO_JOBS caps the parallel jobs (default: every core).
set -euo pipefail

here=$(cd "$(dirname "$0")/.." && pwd)
mode=${1:-run}
release=${MAVISTO_RELEASE_DIR:-$here/build-release}
asan=${MAVISTO_ASAN_DIR:-$here/build-asan}
jobs=${MAVISTO_JOBS:-$(nproc)}

packages=(build-essential cmake ninja-build pkg-config git
  qt6-base-dev qt6-base-dev-tools qt6-base-private-dev libgl-dev libxkbcommon-dev libxcb1-dev libxcb-shape0-dev libxcb-shm0-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  fonts-liberation2 fontconfig
  xvfb xauth jwm xdotool xclip x11-utils x11-xserver-utils imagemagick python3
  xfwm4 xfconf xfce4-panel xfce4-notifyd trayer openbox icewm metacity
  dpkg-dev file binutils appstream desktop-file-utils librsvg2-bin man-db
  libqt6dbus6 dbus-daemon weston xwayland qt6-wayland clang-format acl strace
  libpipewire-0.3-dev pipewire pipewire-bin wireplumber
  mutter xdg-desktop-portal xdg-desktop-portal-gnome dbus-x11 python3-gi python3-gi-cairo gir1.2-gtk-4.0
  gimp python3-tinycss2 at-spi2-core python3-pyatspi dbus-bin)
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

# Configures and builds one folder; the arguments go to CMake.
build_in() {
  local dir=$1
  shift
  cmake -S "$here" -B "$dir" -G Ninja "$@" >/dev/null
  cmake --build "$dir" --parallel "$jobs"
}

# The configuration users run: `run`, `bench`, `package`, the README's
# install and the test command's second pass all build exactly this.
build_release() { build_in "$release" -DCMAKE_BUILD_TYPE=Release; }

case "$mode" in
  run)
    build_release
    exec "$release/src/app/mavisto"
    ;;
  test)
    # Every pass runs even when an earlier one failed; any failure fails the
    # command. A build that fails stops it at once.
    status=0
    failed=()
    echo "== Format: tools/format.sh check"
    bash "$here/tools/format.sh" check || { status=1; failed+=("format"); }

    # Release is what users run: every test, the journeys included, goes
    # against it; the sanitizer pass below keeps the asserts live.
    echo "== Release ($release): every test, the journeys and the package included"
    build_release
    (cd "$release" && ctest --output-on-failure --parallel "$jobs" --timeout 600) || { status=1; failed+=("release tests"); }

    staged=$(mktemp -d)
    trap 'rm -rf "$staged"' EXIT
    DESTDIR=$staged cmake --install "$release" >/dev/null
    for f in bin/mavisto share/applications/example.mavisto.Mavisto.desktop share/man/man1/mavisto.1.gz \
      share/icons/hicolor/256x256/apps/mavisto.png; do
      [ -e "$staged/usr/local/$f" ] || { echo "cmake --install left out $f" >&2; status=1; failed+=("install: $f"); }
    done

    echo "== Sanitizers ($asan): unit and window tests"
    build_in "$asan" -DCMAKE_BUILD_TYPE=Debug -DMAVISTO_SANITIZE=ON -DMAVISTO_BENCH=OFF
    (cd "$asan" &&
      ASAN_OPTIONS=halt_on_error=1:detect_leaks=1:detect_stack_use_after_return=1 \
      UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
      LSAN_OPTIONS="suppressions=\"$here/tools/lsan.supp\":print_suppressions=0" \
      ctest --output-on-failure --parallel "$jobs" --timeout 600 -L '^(unit|gui)$') || { status=1; failed+=("sanitizer tests"); }

    # The end of a long log is what gets read: say there what failed.
    if [ $status -ne 0 ]; then
      echo "== FAILED: ${failed[*]}" >&2
      for pass in "release tests:$release" "sanitizer tests:$asan"; do
        dir=${pass#*:}
        log=$dir/Testing/Temporary/LastTestsFailed.log
        [[ " ${failed[*]} " == *" ${pass%%:*} "* && -s $log ]] && sed "s|^|   $(basename "$dir"): |" "$log" >&2
      done
    else
      echo "== All passed"
    fi
    exit $status
    ;;
  package)
    build_release
    bash "$here/tools/check_package.sh" "$release" "$here/out"
    deb=$(ls "$here"/out/mavisto_*.deb)
    # Lintian's remaining notes are explained in the README (Debian package).
    lintian --fail-on error --pedantic --display-info "$deb"
    echo "package: $deb"
    echo "install with: sudo apt install $deb"
    ;;
  screenshots)
    build_release
    python3 "$here/tools/screenshots.py" "$release/src/app/mavisto" "$here/docs"
    ;;
  bench)
    build_release
    for b in "$release"/bench/*/bench_*; do
      [ -x "$b" ] || continue
      case "$b" in
        */bench_repaint) python3 "$here/tests/e2e/under_x.py" "$b" ;;  # a tick drawn on a real X server
        *) "$b" ;;
      esac
    done
    [ -x "$here/bench/process/compare.sh" ] && bash "$here/bench/process/compare.sh" "$release/src/app/mavisto"
    python3 "$here/bench/process/accessibility.py" "$release/src/app/mavisto"
    ;;
  *)
    echo "usage: $0 run|test|bench|package|screenshots" >&2
    exit 2
    ;;
esac
