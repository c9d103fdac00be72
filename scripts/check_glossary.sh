#!/usr/bin/env bash
# Fails where the glossary's table of files and classes names a file that no longer declares one of its classes.
set -euo pipefail
cd "$(dirname "$0")/.."

wrong=0
while IFS='|' read -r _ file classes _; do
  file=${file//[ \`]/}
  for class in ${classes//[,\`]/}; do
    if [[ ! -f $file ]] || ! grep -Eq "^(class|struct) $class( final)?( :| \{|$)" "$file"; then
      echo "docs/glossary.md: $file does not declare $class" >&2
      wrong=1
    fi
  done
done < <(grep -E '^\| `[A-Za-z]+/[^`]*\.h` \|' docs/glossary.md)
exit $wrong
