#!/usr/bin/env bash
# Builds the Debian package, farrowdell_VERSION_ARCH.deb, and its debug symbols package into
# build/package/, then checks them with lintian (no error, no warning).
#
#   tools/package.sh [-j JOBS] [--check-reproducible]
#
# The package is built from the source as committed (tracked files with their changes not yet
# committed, never untracked ones), copied into a temporary folder: dpkg-buildpackage writes its
# results beside the source tree. SOURCE_DATE_EPOCH is the time of the last commit, so every date
# in the package is the commit's. Only the programs and their data are built (no tests), with
# JOBS jobs, by default every processor.
#
# --check-reproducible builds the package a second time, in another folder, at another time,
# in another time zone, and fails unless both give byte-identical files (diffoscope, when it is
# installed, shows what differs).
set -euo pipefail
cd "$(dirname "$0")/.."

jobs=$(nproc)
check_reproducible=0
while [ $# -gt 0 ]; do
  case "$1" in
    -j) jobs=$2; shift 2 ;;
    -j*) jobs=${1#-j}; shift ;;
    --check-reproducible) check_reproducible=1; shift ;;
    *) echo "usage: tools/package.sh [-j JOBS] [--check-reproducible]" >&2; exit 2 ;;
  esac
done

out=build/package
work=$(mktemp -d /tmp/farrowdell-package-XXXXXX)
trap 'rm -rf "$work"' EXIT

# A commit of the tracked files as they are now (HEAD itself when nothing changed), made without
# touching the work tree, the index or the stash list; named so that it needs no identity of the
# person running this.
snapshot=$(git -c user.name=tools/package.sh -c user.email=package@farrowdell.example stash create)
snapshot=${snapshot:-HEAD}
export SOURCE_DATE_EPOCH
SOURCE_DATE_EPOCH=$(git log -1 --format=%ct HEAD)
version=$(dpkg-parsechangelog -l debian/changelog -S Version)

# build FOLDER [TIME ZONE]: the package built from a copy of the source in FOLDER/farrowdell-VERSION.
build() {
  local folder=$1 zone=${2:-UTC}
  local source=$folder/farrowdell-$version
  mkdir -p "$source"
  git archive "$snapshot" | tar -x -C "$source"
  echo "== Building the package in $source"
  # The package does not depend on the developers' compiler cache.
  (cd "$source" &&
   env -u CMAKE_C_COMPILER_LAUNCHER -u CMAKE_CXX_COMPILER_LAUNCHER TZ="$zone" \
     DEB_BUILD_OPTIONS="nocheck parallel=$jobs" \
     dpkg-buildpackage -us -uc -b >"$folder/build.log" 2>&1) ||
    { tail -n 80 "$folder/build.log"; echo "The package build failed; its log: $folder/build.log" >&2; return 1; }
}

started=$(date +%s)
build "$work/first"
echo "Built in $(( $(date +%s) - started )) s with $jobs jobs"

rm -rf "$out"
mkdir -p "$out"
cp "$work"/first/*.deb "$work"/first/*.changes "$work"/first/*.buildinfo "$out"/
ls -l "$out"

echo "== lintian"
lintian --fail-on error,warning --display-info "$out"/*.changes

if [ $check_reproducible -eq 1 ]; then
  # Another folder (another length of path too), another time, another time zone.
  build "$work/second-build-elsewhere" Pacific/Kiritimati
  status=0
  for deb in "$work"/first/*.deb; do
    other=$work/second-build-elsewhere/$(basename "$deb")
    if cmp -s "$deb" "$other"; then
      echo "reproducible: $(basename "$deb") $(sha256sum <"$deb" | cut -d' ' -f1)"
    else
      status=1
      echo "NOT reproducible: $(basename "$deb")"
      if command -v diffoscope >/dev/null; then diffoscope "$deb" "$other" | head -n 200 || true; fi
    fi
  done
  exit $status
fi
