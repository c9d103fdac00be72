#!/usr/bin/env bash
# Takes the picture of Logic for its guide and the README: a capture of the simulated board's squares.
source "$(dirname "$0")/common.sh"

boards=(--board Ombe205B)
start_program Logic
use_window "Logic Analyzer"
click 36 144 # "Channel Control"
use_window "Logic Analyzer"
sleep 3      # for the capture's tab
click 500 380
for _ in {1..6}; do click 500 380 5; done # zooms out about the point pressed
# Drags the start of the capture to the left edge.
xdotool mousemove --window "$window" 900 380 mousedown 1 sleep 0.2 mousemove --window "$window" 860 380 sleep 0.2 \
  mousemove --window "$window" 823 380 sleep 0.2 mouseup 1
shoot logic
