#!/usr/bin/env bash
# Builds the Debian package from an already built tree and unpacks it into a fresh root:
#   build_package.sh BUILD_DIR WORK_DIR
# leaves WORK_DIR/rentcalc.deb and WORK_DIR/root.
set -euo pipefail
build=$1
work=$2
rm -rf "$work"
mkdir -p "$work"
cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1 || {
  cat "$work/cpack.log"
  exit 1
}
shopt -s nullglob
debs=("$work"/out/*.deb)
if [ ${#debs[@]} -ne 1 ]; then
  echo "FAIL: expected one .deb from cpack, found ${#debs[@]}" >&2
  cat "$work/cpack.log"
  exit 1
fi
mv "${debs[0]}" "$work/rentcalc.deb"
rm -rf "$work/out"
dpkg-deb -x "$work/rentcalc.deb" "$work/root"
echo "built $(basename "${debs[0]}") ($(stat -c %s "$work/rentcalc.deb") bytes)"
