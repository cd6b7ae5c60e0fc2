#!/bin/sh
# The install tree and the Debian package of a build folder.
#   package_check.sh BUILD VERSION [TOOL...]   TOOL: paclook-sim, paclook-view, paclook-put as built
set -eu
build=$1 version=$2
shift 2
tools="$*"
skip=77
for tool in cpack dpkg-deb dpkg-shlibdeps man lintian desktop-file-validate bash; do
  command -v $tool >/dev/null 2>&1 || { echo "SKIPPED: no $tool (./run-tests installs it)"; exit $skip; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0
fail() { echo "FAIL: $*"; status=1; }

# The files a user gets, under a prefix.
expected="bin/paclook share/man/man1/paclook.1.gz share/doc/paclook/README.md
  share/doc/paclook/LICENSE share/doc/paclook/copyright share/doc/paclook/changelog.gz
  share/doc/paclook/docs/dos-build.md share/doc/paclook/docs/architecture.md
  share/bash-completion/completions/paclook"
for tool in $tools; do
  expected="$expected bin/$tool share/man/man1/$tool.1.gz share/bash-completion/completions/$tool"
done
case "$tools" in *paclook-view*)
  expected="$expected share/applications/paclook-view.desktop
    share/icons/hicolor/scalable/apps/paclook.svg" ;;
esac
cmake --install "$build" --prefix "$work/prefix" >/dev/null
for f in $expected; do [ -f "$work/prefix/$f" ] || fail "the install tree lacks $f"; done
echo "install tree: $(cd "$work/prefix" && find . -type f | wc -l) files"

# Every relative link of the documents installed resolves where they are installed.
for doc in $(cd "$work/prefix" && find share/doc/paclook -name '*.md'); do
  folder=$(dirname "$work/prefix/$doc")
  for link in $(grep -oE '\]\([^)]+\)' "$work/prefix/$doc" | sed -E 's/^\]\(//; s/\)$//; s/#.*//' |
                grep -vE '^([a-z]+:|$)' | sort -u); do
    [ -e "$folder/$link" ] || fail "$doc links to $link, which is not installed"
  done
done

# The desktop entry as desktop environments read it, opening what it is given and claiming
# no file type; the completion as bash runs it.
entry=$work/prefix/share/applications/paclook-view.desktop
if [ -f "$entry" ]; then
  desktop-file-validate "$entry" || fail "desktop-file-validate: $entry"
  grep -qx 'Exec=paclook-view -- %F' "$entry" || fail "the desktop entry does not open %F"
  ! grep -q '^MimeType=' "$entry" || fail "the desktop entry claims a file type"
fi
[ ! -e "$work/prefix/share/mime" ] || fail "the install tree registers a file type"
completed=$(cd "$work" && PATH="$work/prefix/bin:$PATH" bash -c '
  . "$1"; COMP_WORDS=(paclook --he); COMP_CWORD=1; _paclook paclook; echo "${COMPREPLY[*]}"' \
  sh "$work/prefix/share/bash-completion/completions/paclook")
[ "$completed" = "--help" ] || fail "bash completion of paclook --he: '$completed'"

# The package, unpacked where it cannot reach the system.
(cd "$build" && cpack -G DEB -B "$work/package" >"$work/cpack.log" 2>&1) ||
  { cat "$work/cpack.log"; fail "cpack -G DEB failed"; exit 1; }
deb=$(ls "$work/package"/paclook_"$version"_*.deb)
dpkg-deb -x "$deb" "$work/root"
for f in $expected; do [ -f "$work/root/usr/$f" ] || fail "the package lacks /usr/$f"; done
grep -q '^License: Expat' "$work/root/usr/share/doc/paclook/copyright" ||
  fail "the package's copyright names no licence"
got=$("$work/root/usr/bin/paclook" --version) || fail "paclook --version from the package failed"
case $got in "paclook $version (Linux converter)") ;; *) fail "paclook --version: $got" ;; esac
echo "$got"
case "$tools" in *paclook-put*)
  "$work/root/usr/bin/paclook-put" --version >/dev/null || fail "paclook-put --version from the package failed" ;;
esac
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
case $depends in *libc6*) ;; *) fail "the dependencies name no libc6" ;; esac
case "$tools" in *paclook-sim*)
  case $depends in *libpng*) ;; *) fail "paclook-sim links libpng, the dependencies lack it" ;; esac ;;
esac
case "$tools" in *paclook-view*)
  case $depends in *libsdl2*) ;; *) fail "paclook-view links SDL2, the dependencies lack it" ;; esac ;;
esac

# Each page as man renders it: nothing on standard error.
for page in "$work/root/usr/share/man/man1"/*.1.gz; do
  warnings=$(MANWIDTH=80 man -l --warnings "$page" 2>&1 >/dev/null)
  [ -z "$warnings" ] || fail "$(basename "$page"): $warnings"
done

# Lintian's errors fail; its warnings and notes are shown.
lintian --fail-on error "$deb" >"$work/lintian.log" 2>&1 || {
  cat "$work/lintian.log"; fail "lintian reports errors"; }
grep -v '^running with root' "$work/lintian.log" || true
[ $status -eq 0 ] && echo "PASS: the install tree and $(basename "$deb")"
exit $status
