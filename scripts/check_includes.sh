#!/usr/bin/env bash
# Lists every #include that points against the layers of docs/architecture.md, and fails if there is one. A folder may
# include itself and the folders that it uses, as its CMakeLists.txt says; the Qt-free ones no Qt. Where a folder's
# README gives its subfolders an order, each subfolder may include only those before it.
set -euo pipefail
cd "$(dirname "$0")/.."

find thelib simulator Halvard Pellan WindowFeature \( -name '*.cpp' -o -name '*.h' \) -print0 |
  xargs -0 grep -Hn '^#include [<"]' | awk '
BEGIN {
  uses["platform"] = ""
  uses["numeric"] = "platform"
  uses["wave"] = "platform numeric"
  uses["wavefile"] = "platform numeric wave"
  uses["dsp"] = "platform numeric wave wavefile"
  uses["axes"] = "platform"
  ground = "platform numeric wave wavefile dsp axes"
  uses["device"] = "platform numeric wave"
  uses["scope"] = ground " device"
  uses["generator"] = "platform numeric wave device"
  uses["plot"] = ground
  uses["panes"] = ground
  uses["shell"] = ground " plot panes"
  uses["boardui"] = uses["shell"] " shell device"
  uses["scopeui"] = uses["shell"] " shell device scope generator"
  uses["Halvard"] = uses["scopeui"] " scopeui boardui"
  uses["Pellan"] = uses["shell"] " shell"
  uses["WindowFeature"] = uses["shell"] " shell"
  uses["simulator"] = "platform"
  qt_free = " " ground " device scope generator simulator "
  order["numeric"] = "fft window convol fir iir"
  order["dsp"] = "filter pipeline"
  order["wavefile"] = "formats blocks tracks convert"
  order["scope"] = "passfail views"
  order["plot"] = "axes drawing controls base professional kinds"
}
function place(word, list,    words, n, i) {
  n = split(list, words, " ")
  for (i = 1; i <= n; i++) if (words[i] == word) return i
  return 0
}
{
  file = $0; sub(/:.*/, "", file)
  line = $0; sub(/^[^:]*:/, "", line); sub(/:.*/, "", line)
  target = $0; sub(/^[^:]*:[^:]*:#include [<"]/, "", target); sub(/[>"].*/, "", target)
  n = split(file, parts, "/")
  folder = parts[1] == "thelib" ? parts[2] : parts[1]
  if (!(folder in uses)) next
  split(target, wanted, "/")
  reason = ""
  if (index(qt_free, " " folder " ") && target ~ /^Q/) {
    reason = "Qt in a folder without it"
  } else if (target ~ /\// && (wanted[1] in uses) && wanted[1] != folder && !index(" " uses[folder] " ", " " wanted[1] " ")) {
    reason = folder " does not use " wanted[1]
  } else if (wanted[1] == folder && (folder in order) && parts[1] == "thelib" && n > 3) {
    from = place(parts[3], order[folder])
    to = place(wanted[2], order[folder])
    if (from && to && to > from) reason = folder "/" wanted[2] " comes after " folder "/" parts[3]
  }
  if (reason != "") {
    print file ":" line ": " target ": " reason > "/dev/stderr"
    wrong = 1
  }
}
END { exit wrong }
'
