#!/usr/bin/env bash
# The one format of the C++ sources in src/, tests/ and bench/, as the
# repository's .clang-format describes it:
#   bash tools/format.sh check   print the diff of every file that is not in
#                                the format; fail (exit 1) when there is any,
#                                or when code outside raster/Rounding.h rounds
#                                with nearbyint, rint or lround (and kin)
#   bash tools/format.sh fix     format those files in place
# Debian 12's clang-format (version 14) is the reference; another version
# may lay out a few lines differently. CLANG_FORMAT names another binary.
set -euo pipefail

here=$(cd "$(dirname "$0")/.." && pwd)
mode=${1:-check}

formatter=${CLANG_FORMAT:-}
if [ -z "$formatter" ]; then
  for candidate in clang-format-14 clang-format; do
    if command -v "$candidate" >/dev/null; then
      formatter=$candidate
      break
    fi
  done
fi
if [ -z "$formatter" ]; then
  echo "format: clang-format is not installed (Debian: apt-get install clang-format)" >&2
  exit 2
fi

cd "$here"
# The files git knows or would add (so a new file counts before its first
# commit); outside a checkout, every C++ file under the three folders.
files=()
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  while IFS= read -r f; do
    [ -f "$f" ] && files+=("$f")
  done < <(git ls-files --cached --others --exclude-standard -- \
             'src/*.cpp' 'src/*.h' 'tests/*.cpp' 'tests/*.h' 'bench/*.cpp' 'bench/*.h' | sort -u)
else
  while IFS= read -r f; do files+=("$f"); done < <(find src tests bench -type f \( -name '*.cpp' -o -name '*.h' \) | sort)
fi

case "$mode" in
  check)
    bad=0
    for f in "${files[@]}"; do
      if ! "$formatter" --style=file "$f" | diff -u --label "a/$f" --label "b/$f" "$f" -; then
        bad=$((bad + 1))
      fi
    done
    if [ "$bad" -gt 0 ]; then
      echo "format: $bad of ${#files[@]} files are not in the format ($("$formatter" --version));" \
        "bash tools/format.sh fix formats them" >&2
      exit 1
    fi
    # One rounding rule. The C library's nearbyint and rint follow the
    # floating-point rounding mode of the moment, lround rounds halves away
    # from zero: the program and its benchmarks round through
    # raster/Rounding.h only. Tests may hold the library's rounding up as an
    # independent reference.
    rounders='(^|[^[:alnum:]_])(std::)?(nearbyint|rint|lrint|llrint|lround|llround)[fl]?[[:space:]]*\('
    found=0
    for f in "${files[@]}"; do
      case "$f" in
        src/raster/Rounding.h | tests/*) continue ;;
      esac
      while IFS=: read -r line text; do
        names=$(grep -oE "$rounders" <<<"$text" | grep -oE '[[:alpha:]:]+' | sort -u | paste -sd, - | sed "s/,/, /g")
        echo "format: $f:$line: $names: the C library rounds by the floating-point mode or halves away from zero;" \
          "round with RoundHalfEven or DivideHalfEven of raster/Rounding.h" >&2
        found=$((found + 1))
      done < <(grep -nE "$rounders" "$f")
    done
    if [ "$found" -gt 0 ]; then
      echo "format: $found lines round outside raster/Rounding.h" >&2
      exit 1
    fi
    echo "format: all ${#files[@]} files are in the format"
    ;;
  fix)
    printf '%s\0' "${files[@]}" | xargs -0 "$formatter" --style=file -i
    echo "format: formatted ${#files[@]} files"
    ;;
  *)
    echo "usage: $0 check|fix" >&2
    exit 2
    ;;
esac
