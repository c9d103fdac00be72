#!/usr/bin/env bash
# Takes the picture of Brasko's bar for its guide and the README, while Lumet, which it starts, and Pellan run.
source "$(dirname "$0")/common.sh"

[[ -n ${SKIP_BUILD:-} ]] || build release Lumet
start_program Pellan
use_window "Pellan$"
# Not a first start, so that Brasko asks nothing and starts its default program.
settings Brasko version="$(awk '/^project\(/ {for (i = 1; i <= NF; i++) if ($i == "VERSION") print $(i + 1)}' CMakeLists.txt)" \
  dsipstartdlg=0
start_program Brasko
use_window "Simplified"
use_window "^Brasko"
sleep 1 # the bar fades in
shoot brasko-bar
