        .loop
        .if     0
        .endloop
        .endif
        .loop
        foo
        .endloop
        .endloop
