#!/bin/sh
# Compiles every file of the program logic as the 16-bit DOS build does (its flags from
# cmake/builds.cmake): freestanding, with no header but the compiler's own stdint.h,
# stddef.h and stdarg.h and our small string.h.
#   freestanding_check.sh TOP CMAKE
set -eu
top=$1 cmake=$2
builds=$("$cmake" -P "$top/cmake/print_builds.cmake" 2>&1)
logic_dirs=$(echo "$builds" | sed -n 's/^logic //p')
dos_flags=$(echo "$builds" | sed -n 's/^dos-flags //p')
resource=$(clang -print-resource-dir)
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
status=0
for f in $(for dir in $logic_dirs; do echo "$top/src/$dir"/*.cpp; done); do
  # shellcheck disable=SC2086 # the flags are words
  if ! clang++ -std=c++17 $dos_flags -isystem "$resource/include" \
      -isystem "$top/src/platform/dos/libc" -I "$top/src" \
      -Wall -Werror -c "$f" -o "$out/$(basename "$f").o"; then
    echo "not freestanding: $f"
    status=1
  fi
done
[ $status -eq 0 ] && echo "every logic file builds freestanding for the 16-bit target"
exit $status
