; Start-up code for C programs, on either model: sets up the stack, gives the static variables their
; first values, and calls main.

        .global _c_int00, _main, cinit, .bss, end

FP      .set    AR3
stack   .usect  ".stack", 0             ; the linker gives it its size (-stack)
        .sect   ".cinit"                ; so that the ROM model always has a table, if an empty one

        .text
_c_int00:
        LDI     0,ST
        LDP     @stack_start
        LDI     @stack_start,SP
        LDI     SP,FP

        LDP     @table
        LDI     @table,AR0
        CMPI    -1,AR0
        BEQ     start_main              ; in the RAM model the loader has set the variables

        LDP     @bss_start              ; clear .bss
        LDI     @bss_start,AR1
        LDP     @bss_end
        LDI     @bss_end,R1
        SUBI    AR1,R1
        BEQ     next_record
        SUBI    1,R1
        LDI     0,R0
        RPTS    R1
        STI     R0,*AR1++

next_record:                            ; a count, an address, and that many words
        LDI     *AR0++,R1
        BEQ     start_main
        LDI     *AR0++,AR1
        SUBI    1,R1
        LDI     R1,RC
        RPTB    copied
        LDI     *AR0++,R0
copied: STI     R0,*AR1++
        BR      next_record

start_main:
        LDP     @.bss                   ; small-model code expects the page of its variables
        CALL    _main
halt:   IDLE
        BR      halt

stack_start:    .word   stack
table:          .word   cinit
bss_start:      .word   .bss
bss_end:        .word   end
