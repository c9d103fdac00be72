#!/usr/bin/env bash
# Takes the picture of Halvard for the README: the demo source on both windows, the spectrum on a logarithmic axis.
screen=1600x900
source "$(dirname "$0")/common.sh"

start_program Halvard
use_window "Oscilloscope/Spectrum" 1440 860
click 1109 176 # "CH1" in the source pane
click 300 57   # the title of the "Spectrum" window
click 1235 826 # the "Wave Process" tab
click 1109 151 # "X-Axis Log Coordinate"
click 1109 191 # "FFT1"
sleep 2
shoot halvard -resize 1200x
