#!/bin/sh
# PACLOOK.ZIP and PACLOOK.IMG hold exactly the program and its notes; the image has the
# 2HD layout that PC-98 emulators read; the notes are Shift-JIS, the English ones ASCII,
# both with CR LF.
#   package_check.sh DOS_BUILD_DIR NOTES ENGLISH_NOTES VERSION
set -eu
dos=$1 notes=$2 english=$3 version=$4
. "$(dirname "$0")/check_common.sh"
need_tools unzip mcopy iconv
[ -f "$dos/PACLOOK.ZIP" ] && [ -f "$dos/PACLOOK.IMG" ] ||
  skip "no PACLOOK.ZIP or PACLOOK.IMG in $dos (they need zip and mtools)"

# Every line ends in CR LF, and the text is valid code page 932, or ASCII.
for text in "$notes" "$english"; do
  [ "$(grep -c . "$text")" = "$(grep -c "$(printf '\r')\$" "$text")" ] ||
    fail "a line of $(basename "$text") lacks CR LF"
done
iconv -f CP932 -t UTF-8 "$notes" >/dev/null || fail "the notes are not Shift-JIS"
LC_ALL=C grep -q '[^ -~'"$(printf '\r')"']' "$english" && fail "README.TXT is not printable ASCII"
head -n 1 "$english" | grep -q "version $version " || fail "README.TXT does not give version $version"

mkdir "$work/zip" "$work/img"
(cd "$work/zip" && unzip -q "$dos/PACLOOK.ZIP")
mcopy -n -i "$dos/PACLOOK.IMG" ::PACLOOK.EXE ::PACLOOK.TXT ::README.TXT "$work/img/"
for dir in zip img; do
  [ "$(ls "$work/$dir" | tr '\n' ' ')" = "PACLOOK.EXE PACLOOK.TXT README.TXT " ] ||
    fail "$dir holds $(ls "$work/$dir")"
  cmp -s "$work/$dir/PACLOOK.EXE" "$dos/PACLOOK.EXE" || fail "$dir: PACLOOK.EXE differs"
  cmp -s "$work/$dir/PACLOOK.TXT" "$notes" || fail "$dir: PACLOOK.TXT differs"
  cmp -s "$work/$dir/README.TXT" "$english" || fail "$dir: README.TXT differs"
done
[ "$(mdir -b -i "$dos/PACLOOK.IMG" :: | wc -l)" = 3 ] || fail "the image holds more than the three files"

# The boot sector: bytes per sector, sectors per cluster, reserved, FATs, root entries,
# sectors, media byte, sectors per FAT, per track, heads.
[ "$(wc -c <"$dos/PACLOOK.IMG")" = 1261568 ] || fail "the image is not 1,261,568 bytes"
bpb=$(od -An -tx1 -j11 -N17 "$dos/PACLOOK.IMG" | tr -d ' \n')
[ "$bpb" = 000401010002c000d004fe020008000200 ] || fail "boot sector $bpb"
[ $status -eq 0 ] && echo "PASS: the ZIP and the floppy image"
exit $status
