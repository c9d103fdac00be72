# Shared by the scripts that take the guides' pictures. Sourcing it gives the script a virtual screen with a window
# manager and an empty home folder, which go away when it ends, and the repository as the current directory.
# Set `screen` first for another size than 1366x768, and SCREENSHOT_DISPLAY=N to take display :N, not a free one.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/../.."
source scripts/setup.sh
install_packages build screenshots

scratch=$(mktemp -d)
started=()
clean_up() {
  local i
  for ((i = ${#started[@]} - 1; i >= 0; i--)); do # the screen last
    kill "${started[i]}" 2>/dev/null && wait "${started[i]}" || true
  done
  rm -rf "$scratch"
}
trap clean_up EXIT

# wait_until COMMAND...: repeats the command until it succeeds, for half a minute at most.
wait_until() {
  for _ in {1..300}; do
    "$@" &>/dev/null && return
    sleep 0.1
  done
  echo "Gave up waiting for: $*" >&2
  return 1
}

if [[ -n ${SCREENSHOT_DISPLAY:-} ]]; then # a number of one's own, where several people share a machine
  [[ ! -e /tmp/.X11-unix/X$SCREENSHOT_DISPLAY ]] || { echo "Display :$SCREENSHOT_DISPLAY is in use." >&2; exit 1; }
  echo "$SCREENSHOT_DISPLAY" >"$scratch/display"
  Xvfb ":$SCREENSHOT_DISPLAY" -screen 0 "${screen:-1366x768}x24" -dpi 96 &>/dev/null &
  started+=($!)
  wait_until test -e "/tmp/.X11-unix/X$SCREENSHOT_DISPLAY"
else
  Xvfb -displayfd 3 -screen 0 "${screen:-1366x768}x24" -dpi 96 3>"$scratch/display" &>/dev/null &
  started+=($!)
  wait_until test -s "$scratch/display"
fi
export DISPLAY=:$(<"$scratch/display")
openbox &>/dev/null &
started+=($!)
wait_until wmctrl -m

# start_program NAME [ARGUMENT...]: builds the program and starts it with no settings. With `boards` set to the
# arguments of boardsim, such as `boards=(--board Ombe210B --do "pace 1 realtime")`, it starts on simulated boards, and
# `plug`, `unplug` and the other lines of docs/simulator.md go to them through `bench LINE`.
boards=()
start_program() {
  [[ -n ${SKIP_BUILD:-} ]] || build release "$1" ${boards:+boardsim}
  mkdir -p "$scratch/home"
  local simulator=()
  ((${#boards[@]} == 0)) || simulator=(build/bin/boardsim "${boards[@]}" --control "$scratch/bench" --)
  env -u WAYLAND_DISPLAY -u QT_QPA_PLATFORMTHEME -u DBUS_SESSION_BUS_ADDRESS QT_QPA_PLATFORM=xcb HOME="$scratch/home" \
    XDG_CONFIG_HOME="$scratch/home/.config" XDG_RUNTIME_DIR="$scratch" TMPDIR="$scratch" \
    "${simulator[@]}" "build/bin/$1" "${@:2}" &
  started+=($!)
}
bench() { echo "$*" >"$scratch/bench"; }
# settings NAME LINE...: gives the program NAME these lines of settings, such as `Sweep_x_log=1`, for its next start.
settings() {
  mkdir -p "$scratch/home/.config/Korvane English"
  printf '%s\n' "[Settings]" "${@:2}" >"$scratch/home/.config/Korvane English/$1.ini"
}

# use_window TITLE [WIDTH HEIGHT]: waits for the window whose title matches this regular expression, and makes it the
# one that `click` and `shoot` mean.
use_window() {
  wait_until xdotool search --onlyvisible --name "$1"
  window=$(xdotool search --onlyvisible --name "$1" | tail -n 1)
  (($# < 3)) || xdotool windowmove "$window" 0 0 windowsize "$window" "$2" "$3"
  xdotool windowactivate --sync "$window"
  sleep 0.5
}

# click X Y [BUTTON]: from the window's top left corner, below its title bar.
click() { xdotool mousemove --window "$window" "$1" "$2" click "${3:-1}" sleep 0.3; }
# press KEY...: such as `press alt+f Down Return`.
press() { xdotool key --delay 60 "$@" sleep 0.3; }
# enter TEXT: replaces the text of the field that has the focus.
enter() { xdotool key ctrl+a type --delay 20 -- "$1"; }

# shoot NAME [OPTION...]: writes the window, with the menus over it, to docs/images/NAME.png. Options go to `convert`.
shoot() {
  local geometry
  xdotool mousemove 9999 9999 sleep 1
  geometry=$(xwininfo -id "$window" |
    awk '/Absolute.*X/ {x = $NF} /Absolute.*Y/ {y = $NF} /Width/ {w = $NF} /Height/ {h = $NF} END {print w "x" h "+" x "+" y}')
  import -window root -crop "$geometry" +repage png:- | convert png:- "${@:2}" +repage -strip "docs/images/$1.png"
}
