#!/usr/bin/env bash
# Builds the Debian package from a built CMake folder and checks it, offline:
#   bash tools/check_package.sh BUILD_DIR [OUT_DIR]
# The package is left in OUT_DIR when one is given (else in a temporary
# folder that goes at the end). Exits 1 when any check fails.
set -euo pipefail

[ $# -ge 1 ] || { echo "usage: $0 BUILD_DIR [OUT_DIR]" >&2; exit 2; }
build=$(cd "$1" && pwd)
here=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
out=${2:-$work/out}
mkdir -p "$out"
out=$(cd "$out" && pwd)

failed=0
passed=0
ok() { passed=$((passed + 1)); echo "ok   $1"; }
bad() { failed=$((failed + 1)); echo "FAIL $1"; [ -z "${2:-}" ] || echo "$2" | sed 's/^/     /'; }
check() {  # check NAME COMMAND...: passes when the command does
  local name=$1 log
  shift
  if log=$("$@" 2>&1); then ok "$name"; else bad "$name" "$log"; fi
}

# ------------------------------------------------------------ build it
rm -f "$out"/mavisto_*.deb
if ! (cd "$build" && cpack -G DEB -B "$work/cpack") >"$work/cpack.log" 2>&1; then
  cat "$work/cpack.log"
  echo "FAIL cpack -G DEB"
  exit 1
fi
mv "$work"/cpack/mavisto_*.deb "$out/"
debs=("$out"/mavisto_*.deb)
deb=${debs[0]}
ok "cpack -G DEB built $(basename "$deb")"

# ------------------------------------------------------------ control fields
field() { dpkg-deb -f "$deb" "$1"; }
version=$(sed -n 's/^project(Mavisto VERSION \([0-9.]*\).*/\1/p' "$here/CMakeLists.txt")
[ "$(field Package)" = mavisto ] && ok "Package: mavisto" || bad "Package is '$(field Package)'"
[[ "$(field Version)" =~ ^${version//./\\.}-[0-9]+$ ]] && ok "Version $(field Version)" ||
  bad "Version '$(field Version)' is not $version with a revision"
[ "$(field Section)" = graphics ] && ok "Section: graphics" || bad "Section is '$(field Section)'"
[[ "$(field Maintainer)" =~ ^Mavisto\ developers\ \<.+@mavisto\.example\>$ ]] && ok "Maintainer names the project" ||
  bad "Maintainer is '$(field Maintainer)'"
depends=$(field Depends)
for dep in fonts-liberation2 libqt6gui6 libqt6widgets6 libc6; do
  # shlibdeps adds the libraries; the font and the platform plugin are named by hand
  [[ ", $depends," =~ ,\ $dep[\ ,] ]] && ok "Depends on $dep" || bad "Depends lacks $dep" "$depends"
done
# The single-instance channel is a plain local socket: Qt Network and the
# Kerberos libraries behind it are not loaded, nor depended on.
if [[ ", $depends," =~ ,\ libqt6network6[\ ,] ]]; then bad "Depends names libqt6network6" "$depends"; else
  ok "Depends lacks libqt6network6"; fi
xcb_owner=$(dpkg -S '*/qt6/plugins/platforms/libqxcb.so' 2>/dev/null | sed -n '1s/^\([^:]*\):.*/\1/p')
if [ -n "$xcb_owner" ]; then
  [[ ", $depends," =~ ,\ $xcb_owner[\ ,] ]] && ok "Depends on $xcb_owner (ships libqxcb.so)" ||
    bad "Depends lacks $xcb_owner, the package of libqxcb.so" "$depends"
fi
description=$(field Description)
[ "$(printf '%s\n' "$description" | wc -l)" -ge 3 ] && ok "short and long description" ||
  bad "description has no long part" "$description"

# ------------------------------------------------------------ contents
id=example.mavisto.Mavisto
expected=(
  ./usr/bin/mavisto
  ./usr/share/applications/$id.desktop
  ./usr/share/metainfo/$id.metainfo.xml
  ./usr/share/man/man1/mavisto.1.gz
  ./usr/share/doc/mavisto/copyright
  ./usr/share/doc/mavisto/changelog.Debian.gz
  ./usr/share/icons/hicolor/scalable/apps/mavisto.svg
  ./usr/share/icons/hicolor/symbolic/apps/mavisto-symbolic.svg
)
for size in 16 32 48 64 128 256; do expected+=("./usr/share/icons/hicolor/${size}x${size}/apps/mavisto.png"); done
dpkg-deb --contents "$deb" >"$work/contents"
for path in "${expected[@]}"; do
  grep -q " ${path}\$" "$work/contents" && ok "contents: $path" || bad "contents lack $path"
done
# Files are root's; only the program is executable; folders 755.
odd=$(awk '$2 != "root/root" || ($1 ~ /^-/ && $1 != "-rw-r--r--" && $6 != "./usr/bin/mavisto") ||
           ($1 ~ /^d/ && $1 != "drwxr-xr-x") || ($6 == "./usr/bin/mavisto" && $1 != "-rwxr-xr-x")' "$work/contents")
[ -z "$odd" ] && ok "owners and permissions" || bad "odd owners or permissions" "$odd"
extra=$(awk '$1 ~ /^-/ {print $6}' "$work/contents" | grep -v -x -F -f <(printf '%s\n' "${expected[@]}") || true)
[ -z "$extra" ] && ok "no files beyond the expected ones" || bad "unexpected files" "$extra"

# ------------------------------------------------------------ unpacked into a scratch root
root=$work/root
dpkg-deb -x "$deb" "$root"
bin=$root/usr/bin/mavisto
[ -x "$bin" ] && ok "scratch root: the program is executable" || bad "scratch root: no executable program"
check "the program is stripped" sh -c "file -b '$bin' | grep -q ', stripped'"
check "no RPATH or RUNPATH" sh -c "! readelf -d '$bin' | grep -E 'RPATH|RUNPATH'"
check "the program needs no libQt6Network" sh -c "! readelf -d '$bin' | grep -q 'libQt6Network'"
check "every library the program needs is found" sh -c "! ldd '$bin' | grep 'not found'"
check "desktop-file-validate" desktop-file-validate "$root/usr/share/applications/$id.desktop"
check "appstreamcli validate" appstreamcli validate --no-net "$root/usr/share/metainfo/$id.metainfo.xml"
check "appstreamcli validate-tree (metainfo, desktop entry, icon)" appstreamcli validate-tree --no-net "$root"
check "desktop entry runs mavisto with the icon mavisto" sh -c \
  "grep -qx 'Exec=mavisto' '$root/usr/share/applications/$id.desktop' &&
   grep -qx 'Icon=mavisto' '$root/usr/share/applications/$id.desktop'"
check "metainfo launches the desktop entry" grep -q ">$id.desktop</launchable>" \
  "$root/usr/share/metainfo/$id.metainfo.xml"
for svg in scalable/apps/mavisto.svg symbolic/apps/mavisto-symbolic.svg; do
  check "$svg renders" rsvg-convert -w 48 -h 48 -o "$work/icon.png" "$root/usr/share/icons/hicolor/$svg"
done
man_page=$root/usr/share/man/man1/mavisto.1.gz
check "manual page is gzipped without a name or time" sh -c "gzip -t '$man_page' && gzip -lv '$man_page' >/dev/null &&
  [ \"\$(od -An -tu4 -j4 -N4 '$man_page' | tr -d ' ')\" = 0 ]"
if MANWIDTH=80 man --warnings -l "$man_page" >"$work/man.txt" 2>"$work/man.err" && [ ! -s "$work/man.err" ] &&
   grep -q "MAVISTO(1)" "$work/man.txt" && grep -q "Freeware.ini" "$work/man.txt"; then
  ok "man -l renders the manual page without warnings"
else
  bad "man -l" "$(cat "$work/man.err")"
fi
check "changelog.Debian names the package version" sh -c \
  "zcat '$root/usr/share/doc/mavisto/changelog.Debian.gz' | head -1 | grep -qF 'mavisto ($(field Version))'"

echo "package checks: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
