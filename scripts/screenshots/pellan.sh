#!/usr/bin/env bash
# Takes the pictures of docs/guides/pellan.md, the large one also for the README.
screen=1920x1080
source "$(dirname "$0")/common.sh"

use_main_window() { use_window "Pellan$" 1440 900; }
# fill TEXT...: goes on to the next field for each text, and enters it there.
fill() { for text; do press Tab && enter "$text"; done; }

start_program Pellan
use_main_window

press alt+i Right Down Return
use_window "Sampling Method"
enter 80
fill "0, 0.2, 0.2, 0.5, 0.5, 0.7, 0.7, 1" "1, 1, 0, 0, 0.5, 0.5, 0, 0"
press Tab h a m
click 50 558
shoot pellan-sampling
press Escape

use_main_window
press alt+i Down Return
use_window "Input Parameter"
press Down Down
fill 1000 200 300 150 350 1 50
press Tab End
shoot pellan-iir
press Escape

use_main_window
press alt+i Right Return
use_window "Window Method"
fill 1000 180
press Tab h a m
fill 31
shoot pellan-window-method
press Return
use_main_window
shoot pellan

press ctrl+s
use_window "^Select$"
click 300 402
press Down Return
shoot pellan-save -crop +0+362
