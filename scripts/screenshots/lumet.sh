#!/usr/bin/env bash
# Takes the picture of Lumet for its guide and the README: both channels of a simulated board, fitted by "Auto".
source "$(dirname "$0")/common.sh"

boards=(--board Ombe210B)
start_program Lumet
use_window "Simplified"
click 721 162 # "CH1"
click 721 285 # "CH2"
click 721 104 # "Auto"
sleep 2
# Drags the marker of the trace at the middle down by three divisions, so that the traces lie apart.
xdotool mousemove --window "$window" 34 321 mousedown 1 sleep 0.2 mousemove --window "$window" 34 380 sleep 0.2 \
  mousemove --window "$window" 34 441 sleep 0.2 mouseup 1
shoot lumet
