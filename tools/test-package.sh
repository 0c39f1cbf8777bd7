#!/usr/bin/env bash
# The package as a player gets it: installed with apt-get from build/package/ (tools/package.sh
# builds it), the installed tree's tests run on /usr (the files in their places and valid, the
# window with its class and icon, the game played from /usr/games under Xvfb with a fresh home,
# nothing written into the tree), farrowdell-headless from PATH playing the attract run, then the
# package purged and nothing it installed left behind. Needs root (or sudo) and the Release build
# of the same source (build/release).
#
# It installs the package on this machine for the length of the test and purges it at the end,
# also when a step fails.
set -euo pipefail
cd "$(dirname "$0")/.."

debs=(build/package/farrowdell_*.deb)
[ -f "${debs[0]}" ] || { echo "No package in build/package/: run tools/package.sh first" >&2; exit 2; }
sudo_cmd=()
[ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
apt_get() { DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get -y -qq "$@"; }

status=0
fail() { echo "FAILED: $*" >&2; status=1; }

listing=$(mktemp)
run=$(mktemp -d)
cleanup() {
  if dpkg-query -W farrowdell >/dev/null 2>&1; then apt_get purge farrowdell >/dev/null || true; fi
  rm -rf "$listing" "$run"
}
trap cleanup EXIT

echo "== Installing ${debs[0]}"
apt_get install "./${debs[0]}" >/dev/null
dpkg -L farrowdell >"$listing"

echo "== The installed tree's tests on /usr"
FARROWDELL_INSTALLED_PREFIX=/usr build/release/tests/install/installed_tree_tests --gtest_brief=1 ||
  fail "installed tree tests"

echo "== farrowdell-headless from PATH: the attract run"
# A player's PATH as Debian's /etc/profile gives it (root's has no games folder).
player_path=/usr/local/bin:/usr/bin:/bin:/usr/local/games:/usr/games
[ "$(PATH=$player_path command -v farrowdell-headless)" = /usr/games/farrowdell-headless ] ||
  fail "farrowdell-headless is not on a player's PATH"
last=$(cd "$run" && env -i PATH="$player_path" farrowdell-headless --frames 3600 | tail -n 1) || fail "the attract run"
expected=$(build/release/tools/farrowdell-headless/farrowdell-headless --frames 3600 | tail -n 1)
[ "$last" = "$expected" ] || fail "the attract run gave '$last', the build tree's '$expected'"
man -w farrowdell >/dev/null && man -w farrowdell-headless >/dev/null || fail "man does not find the pages"

echo "== Purging"
apt_get purge farrowdell >/dev/null
# Every file is gone; a folder that is still there belongs to another package.
while IFS= read -r path; do
  [ "$path" = /. ] && continue
  if [ -L "$path" ] || [ -f "$path" ]; then
    fail "left after purge: $path"
  elif [ -d "$path" ] && ! dpkg-query -S "$path" >/dev/null 2>&1; then
    fail "folder left after purge: $path"
  fi
done <"$listing"

[ $status -eq 0 ] && echo "The package installed, played and went without a trace."
exit $status
