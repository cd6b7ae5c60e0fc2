# Sourced by the DOS build's check scripts (after set -eu).
#   skip WHY         the check cannot run here: exit 77, which CTest counts as skipped
#   need_tools T...  skip unless every tool is on PATH
#   need_dos_exe DIR skip unless the DOS build left DIR/PACLOOK.EXE
#   fail WHY         a check failed: the script goes on, and ends with exit $status
#   $work            a scratch folder, removed on exit
skip() { echo "SKIPPED: $*"; exit 77; }
need_tools() {
  for tool; do command -v "$tool" >/dev/null 2>&1 || skip "no $tool"; done
}
need_dos_exe() {
  [ -f "$1/PACLOOK.EXE" ] || skip "no PACLOOK.EXE in $1 (the DOS build needs clang++, ld.lld, objcopy)"
}
status=0
fail() { echo "FAIL: $*"; status=1; }
upper() { echo "$1" | tr '[:lower:]' '[:upper:]'; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
