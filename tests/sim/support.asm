; The run-time routines, as traps that the simulator serves (see support_routines.cpp).

routine .macro  name, number
        .global name
name:   TRAP    number
        RETS
        .endm

        .if     .KAVRINM71
        routine DIV_I71, 2
        routine MOD_I71, 3
        routine DIV_U71, 4
        routine MOD_U71, 5
        routine DIV_F71, 6
        routine INV_F71, 7
        .else
        routine MPY_I61, 0
        routine MPY_X61, 0
        routine MPY_K61, 1
        routine DIV_I61, 2
        routine MOD_I61, 3
        routine DIV_U61, 4
        routine MOD_U61, 5
        routine DIV_F61, 6
        routine INV_F61, 7
        .endif
        routine __abort_msg, 8
        routine _end_run, 9             ; void end_run(void): the run is over, with the result 0
