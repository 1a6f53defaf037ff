#!/usr/bin/env bash
# The newcomer's way on fresh Debian 12 systems: minimal root file systems made with mmdebstrap
# (apt, git and ca-certificates only), each entered with chroot in a mount and PID namespace of
# its own. Needs root and the Debian package mirror.
#   fresh_debian.sh SOURCE_DIR [SCENARIO...]
# Scenarios (all by default):
#   window  ./scripts/run from nothing to the program's window, timed (only Xvfb, by the README's
#           own lines, and xdotool are installed beforehand, to show and find the window)
#   root    as root: ./scripts/test, ./scripts/run up to the window, then the README's
#           "Installing" section as written, each removal leaving the system as it was
#   sudo    the same as an ordinary user who may use sudo
# Exit status 77 (a skip for CTest) when not root or mmdebstrap is missing.
set -euo pipefail
src=$(cd "$1" && pwd)
shift
scenarios=("$@")
[ ${#scenarios[@]} -gt 0 ] || scenarios=(window root sudo)

if [ "$(id -u)" -ne 0 ] || ! command -v mmdebstrap >/dev/null 2>&1; then
  echo "fresh_debian.sh: needs root and mmdebstrap (apt-get install mmdebstrap); skipping" >&2
  exit 77
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/fresh-debian.XXXXXX")
trap 'rm -rf "$work"' EXIT
title='Наращенная сумма растущей ренты'

step() { echo "== $*"; }
failures=()
# check WHAT COMMAND...: runs one step of a scenario and times it; a failure is noted, and the
# scenario goes on, so that one fault does not hide the next
check() {
  local what=$1 start status=0
  shift
  step "$what"
  start=$(now)
  "$@" || status=$?
  if [ "$status" -eq 0 ]; then
    echo "=> ok in $(since "$start") s: $what"
  else
    echo "=> FAIL (status $status) after $(since "$start") s: $what" >&2
    failures+=("$what")
  fi
}
now() { date +%s.%N; }
since() { awk -v a="$1" -v b="$(now)" 'BEGIN { printf "%.1f", b - a }'; }

step "making the minimal Debian 12 root file system"
mmdebstrap --quiet --mode=root --variant=apt --include=git,ca-certificates bookworm \
  "$work/base.tar"
# the checkout as it stands, uncommitted changes included, without build trees
git -C "$src" ls-files -z --cached --others --exclude-standard |
  tar -C "$src" --null -T - -cf "$work/src.tar"

# fresh NAME: a new root file system in $work/NAME, with the window check in /opt/fresh-check
fresh() {
  mkdir "$work/$1"
  tar -C "$work/$1" -xf "$work/base.tar"
  install -D "$src/tests/packaging/show_window.sh" "$work/$1/opt/fresh-check/show_window.sh"
}

# inside NAME COMMAND...: runs COMMAND as root in NAME, with /dev, /proc, /sys and a /tmp of its
# own, and nothing of this system's environment but the terminal type
inside() {
  local root=$work/$1
  shift
  unshare --mount --pid --fork --kill-child /bin/sh -c '
    root=$1
    shift
    mount --rbind /dev "$root/dev" && mount -t proc proc "$root/proc" &&
      mount --rbind /sys "$root/sys" && mount -t tmpfs tmpfs "$root/tmp" &&
      mount -t tmpfs tmpfs "$root/run" || exit 1
    # not exec: the first process of a PID namespace gets no signal it has no handler for, and
    # xvfb-run there would wait for ever for the X server'"'"'s signal that it is ready
    chroot "$root" /usr/bin/env -i HOME=/root USER=root LOGNAME=root \
      PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin "$@"
    status=$?
    exit $status' sh "$root" "$@"
}

# as NAME USER SCRIPT: runs the bash SCRIPT in USER's checkout ~/rentcalc, as that user
as() {
  local name=$1 user=$2 script=$3
  if [ "$user" = root ]; then
    inside "$name" /bin/bash -euo pipefail -c "cd ~/rentcalc && $script"
  else
    inside "$name" /usr/sbin/runuser -l "$user" -c "set -euo pipefail; cd ~/rentcalc && $script"
  fi
}

# the command that starts PROGRAM in Xvfb and waits for its window (see show_window.sh)
window_check() { echo "/opt/fresh-check/show_window.sh '$title' $1"; }

# the README's Installing section: its Nth sh block, with the first one (which sets $SUDO) before it
readme_block() {
  awk -v n="$1" '
    /^## / { inside = ($0 == "## Installing") }
    inside && /^```sh$/ { block++; copy = (block == 1 || block == n + 1); next }
    inside && /^```$/ { copy = 0; next }
    copy { print }' "$src/README.md"
}

# the README's install of Xvfb, for starting the program without a display: the line of its
# first sections that installs xvfb
readme_xvfb_install() {
  awk '/^## Installing/ { exit } /apt-get install/ && /xvfb/ { print }' "$src/README.md"
}

# what a system holds, less what changes by itself or with every apt-get run (with appstream
# installed, apt-get update also fetches the software catalogue into /var/lib/swcatalog) or
# every start of the program (without a session bus, libdbus starts one for the display and
# notes it in ~/.dbus)
listing() {
  inside "$1" /usr/bin/find / -xdev \( -path /proc -o -path /sys -o -path /dev -o -path /tmp \
    -o -path /run -o -path /root/rentcalc -o -path /home/dev/rentcalc -o -path /root/.dbus \
    -o -path /home/dev/.dbus -o -path /var/cache \
    -o -path /var/log -o -path /var/lib/apt -o -path /var/lib/dpkg -o -path /var/lib/swcatalog \
    -o -path /var/lib/app-info \) -prune -o -print |
    sort
}

# unchanged NAME BEFORE WHAT: fails when NAME holds other files than the listing BEFORE
unchanged() {
  if ! diff "$2" <(listing "$1") >"$work/diff"; then
    echo "FAIL: $3 left the system changed:" >&2
    cat "$work/diff" >&2
    return 1
  fi
  echo "$3 left nothing behind"
}

newcomer() {
  local name=$1 user=$2 home=/root
  fresh "$name"
  if [ "$user" != root ]; then
    home=/home/$user
    step "$name: sudo and the user $user"
    inside "$name" /bin/sh -c "apt-get update -q >/dev/null && \
      DEBIAN_FRONTEND=noninteractive apt-get install -y -q sudo >/dev/null && \
      useradd -m -s /bin/bash $user && \
      echo '$user ALL=(ALL) NOPASSWD: ALL' >/etc/sudoers.d/$user && \
      chmod 440 /etc/sudoers.d/$user"
  fi
  mkdir "$work/$name$home/rentcalc"
  tar -C "$work/$name$home/rentcalc" -xf "$work/src.tar"
  inside "$name" /bin/chown -R "$user:" "$home/rentcalc"

  check "$name: ./scripts/test" as "$name" "$user" ./scripts/test
  check "$name: ./scripts/run up to its window" as "$name" "$user" "$(window_check ./scripts/run)"

  local before=$work/$name.before
  listing "$name" >"$before"
  check "$name: README, prerequisites and build" as "$name" "$user" "$(readme_block 1)"
  check "$name: README, install under /usr/local" as "$name" "$user" "$(readme_block 2)"
  check "$name: the installed program up to its window" \
    as "$name" "$user" "$(window_check /usr/local/bin/rentcalc)"
  check "$name: README, removal of the install" as "$name" "$user" "$(readme_block 3)"
  check "$name: nothing left of the install" unchanged "$name" "$before" "removing the install"
  check "$name: README, Debian package built and installed" as "$name" "$user" "$(readme_block 4)"
  check "$name: the packaged program up to its window" \
    as "$name" "$user" "$(window_check /usr/bin/rentcalc)"
  check "$name: README, removal of the package" as "$name" "$user" "$(readme_block 5)"
  check "$name: nothing left of the package" unchanged "$name" "$before" "purging the package"
  rm -rf "${work:?}/$name"
}

first_window() {
  local name=window
  fresh "$name"
  mkdir "$work/$name/root/rentcalc"
  tar -C "$work/$name/root/rentcalc" -xf "$work/src.tar"
  check "$name: README, the Xvfb install" as "$name" root \
    "SUDO=; export DEBIAN_FRONTEND=noninteractive; $(readme_xvfb_install)"
  step "$name: xdotool, then the package lists removed again"
  inside "$name" /bin/sh -c "DEBIAN_FRONTEND=noninteractive apt-get install -y -q \
      --no-install-recommends xdotool >/dev/null && apt-get clean && rm -rf /var/lib/apt/lists/*"
  check "$name: ./scripts/run from nothing to its window" as "$name" root "$(window_check ./scripts/run)"
  rm -rf "${work:?}/$name"
}

for scenario in "${scenarios[@]}"; do
  case $scenario in
    window) first_window ;;
    root) newcomer root root ;;
    sudo) newcomer sudo dev ;;
    *)
      echo "fresh_debian.sh: no scenario $scenario" >&2
      exit 2
      ;;
  esac
done
if [ ${#failures[@]} -gt 0 ]; then
  printf 'FAIL: %s\n' "${failures[@]}" >&2
  exit 1
fi
echo "the newcomer's way works on fresh Debian 12 systems"
