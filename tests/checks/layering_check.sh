#!/bin/sh
# Calls go one way. No logic file includes a header of a subsystem above its own, in the
# order driver, archive, image, display, stream, then shared and platform (only the image
# pause is called from below), nor anything of the platform but its interface headers, nor
# reaches itself through its includes. No platform file includes a file of a folder that a
# build taking it does not take: no build reaches another's files.
#   layering_check.sh TOP CMAKE
set -eu
top=$1 cmake=$2
builds=$("$cmake" -P "$top/cmake/print_builds.cmake" 2>&1)
logic_dirs=$(echo "$builds" | sed -n 's/^logic //p')

includes() {
  sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\)".*/\1/p' "$1"
}
level() {
  case $1 in
    driver) echo 0 ;; archive) echo 1 ;; image) echo 2 ;; display) echo 3 ;;
    stream) echo 4 ;; shared) echo 5 ;; platform) echo 6 ;; *) echo 9 ;;
  esac
}

status=0
for dir in $logic_dirs; do
  for f in "$top/src/$dir"/*; do
    own_level=$(level "$dir")
    for header in $(includes "$f"); do
      case $header in
        driver/image_pause.h) continue ;;
        platform/*/*)
          echo "src/$dir/${f##*/} includes $header, an implementation of the platform"
          status=1 ;;
      esac
      if [ "$(level "${header%%/*}")" -lt "$own_level" ]; then
        echo "src/$dir/${f##*/} includes $header, which is above it"
        status=1
      fi
    done
  done
done

# The logic's includes as "from to" lines, then a depth-first walk that reports a file met
# again while its own includes are being walked.
circles=$(for dir in $logic_dirs; do
  for f in "$top/src/$dir"/*; do
    for header in $(includes "$f"); do
      [ -f "$top/src/$header" ] && echo "src/$dir/${f##*/} src/$header"
    done
  done
done | awk '
  { includes[$1] = includes[$1] " " $2; files[$1] = 1 }
  function walk(f,   list, n, i, k, line) {
    if (state[f] == 2) return
    if (state[f] == 1) {
      for (k = depth; path[k] != f; k--) ;
      line = f
      for (k++; k <= depth; k++) line = line " includes " path[k]
      print line " includes " f ", a circle"
      return
    }
    state[f] = 1; path[++depth] = f
    n = split(includes[f], list, " ")
    for (i = 1; i <= n; i++) walk(list[i])
    depth--; state[f] = 2
  }
  END { for (f in files) walk(f) }')
if [ -n "$circles" ]; then
  echo "$circles"
  status=1
fi

while read -r build files; do
  case $build in logic | *-flags) continue ;; esac
  folders=$(for f in $files; do dirname "$f"; done | sort -u)
  for folder in $folders; do
    for f in "$top/$folder"/*; do
      [ -f "$f" ] || continue
      for header in $(includes "$f"); do
        case $header in platform/*/*) ;; *) continue ;; esac
        if ! echo "$folders" | grep -qx "src/${header%/*}"; then
          echo "$folder/${f##*/} includes $header, which the $build build does not take"
          status=1
        fi
      done
    done
  done
done <<END
$builds
END
[ $status -eq 0 ] && echo "calls go one way: every include is of a layer below or of the same build, in no circle"
exit $status
