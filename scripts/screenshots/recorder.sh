#!/usr/bin/env bash
# Takes the picture of the recorder for its guide and the README: both channels of a recording of eight seconds, zoomed in
# to ten milliseconds.
source "$(dirname "$0")/common.sh"

board=Ombe205X%2811%29 # "Ombe205X(11)", the first simulated board, as a settings file writes it
settings Recorder "${board}_Jly_Channel_Num=2" "${board}_Jly_Sample=1000000" "${board}_Jly_SampleLength=8000000"
boards=(--board Ombe205X)
start_program Recorder
use_window "Data Recorder"
sleep 2         # for the board to be listed
click 1031 111  # "Start Record"
sleep 12        # for the recording to end by itself
for _ in {1..10}; do click 120 381; done # each click halves the span, about the point clicked
shoot recorder
