down    .macro  n
        .loop"  2
        .if     n=0
        .mexit
        .endif
        .endloop
        down    n-1
        .endm
        down    3
