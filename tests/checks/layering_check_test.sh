#!/bin/sh
# The layering check itself: it passes on the tree, and fails with a line naming the file on
# a copy of src/ and cmake/ with one include planted: of a layer above, of a platform
# implementation, and one that closes a circle.
#   layering_check_test.sh TOP CMAKE
set -eu
top=$1 cmake=$2
check=$top/tests/checks/layering_check.sh
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0

if ! "$check" "$top" "$cmake" >/dev/null; then
  echo "the check fails on the tree"
  status=1
fi

# plant CASE FILE INCLUDE SAYS: FILE of a fresh copy opens with INCLUDE; the check must fail
# with a line naming FILE that SAYS what is wrong.
plant() {
  rm -rf "$work/copy"
  mkdir "$work/copy"
  cp -R "$top/src" "$top/cmake" "$work/copy"
  { echo "$3"; cat "$work/copy/$2"; } >"$work/planted"
  mv "$work/planted" "$work/copy/$2"
  if out=$("$check" "$work/copy" "$cmake" 2>&1); then
    echo "$1: the check passes with $3 in $2"
    status=1
  elif line=$(echo "$out" | grep -F "$2" | grep -F "$4"); then
    echo "$1: $line"
  else
    echo "$1: the check fails, but names no $2 that $4: $out"
    status=1
  fi
}
plant upward src/image/tim_reader.cpp '#include "driver/run_loop.h"' "above it"
plant platform src/archive/layouts.cpp '#include "platform/posix/host_disk.h"' \
  "an implementation of the platform"
plant circle src/shared/program_state.h '#include "shared/exit.h"' "a circle"
[ $status -eq 0 ] && echo "the layering check fails on each planted include"
exit $status
