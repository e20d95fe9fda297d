# Starts a private X server (Xvfb) with the openbox window manager and exports
# DISPLAY; stop_x11_session ends both. Sourced by run.sh, test.sh and CI.
# shellcheck shell=bash

X11_PIDS=()

start_x11_session() {
  local display=${1:-} i
  if [ -n "$display" ]; then
    Xvfb "$display" -screen 0 1600x1200x24 -nolisten tcp >/dev/null 2>&1 &
    X11_PIDS+=($!)
  else
    # Xvfb takes the first display number it can hold and writes it to the
    # file once it accepts clients: a number picked beforehand could be taken
    # by a parallel job in between, and a chroot's /tmp shows no lock of the
    # host's servers, whose abstract sockets it still shares.
    local number_file
    number_file=$(mktemp)
    Xvfb -displayfd 3 -screen 0 1600x1200x24 -nolisten tcp 3>"$number_file" >/dev/null 2>&1 &
    X11_PIDS+=($!)
    for i in $(seq 1 200); do
      grep -q '^[0-9][0-9]*$' "$number_file" && break
      kill -0 "${X11_PIDS[-1]}" 2>/dev/null || break
      sleep 0.1
    done
    grep -q '^[0-9][0-9]*$' "$number_file" && display=:$(cat "$number_file")
    rm -f "$number_file"
    [ -n "$display" ] || { echo "Xvfb did not start" >&2; return 1; }
  fi
  for i in $(seq 1 100); do
    xdpyinfo -display "$display" >/dev/null 2>&1 && break
    sleep 0.1
  done
  xdpyinfo -display "$display" >/dev/null 2>&1 || { echo "Xvfb did not start on $display" >&2; return 1; }
  export DISPLAY=$display
  openbox --sm-disable >/dev/null 2>&1 &
  X11_PIDS+=($!)
  # openbox announces itself on the root window once it manages the screen.
  for i in $(seq 1 100); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && return 0
    sleep 0.1
  done
  echo "openbox did not start on $display" >&2
  return 1
}

stop_x11_session() {
  local pid
  # Runs from EXIT traps: nothing here may change the script's exit status.
  for pid in "${X11_PIDS[@]}"; do
    kill "$pid" 2>/dev/null || true
  done
  for pid in "${X11_PIDS[@]}"; do
    wait "$pid" 2>/dev/null || true
  done
  X11_PIDS=()
  return 0
}

# Prints the id of a visible window named Quillbox of process $1 whose size
# matches the regex $2 ("WxH"), waiting up to 10 s for it.
wait_for_quillbox_window() {
  local pid=$1 size=$2 i w
  for i in $(seq 1 100); do
    for w in $(xdotool search --all --onlyvisible --pid "$pid" --name '^Quillbox$' 2>/dev/null); do
      xwininfo -id "$w" | awk '/Width:/{w=$2} /Height:/{h=$2} END{print w "x" h}' | grep -Eq "^$size\$" && { echo "$w"; return 0; }
    done
    sleep 0.1
  done
  return 1
}
