#!/usr/bin/env bash
# Takes the pictures of docs/guides/window-functions.md, the large one also for the README.
screen=1600x900
source "$(dirname "$0")/common.sh"

# add_curve TYPE: picks the type by typing its name into the open list, and presses "Add".
add_curve() {
  click 1240 647
  xdotool type "$1"
  press Return
  click 966 648
}

start_program window
use_window "Window Feature" 1366 760
add_curve rectangle
add_curve hanning
add_curve blackman_H
click 1000 70
shoot window

# A click zooms in on the main lobes.
click 898 300
click 898 300
shoot window-main-lobes -crop 671x510+687+56
