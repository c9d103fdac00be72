#!/usr/bin/env bash
# Takes the picture of Sweep for its guide and the README: a simulated band-pass around 5 kHz, on a logarithmic axis and
# in dB.
source "$(dirname "$0")/common.sh"

board=Ombe210B%2811%29 # "Ombe210B(11)", the first simulated board, as a settings file writes it
settings Sweep "${board}_Sweep_StartFreq=100" "${board}_Sweep_StopFreq=100000" "${board}_Sweep_StepFreq=500" \
  "${board}_Sweep_SampleRangeMin_Ch1=-1500" "${board}_Sweep_SampleRangeMax_Ch1=1500" \
  "${board}_Sweep_SampleRangeMin_Ch2=-1500" "${board}_Sweep_SampleRangeMax_Ch2=1500" Sweep_x_log=1 Sweep_y_log=1
boards=(--board Ombe210B --do "response 1 bandpass 5000 1")
start_program Sweep
use_window "Sweeper"
sleep 2 # for the board to be listed
click 29 108 # "Sweep"
sleep 45     # 199 points
shoot sweep
