# The interrupt entries behind interrupt(): each loads every general register and DS, ES
# from a Registers record, raises its interrupt and writes the registers and flags back.
# Record layout: eax 0, ebx 4, ecx 8, edx 12, esi 16, edi 20, ds 24, es 26, flags 28.
# EBP-based operands address the stack segment, which is our data segment whatever DS holds.
        .code16
        .text

.macro interrupt_entry number
        .globl interrupt_\number
interrupt_\number:
        pushl %ebp
        pushl %ebx
        pushl %esi
        pushl %edi
        pushw %ds
        pushw %es
        movl 24(%esp), %ebp         # the record: above 4 registers, 2 segments, return
        pushl %ebp
        movl 4(%ebp), %ebx
        movl 8(%ebp), %ecx
        movl 12(%ebp), %edx
        movl 16(%ebp), %esi
        movl 20(%ebp), %edi
        movw 26(%ebp), %es
        movl 0(%ebp), %eax
        movw 24(%ebp), %ds
        int $0x\number
        pushfw
        movl 2(%esp), %ebp
        popw 28(%ebp)
        movl %eax, 0(%ebp)
        movl %ebx, 4(%ebp)
        movl %ecx, 8(%ebp)
        movl %edx, 12(%ebp)
        movl %esi, 16(%ebp)
        movl %edi, 20(%ebp)
        movw %ds, 24(%ebp)
        movw %es, 26(%ebp)
        addl $4, %esp
        popw %es
        popw %ds
        popl %edi
        popl %esi
        popl %ebx
        popl %ebp
        cld
        retl
.endm

        interrupt_entry 10
        interrupt_entry 18
        interrupt_entry 21
        interrupt_entry 67
