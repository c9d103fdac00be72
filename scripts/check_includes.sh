#!/usr/bin/env bash
# Lists every #include that points against the floor plan of cmake/folders.txt, and fails if there is one. A folder may
# include itself, the folders that it uses and what those use in turn; the ground, the wings and the folders aside no
# Qt. The plan itself must keep its floors: neither the ground nor the base uses a wing, and no folder uses itself. Where the plan gives a folder's subfolders an order, each subfolder may include only those before it. It also
# fails where the table of docs/architecture.md no longer tells the plan.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/setup.sh

# The plan itself: each use names a folder of the plan on a floor that the user's floor may stand on, and no folder
# comes back to itself through its uses.
awk '
BEGIN {
  may["ground"] = " ground "
  may["wing"] = " ground wing "
  may["base"] = " ground base "
  may["ui"] = " ground wing base ui "
  may["program"] = " ground wing base ui "
  may["aside"] = " ground "
}
{
  sub(/#.*/, "")
  sub(/\|.*/, "")
  if (NF < 2) next
  floor[$2] = $1
  first = $1 == "program" ? 4 : 3
  uses[$2] = ""
  for (i = first; i <= NF; i++) uses[$2] = uses[$2] " " $i
}
function visit(folder, road,    names, n, i) {
  if (state[folder] == "done") return
  if (state[folder] == "open") {
    print "cmake/folders.txt: the uses go round: " road > "/dev/stderr"; wrong = 1
    return
  }
  state[folder] = "open"
  n = split(uses[folder], names, " ")
  for (i = 1; i <= n; i++) if (names[i] in floor) visit(names[i], road " -> " names[i])
  state[folder] = "done"
}
END {
  for (folder in floor) {
    if (!(floor[folder] in may)) { print "cmake/folders.txt: " folder " stands on no floor" > "/dev/stderr"; wrong = 1 }
    n = split(uses[folder], names, " ")
    for (i = 1; i <= n; i++) {
      if (!(names[i] in floor)) {
        print "cmake/folders.txt: " folder " uses " names[i] ", which it has no line for" > "/dev/stderr"; wrong = 1
      } else if (floor[folder] in may && !index(may[floor[folder]], " " floor[names[i]] " ")) {
        print "cmake/folders.txt: " folder " (" floor[folder] ") may not use " names[i] " (" floor[names[i]] ")" > "/dev/stderr"
        wrong = 1
      }
    }
  }
  for (folder in floor) visit(folder, folder)
  exit wrong
}
' cmake/folders.txt

mapfile -t folders < <(source_folders)
find "${folders[@]}" \( -name '*.cpp' -o -name '*.h' \) -print0 |
  xargs -0 grep -Hn '^#include [<"]' | awk '
# The plan: floor, folder, for a program its executable, uses, and after "|" the order of the subfolders.
FNR == NR {
  sub(/#.*/, "")
  if (NF < 2) next
  split($0, halves, "|")
  n = split(halves[1], words, " ")
  floor[words[2]] = words[1]
  first = words[1] == "program" ? 4 : 3
  direct[words[2]] = ""
  for (i = first; i <= n; i++) direct[words[2]] = direct[words[2]] " " words[i]
  if (2 in halves) order[words[2]] = halves[2]
  next
}
function place(word, list,    words, n, i) {
  n = split(list, words, " ")
  for (i = 1; i <= n; i++) if (words[i] == word) return i
  return 0
}
# All that a folder reaches through its uses.
function reach(folder,    names, n, i, all) {
  if (folder in reached) return reached[folder]
  all = " "
  n = split(direct[folder], names, " ")
  for (i = 1; i <= n; i++) all = all names[i] " " substr(reach(names[i]), 2)
  reached[folder] = all
  return all
}
FNR == 1 && !started {
  started = 1
  for (folder in floor) {
    if (floor[folder] ~ /^(ground|wing|aside)$/) qt_free[folder] = 1
  }
}
{
  file = $0; sub(/:.*/, "", file)
  line = $0; sub(/^[^:]*:/, "", line); sub(/:.*/, "", line)
  target = $0; sub(/^[^:]*:[^:]*:#include [<"]/, "", target); sub(/[>"].*/, "", target)
  n = split(file, parts, "/")
  folder = parts[1] == "thelib" ? parts[2] : parts[1]
  if (!(folder in floor)) next
  split(target, wanted, "/")
  reason = ""
  if ((folder in qt_free) && target ~ /^Q/) {
    reason = "Qt in a folder without it"
  } else if (target ~ /\// && (wanted[1] in floor) && wanted[1] != folder && !index(reach(folder), " " wanted[1] " ")) {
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
' cmake/folders.txt -

# Each row of the table of layers names a folder of thelib with its floor and its uses, as the plan does, or the
# programs; and every folder of the plan has its row.
awk '
FNR == NR {
  sub(/#.*/, "")
  if (NF < 2) next
  split($0, halves, "|")
  n = split(halves[1], words, " ")
  if (words[1] == "program") { programs = programs " " words[2]; next }
  if (words[1] == "aside") next
  uses = ""
  for (i = 3; i <= n; i++) uses = uses " " words[i]
  planned[words[2]] = words[1] ":" uses
  next
}
/^## Layers/ { inside = 1; next }
/^## / { inside = 0 }
inside && /^\| [a-z]/ && !/^\| floor/ {
  split($0, cells, "|")
  row_floor = cells[2]; gsub(/[ `]/, "", row_floor)
  name = cells[3]
  if (row_floor == "program") {
    gsub(/[`,]/, "", name); gsub(/  +/, " ", name); sub(/ +$/, "", name)
    if (name != programs) { print "docs/architecture.md: the programs are" programs > "/dev/stderr"; wrong = 1 }
    next
  }
  if (name !~ /`thelib\//) next
  gsub(/ *`thelib\/|` */, "", name)
  uses = cells[5]; gsub(/`/, "", uses); gsub(/  +/, " ", uses); sub(/ +$/, "", uses); sub(/^ */, " ", uses)
  if (uses == " ") uses = ""
  if (!(name in planned)) {
    print "docs/architecture.md: cmake/folders.txt has no " name > "/dev/stderr"; wrong = 1
  } else if (planned[name] != row_floor ":" uses) {
    print "docs/architecture.md: " name " is " planned[name] " in cmake/folders.txt" > "/dev/stderr"; wrong = 1
  }
  seen[name] = 1
}
END {
  for (name in planned) {
    if (!(name in seen)) { print "docs/architecture.md: the table of layers lacks " name > "/dev/stderr"; wrong = 1 }
  }
  exit wrong
}
' cmake/folders.txt docs/architecture.md
