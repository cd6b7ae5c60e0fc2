#!/bin/sh
# Runs PACLOOK.EXE in DOSBox, headless, and holds what it writes and its exit status
# (ERRORLEVEL) against the host build.
#   dosbox_check.sh SCENARIO HOST_PACLOOK PACGEN DOS_BUILD_DIR
# Scenarios: convert-ems, convert-no-ems (every size row, by a wildcard and by single
# names), messages (usage, failures and ESC), collisions (archives whose images would take
# the same names), ems-plant (a left EF_TMP handle is freed).
set -eu
scenario=$1 host=$2 pacgen=$3 dosdir=$4
host=$(cd "$(dirname "$host")" && pwd)/$(basename "$host")
. "$(dirname "$0")/check_common.sh"
command -v dosbox >/dev/null 2>&1 || skip "dosbox is not installed (apt-get install dosbox)"
need_dos_exe "$dosdir"

mkdir -p "$work/host/PAC" "$work/dos/PAC"
"$pacgen" "$work/host/PAC" >/dev/null
rm -f "$work"/host/PAC/*.TIM
cp "$work"/host/PAC/* "$work/dos/PAC/"
cp "$dosdir/PACLOOK.EXE" "$dosdir/EMSPLANT.EXE" "$work/dos/"
archives=$(cd "$work/host/PAC" && ls *.PAC)

# Every line is a command with its output file; DOS and the host run the same list.
# "name|arguments|keys" runs paclook with the arguments, stdout to NAME.TXT, standard input
# from the file of keys when one is named.
runs="$work/runs"
: >"$runs"
run() { echo "$1|$2|${3:-}" >>"$runs"; }
case $scenario in
convert-ems | convert-no-ems)
  mkdir -p "$work/host/OUTW" "$work/host/OUTS" "$work/dos/OUTW" "$work/dos/OUTS"
  run WILD 'PAC\*.PAC OUTW'
  for a in $archives; do run "S${a%.PAC}" "PAC\\$a OUTS"; done
  run OPTC '-c PAC\P5820.PAC OUTS'
  ;;
messages)
  mkdir -p "$work/host/OUT" "$work/dos/OUT"
  echo "not an archive" >"$work/host/PAC/NOTE.TXT"
  cp "$work/host/PAC/NOTE.TXT" "$work/dos/PAC/"
  run NOARGS ''
  run BADOPT '-x PAC\P0848.PAC'
  run LONEOPT '-k'
  run NOINPUT 'PAC\NONE.PAC OUT'
  run NOOUTDIR 'PAC\P5820.PAC NODIR'
  run BADDRIVE 'PAC\P5820.PAC AB:'
  run NOMATCH 'PAC\*.XYZ OUT'
  run NOTPAC 'PAC\*.* OUT'
  run NOCREATE 'PAC\P5820.PAC PAC\NOTE.TXT'
  printf '\033' >"$work/host/ESC.KEY"
  cp "$work/host/ESC.KEY" "$work/dos/"
  run ESC '-c PAC\P0848.PAC OUT' ESC.KEY
  ;;
collisions)
  # CHARDATA and CHARDAT2 of three images each; CHARDA of three, then the single image of
  # CHARDA01; four archives of 26 images under one stem, whose last name is the 100th.
  for side in host dos; do
    for d in COLL1 COLL2 COLL3 OUTC1 OUTC2 OUTC3; do mkdir -p "$work/$side/$d"; done
    p="$work/host/PAC"
    cp "$p/P0848.PAC" "$work/$side/COLL1/CHARDATA.PAC"
    cp "$p/P0848.PAC" "$work/$side/COLL1/CHARDAT2.PAC"
    cp "$p/P0848.PAC" "$work/$side/COLL2/CHARDA.PAC"
    cp "$p/P2E3C.PAC" "$work/$side/COLL2/CHARDA01.PAC"
    for n in 1 2 3 4; do cp "$p/P59A8.PAC" "$work/$side/COLL3/CHARDAT$n.PAC"; done
  done
  run SIX 'COLL1\*.PAC OUTC1'
  run SINGLE 'COLL2\*.PAC OUTC2'
  run HUNDRED 'COLL3\*.PAC OUTC3'
  ;;
ems-plant) ;;
*) echo "unknown scenario $scenario"; exit 2 ;;
esac

# The host build, from the same directory layout; its exit status in NAME.ST.
(cd "$work/host" && while IFS='|' read -r name args keys; do
  st=0
  # shellcheck disable=SC2086
  "$host" $args >"$name.TXT" 2>/dev/null <"${keys:-/dev/null}" || st=$?
  echo "ERRORLEVEL $st" >"$name.ST"
done <"$runs")

# The DOS build: one batch file, one DOSBox session. A redirection holds for the whole line
# even where IF is false, so each test appends: exactly one of them writes.
{
  while IFS='|' read -r name args keys; do
    printf 'PACLOOK %s%s > %s.TXT\r\n' "$args" "${keys:+ < $keys}" "$name"
    printf 'IF NOT ERRORLEVEL 1 ECHO ERRORLEVEL 0 >> %s.ST\r\n' "$name"
    printf 'IF ERRORLEVEL 1 IF NOT ERRORLEVEL 2 ECHO ERRORLEVEL 1 >> %s.ST\r\n' "$name"
    printf 'IF ERRORLEVEL 2 IF NOT ERRORLEVEL 3 ECHO ERRORLEVEL 2 >> %s.ST\r\n' "$name"
    printf 'IF ERRORLEVEL 3 ECHO ERRORLEVEL 3 OR MORE >> %s.ST\r\n' "$name"
  done <"$runs"
  if [ "$scenario" = ems-plant ]; then
    printf 'EMSPLANT PLANT > PLANTED.TXT\r\nEMSPLANT FIND > BEFORE.TXT\r\n'
    printf 'PACLOOK > NUL\r\nEMSPLANT FIND > AFTER.TXT\r\n'
    printf 'EMSPLANT PLANT > NUL\r\nPACLOOK -c PAC\\P0848.PAC > NUL\r\nEMSPLANT FIND > AFTERRUN.TXT\r\n'
  fi
} >"$work/dos/RUN.BAT"
ems=true
[ "$scenario" = convert-no-ems ] && ems=false
cat >"$work/dosbox.conf" <<CONF
[sdl]
output=surface
[dosbox]
memsize=16
[cpu]
core=dynamic
cycles=fixed 200000
[mixer]
nosound=true
[speaker]
pcspeaker=false
[dos]
xms=true
ems=$ems
[autoexec]
mount c "$work/dos"
c:
call RUN.BAT
exit
CONF
start=$(date +%s.%N)
SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy timeout 600 \
  dosbox -conf "$work/dosbox.conf" -exit >"$work/dosbox.log" 2>&1 || {
  echo "dosbox failed"; cat "$work/dosbox.log"; exit 1; }
echo "DOSBox session: $(awk "BEGIN { printf \"%.1f\", $(date +%s.%N) - $start }") s"

# The console output of every run, byte for byte, and its exit status.
while IFS='|' read -r name args keys; do
  if ! cmp -s "$work/host/$name.TXT" "$work/dos/$name.TXT"; then
    fail "console output of 'paclook $args' differs"
    od -c "$work/host/$name.TXT" | head -5
    [ -f "$work/dos/$name.TXT" ] && od -c "$work/dos/$name.TXT" | head -5
  fi
  host_status=$(cat "$work/host/$name.ST")
  dos_status=$(tr -d '\r' <"$work/dos/$name.ST" 2>/dev/null || echo "none")
  [ "$host_status" = "$dos_status" ] ||
    fail "'paclook $args': $host_status on the host, '$dos_status' in DOS"
  echo "$name: $dos_status"
done <"$runs"

# Every BMP file, byte for byte; DOS upper-cases the names it creates.
for dir in OUTW OUTS OUT OUTC1 OUTC2 OUTC3; do
  [ -d "$work/host/$dir" ] || continue
  host_count=$(ls "$work/host/$dir" | wc -l)
  dos_count=$(ls "$work/dos/$dir" | wc -l)
  [ "$host_count" = "$dos_count" ] || fail "$dir: $host_count files on the host, $dos_count in DOS"
  for f in "$work/host/$dir"/*; do
    [ -e "$f" ] || continue
    d="$work/dos/$dir/$(upper "$(basename "$f")")"
    cmp -s "$f" "$d" || fail "$dir/$(basename "$f") differs or is missing"
  done
  echo "$dir: $host_count BMP files compared"
done

if [ "$scenario" = ems-plant ]; then
  expect() {
    got=$(tr -d '\r' <"$work/dos/$1.TXT")
    [ "$got" = "$2" ] || fail "$1: '$got', expected '$2'"
  }
  expect PLANTED planted
  expect BEFORE "EF_TMP held"
  expect AFTER "EF_TMP free"
  expect AFTERRUN "EF_TMP free"
fi
[ $status -eq 0 ] && echo "PASS: $scenario"
exit $status
