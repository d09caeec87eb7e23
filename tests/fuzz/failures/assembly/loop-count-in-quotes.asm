        .loop   3
        .loop'  i
        .mlib   "m.lib"
        .endloop
        .endloop
