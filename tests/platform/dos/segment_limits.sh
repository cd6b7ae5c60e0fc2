#!/bin/sh
# The DOS link must fail when the code, or the data with bss and stack, outgrows its
# 64 KiB segment, and must succeed just below.
#   segment_limits.sh LINKER_SCRIPT
set -eu
script=$1
. "$(dirname "$0")/check_common.sh"
need_tools clang ld.lld
# section, flags, bytes, expected outcome
while read -r section flags bytes expected; do
  printf '.code16\n.globl _start\n.section .text.start,"ax"\n_start: ret\n' >"$work/t.S"
  printf '.section %s,"%s"\n.skip %s\n' "$section" "$flags" "$bytes" >>"$work/t.S"
  clang -m16 -c "$work/t.S" -o "$work/t.o"
  if ld.lld -m elf_i386 --no-check-sections -T "$script" "$work/t.o" -o "$work/t.elf" \
      >"$work/log" 2>&1; then got=links; else got=fails; fi
  if [ "$got" != "$expected" ]; then
    echo "FAIL: $bytes bytes of $section: the link $got"
    cat "$work/log"
    status=1
  fi
done <<TABLE
.text ax 65000 links
.text ax 65537 fails
.bss aw 40000 links
.bss aw 50000 fails
.data aw 50000 fails
TABLE
[ $status -eq 0 ] && echo "the segment limits hold"
exit $status
