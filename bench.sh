#!/usr/bin/env bash
# Builds Quillbox in Release and runs every benchmark of the project; the
# figures come last, one "NAME: VALUE" line each. The start-up and paste
# benchmarks run on a private X server with openbox, against geany as the IDE.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/packages.sh
source scripts/build-tree.sh
source scripts/x11-session.sh

ensure_packages "${BUILD_PACKAGES[@]}" "${RUN_PACKAGES[@]}" "${BENCH_PACKAGES[@]}"

build_log=$(mktemp)
work=$(mktemp -d /tmp/quillbox-bench-XXXXXX)
geany_pid=
cleanup() {
  [ -n "$geany_pid" ] && kill "$geany_pid" 2>/dev/null || true
  stop_x11_session
  rm -rf "$work" "$build_log"
}
trap cleanup EXIT
# The figures only mean something for an optimised build.
echo "Building (Release) in build/ ..."
if ! BUILD_DIR=build BUILD_TYPE=Release build_quillbox >"$build_log" 2>&1; then
  tail -40 "$build_log" >&2
  echo "The build failed." >&2
  exit 1
fi

results="$work/results.txt"
: >"$results"
run() {
  echo "== $*"
  "$@" 2>&1 | tee -a "$results"
  return "${PIPESTATUS[0]}"
}

failed=0
# Benchmarks that need no display; the start-up yardsticks are helpers, not benchmarks.
for bench in build/bench/bench_*; do
  [ -f "$bench" ] && [ -x "$bench" ] || continue
  case "$(basename "$bench")" in
    bench_startup|bench_startup_bare|bench_startup_same|bench_paste) continue ;;
  esac
  QT_QPA_PLATFORM=offscreen run "$bench" || failed=1
done

start_x11_session
# Quillbox and its yardsticks all on the private X server, none on the desktop's compositor.
unset WAYLAND_DISPLAY
TMPDIR=$work run build/bench/bench_startup build/quillbox build/bench/bench_startup_bare \
  build/bench/bench_startup_same examples/purebasic.prefs 15 || failed=1

printf '; scratch\n' >"$work/scratch.pb"
geany --new-instance --no-session --no-plugins --config "$work/geany" "$work/scratch.pb" >/dev/null 2>&1 &
geany_pid=$!
editor=
for _ in $(seq 1 200); do
  editor=$(xdotool search --onlyvisible --pid "$geany_pid" --name 'scratch\.pb' 2>/dev/null | head -1 || true)
  [ -n "$editor" ] && break
  sleep 0.1
done
if [ -n "$editor" ]; then
  run build/bench/bench_paste "$editor" 15 || failed=1
else
  echo "geany's window did not appear" >&2
  failed=1
fi

echo
for name in highlight-vs-builtin scan-vs-find startup-vs-bare startup-vs-same loadfile-10mb-ms loadfile-10mb-peak-mb paste-ms \
  find-vs-rg find-keystroke-ms index-vs-rg index-cached-ms index-cached-start-ms index-first-start-vs-cold index-mb; do
  line=$(grep -E "^$name: " "$results" | tail -1 || true)
  if [ -n "$line" ]; then
    echo "$line"
  else
    echo "$name: missing"
    failed=1
  fi
done
exit "$failed"
