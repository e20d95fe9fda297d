#!/usr/bin/env bash
# Installs the Debian package on a pristine Debian 12 and starts it there, as
# a user's new machine would: `apt-get install ./quillbox_*.deb` must pull in
# every runtime package, and the installed program must show its window on
# Xvfb, of which a screenshot is kept as build-deb/fresh-machine.png.
# Run by hand, not by CI: the pristine system is a debootstrap chroot made by
# the fresh-machine tool (FRESH_MACHINE, by default ../shared/tools/
# fresh-machine.sh beside the checkout), and apt-get reads Debian's mirror.
set -euo pipefail
cd "$(dirname "$0")/.."
fresh=${FRESH_MACHINE:-$PWD/../shared/tools/fresh-machine.sh}
[ -x "$fresh" ] || { echo "No fresh-machine tool at $fresh (set FRESH_MACHINE)" >&2; exit 2; }
scripts/debian-package.sh >/dev/null
deb=$(ls build-deb/quillbox_*_amd64.deb)

# The tool copies a checkout's HEAD into the chroot: a throw-away one holds
# the package and the steps to run there.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/checkout"
cp "$deb" "$work/checkout/"
cat >"$work/checkout/check.sh" <<'STEPS'
set -eu
export DEBIAN_FRONTEND=noninteractive
apt-get update -q >/dev/null
apt-get install -y -q ./quillbox_*.deb >/dev/null
echo "installed: $(quillbox --version)"
# Only what the check itself needs, never what Quillbox needs.
apt-get install -y -q --no-install-recommends xvfb xauth xdotool x11-apps netpbm >/dev/null
mkdir -p /root/library
printf 'Procedure Hello()\r\n  Debug "Hello"\r\nEndProcedure\r\n' >/root/library/Hello.pb
Xvfb :7 -screen 0 1280x1024x24 -nolisten tcp >/tmp/xvfb.log 2>&1 &
export DISPLAY=:7
tries=0
until xdpyinfo >/dev/null 2>&1 || [ $tries -ge 100 ]; do sleep 0.1; tries=$((tries + 1)); done
quillbox /root/library >/tmp/quillbox.log 2>&1 &
# Started by hand it first says it is meant as a tool; Return goes past that
# to the window (pressed again while the box is still coming up). Each wait is
# bounded.
main_window() {
  local id
  for id in $(xdotool search --onlyvisible --name '^Quillbox$' 2>/dev/null); do
    [ "$(xdotool getwindowgeometry "$id" 2>/dev/null | sed -n 's/.*Geometry: \([0-9]*\)x.*/\1/p')" -ge 700 ] \
      && { echo "$id"; return 0; }
  done
  return 1
}
tries=0
until main=$(main_window); do
  [ $tries -lt 300 ] || { echo "no Quillbox window came up; its output:" >&2; cat /tmp/quillbox.log >&2; exit 1; }
  xdotool key Return 2>/dev/null || true
  sleep 0.1
  tries=$((tries + 1))
done
xwd -silent -id "$main" | xwdtopnm 2>/dev/null | pnmtopng >/root/fresh-machine.png 2>/dev/null
echo "screenshot: $(stat -c %s /root/fresh-machine.png) bytes of window $main"
kill %2 %1 2>/dev/null || true
STEPS
git -C "$work/checkout" init -q
git -C "$work/checkout" add .
git -C "$work/checkout" -c user.name=check -c user.email=check@localhost commit -q -m check

status=0
output=$(KEEP_FRESH=1 "$fresh" "$work/checkout" bash check.sh) || status=$?
echo "$output"
root=$(echo "$output" | sed -n 's/.*(log: \(.*\)\.log)$/\1/p' | tail -1)
if [ -n "$root" ] && [ -f "$root/root/fresh-machine.png" ]; then
  cp "$root/root/fresh-machine.png" build-deb/fresh-machine.png
  echo "build-deb/fresh-machine.png"
fi
if [ -n "$root" ] && ! grep -q " $root/" /proc/mounts; then rm -rf --one-file-system "$root"; fi
exit $status
