# Start-up. DOS enters with CS:IP and SS:SP from the header, DS = ES = the PSP. The stack
# segment is our data segment; the compiled code addresses through all of ESP, whose high
# half DOS leaves undefined.
        .code16
        .section .text.start, "ax"
        .globl _start
_start:
        cli
        movw %ss, %ax
        movw %ax, %ds
        movzwl %sp, %esp
        sti
        movw %es, %bx
        movw %ax, %es
        cld
        movl $__bss_start, %edi
        movl $__bss_end, %ecx
        subl %edi, %ecx
        xorl %eax, %eax
        rep stosb
        movzwl %bx, %eax
        pushl %eax
        calll dos_start
0:      hlt
        jmp 0b
