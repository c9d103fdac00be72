# Shared by ./run and ./check. Source it with the repository as the current directory.

# install_packages PURPOSE...: installs what packaging/packages.txt lists for these purposes and the machine lacks.
install_packages() {
  if ! command -v dpkg-query >/dev/null; then
    echo "This is no Debian system: install the equivalents of packaging/packages.txt yourself." >&2
    return 0
  fi
  local purpose package missing=() as_root=()
  for purpose in "$@"; do
    for package in $(sed -n "s/^$purpose  *//p" packaging/packages.txt); do
      dpkg-query -W -f='${Status}\n' "$package" 2>/dev/null | grep -q 'ok installed' || missing+=("$package")
    done
  done
  ((${#missing[@]})) || return 0
  echo "Installing: ${missing[*]}"
  ((EUID == 0)) || as_root=(sudo)
  "${as_root[@]}" apt-get update -qq
  "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# The executables of the programs, and the folders of sources that go into them, as cmake/folders.txt lists them.
program_names() { awk '$1 == "program" { print $3 }' cmake/folders.txt; }
source_folders() {
  awk '$1 ~ /^(ground|wing|base|ui)$/ { print "thelib/" $2 } $1 ~ /^(program|aside)$/ { print $2 }' cmake/folders.txt
}

# build PRESET [TARGET...]
build() {
  local preset=$1
  shift
  cmake --preset "$preset" --log-level=WARNING >/dev/null
  cmake --build --preset "$preset" ${1:+--target "$@"}
}
