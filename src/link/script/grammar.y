/* The linker's command language. A rule ends with its name, which picks its action in
   command_parser.cpp, or with {} if it has none; the token codes are also in lexer.h. The -dy
   trace shows rules by their position here.

   All conflicts are settled by shifting: a colon after a section's name, GROUP or UNION belongs to
   that name, and ALIGN, BLOCK or PAGE after a location to that location. */

%expect 15

%token NAME 1 LONGINT 2 ALIGN 4 DOT 5 LEN 6 MEMORY 7 ORG 8 SECTIONS 9 PHY 10 MFILL 11
%token AND 12 ANDAND 13 BNOT 14 COLON 15 COMMA 16 DIV 17 EQ 18 EQEQ 19 GE 20 GT 21 LBRACE 22
%token LE 23 LPAREN 24 LSHIFT 25 LT 26 MINUS 27 MULT 28 NE 29 NOT 30 OR 31 OROR 32 PCT 33
%token PLUS 34 RBRACE 35 RPAREN 36 RSHIFT 37 SEMICOL 38 DIVEQ 39 MINUSEQ 40 MULTEQ 41 PLUSEQ 42
%token DSECT 45 NOLOAD 46 COPY 47 BLOCK 48 GROUP 50 PAGE 55 LOAD 56 RUN 57 STYPE 58 UNION 59
%token ATTR 60

%left OROR
%left ANDAND
%left OR
%left AND
%nonassoc LT GT GE LE NE EQEQ
%left RSHIFT LSHIFT
%left PLUS MINUS
%left MULT DIV PCT

%%

wholefile           : cmds                                       {} ;
cmds                : cmds cmd                                   {}
                    | %empty                                     {} ;
cmd                 : memspecs                                   {}
                    | secspecs                                   {}
                    | assnment                                   { top_level_assignment }
                    | filename                                   { input_file }
                    | flagstmt                                   {}
                    | error                                      { command_error } ;

/* MEMORY */

memspecs            : memkey LBRACE memlist RBRACE               { memory_end } ;
memkey              : MEMORY                                     { memory_begin } ;
memlist             : memspc                                     {}
                    | memlist memspc                             {} ;
memspc              : mem_prfx opt_attr opt_colon mem_spec_list  { memory_area }
                    | PAGE LONGINT COLON                         { memory_page }
                    | error                                      { memory_area_error } ;
mem_prfx            : NAME                                       { memory_area_name } ;
mem_spec_list       : mem_specifier                              {}
                    | mem_spec_list opt_comma mem_specifier      {} ;
mem_specifier       : mem_org                                    {}
                    | mem_len                                    {}
                    | mem_fill                                   {}
                    | mem_attr                                   {} ;
mem_org             : ORG opt_eq const_expr                      { memory_origin } ;
mem_len             : LEN opt_eq const_expr                      { memory_length } ;
mem_fill            : MFILL opt_eq const_expr                    { memory_fill } ;
mem_attr            : ATTR opt_eq attr_id                        {} ;
opt_attr            : attr_id                                    {}
                    | %empty                                     {} ;
attr_id             : LPAREN NAME RPAREN                         { memory_attributes } ;

/* SECTIONS */

secspecs            : SECTIONS LBRACE sglist RBRACE              {} ;
sglist              : sec_or_grp                                 {}
                    | sglist sec_or_grp                          {} ;
sec_or_grp          : scnspc                                     {}
                    | groupspc                                   {} ;

groupspc            : group_prefix opt_org opt_group_specs outsects opt_group_specs   { group } ;
group_prefix        : GROUP opt_colon                            { group_begin }
                    | UNION opt_colon                            { union_begin } ;
opt_group_specs     : group_spec_list                            {}
                    | %empty                                     {} ;
group_spec_list     : group_specifier                            {}
                    | group_spec_list opt_comma group_specifier  {} ;
group_specifier     : load_prefix location                       {}
                    | run_prefix location                        {}
                    | alignment                                  {}
                    | blocking                                   {}
                    | page                                       {}
                    | type                                       {} ;
outsects            : opt_colon LBRACE sectlist RBRACE opt_fill  {} ;
sectlist            : scnspc                                     {}
                    | sectlist scnspc                            {} ;

scnspc              : scn_prefix opt_org opt_spec_list           { output_section }
                    | error                                      { output_section_error } ;
scn_prefix          : NAME opt_colon                             { output_section_name } ;
opt_spec_list       : spec_list                                  {}
                    | %empty                                     {} ;
spec_list           : specifier                                  {}
                    | spec_list opt_comma specifier              {} ;
specifier           : load_prefix location                       {}
                    | run_prefix location                        {}
                    | alignment                                  {}
                    | blocking                                   {}
                    | page                                       {}
                    | insects                                    {}
                    | type                                       {}
                    | fill                                       {} ;

load_prefix         : load_prefix_options                        { load_prefix } ;
load_prefix_options : GT                                         {}
                    | LOAD GT                                    {}
                    | LOAD opt_eq                                {} ;
run_prefix          : run_prefix_options                         { run_prefix } ;
run_prefix_options  : RUN GT                                     {}
                    | RUN opt_eq                                 {} ;
location            : LONGINT                                    { address }
                    | NAME                                       { memory_area_location }
                    | location alignment                         {}
                    | location blocking                          {}
                    | location page                              {}
                    | LPAREN location RPAREN                     {} ;
alignment           : ALIGN opt_eq const_expr                    { alignment } ;
blocking            : BLOCK opt_eq const_expr                    { blocking } ;
page                : PAGE opt_eq const_expr                     { page } ;
opt_org             : LONGINT                                    { binding_address }
                    | %empty                                     {} ;
type                : STYPE opt_eq stype                         {}
                    | STYPE opt_eq LPAREN stype RPAREN           {}
                    | LPAREN stype RPAREN                        {} ;
stype               : DSECT                                      { dummy_section_type }
                    | COPY                                       { copy_section_type }
                    | NOLOAD                                     { noload_section_type } ;
fill                : MFILL opt_eq const_expr                    { section_fill } ;
opt_fill            : EQ LONGINT                                 { fill_after_braces }
                    | %empty                                     {} ;

/* The contents of an output section */

insects             : opt_colon LBRACE scnstmts RBRACE opt_fill  {} ;
scnstmts            : scnlist                                    {}
                    | %empty                                     {} ;
scnlist             : scnstmt                                    {}
                    | scnlist opt_comma scnstmt                  {} ;
scnstmt             : fname insecspc                             {}
                    | star insecspc                              {}
                    | assnment                                   { section_assignment }
                    | error                                      { statement_error } ;
fname               : filename                                   { section_input_file }
                    | MINUS filename                             { section_library } ;
star                : MULT                                       { all_input_files } ;
insecspc            : LPAREN insectlist RPAREN fillspc           {}
                    | %empty                                     {} ;
insectlist          : NAME                                       { first_input_section }
                    | insectlist opt_comma NAME                  { further_input_section } ;
fillspc             : EQ LONGINT                                 { input_fill }
                    | %empty                                     {}
                    | EQ error                                   { input_fill_error } ;

/* Assignments */

assnment            : ename assnop expr exend                    { assignment } ;
ename               : NAME                                       { symbol_name }
                    | DOT                                        { dot } ;
assnop              : DIVEQ                                      {}
                    | EQ                                         {}
                    | MINUSEQ                                    {}
                    | MULTEQ                                     {}
                    | PLUSEQ                                     {} ;
expr                : expr PLUS expr                             { addition }
                    | expr MINUS expr                            { subtraction }
                    | expr MULT expr                             { multiplication }
                    | expr DIV expr                              { division }
                    | expr PCT expr                              { remainder }
                    | expr RSHIFT expr                           { right_shift }
                    | expr LSHIFT expr                           { left_shift }
                    | expr AND expr                              { bitwise_and }
                    | expr OR expr                               { bitwise_or }
                    | expr LT expr                               { less }
                    | expr GT expr                               { greater }
                    | expr GE expr                               { greater_or_equal }
                    | expr LE expr                               { less_or_equal }
                    | expr NE expr                               { inequality }
                    | expr EQEQ expr                             { equality }
                    | expr ANDAND expr                           { logical_and }
                    | expr OROR expr                             { logical_or }
                    | term                                       {} ;
term                : LONGINT                                    { constant }
                    | ename                                      {}
                    | MINUS term                                 { negation }
                    | NOT term                                   { logical_not }
                    | BNOT term                                  { complement }
                    | ALIGN LPAREN expr RPAREN                   { align }
                    | PHY LPAREN ename RPAREN                    { phy }
                    | LPAREN expr RPAREN                         { parentheses } ;
exend               : SEMICOL                                    {}
                    | COMMA                                      {}
                    | error                                      { missing_semicolon } ;

/* Odds and ends */

const_expr          : LONGINT                                    {}
                    | LPAREN const_expr RPAREN                   { parenthesized_constant } ;
filename            : NAME                                       {} ;
flagstmt            : MINUS filename                             { option } ;
opt_comma           : COMMA                                      {}
                    | %empty                                     {} ;
opt_colon           : COLON                                      {}
                    | %empty                                     {} ;
opt_eq              : EQ                                         {}
                    | %empty                                     {} ;
