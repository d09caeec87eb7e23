/* The linker's command language. The actions are in command_parser.cpp, the token codes also in
   lexer.h. The -dy trace shows rules by their position here.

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

wholefile           : cmds ;
cmds                : cmds cmd | %empty ;
cmd                 : memspecs | secspecs | assnment | filename | flagstmt | error ;

/* MEMORY */

memspecs            : memkey LBRACE memlist RBRACE ;
memkey              : MEMORY ;
memlist             : memspc | memlist memspc ;
memspc              : mem_prfx opt_attr opt_colon mem_spec_list | PAGE LONGINT COLON | error ;
mem_prfx            : NAME ;
mem_spec_list       : mem_specifier | mem_spec_list opt_comma mem_specifier ;
mem_specifier       : mem_org | mem_len | mem_fill | mem_attr ;
mem_org             : ORG opt_eq const_expr ;
mem_len             : LEN opt_eq const_expr ;
mem_fill            : MFILL opt_eq const_expr ;
mem_attr            : ATTR opt_eq attr_id ;
opt_attr            : attr_id | %empty ;
attr_id             : LPAREN NAME RPAREN ;

/* SECTIONS */

secspecs            : SECTIONS LBRACE sglist RBRACE ;
sglist              : sec_or_grp | sglist sec_or_grp ;
sec_or_grp          : scnspc | groupspc ;

groupspc            : group_prefix opt_org opt_group_specs outsects opt_group_specs ;
group_prefix        : GROUP opt_colon | UNION opt_colon ;
opt_group_specs     : group_spec_list | %empty ;
group_spec_list     : group_specifier | group_spec_list opt_comma group_specifier ;
group_specifier     : load_prefix location | run_prefix location
                    | alignment | blocking | page | type ;
outsects            : opt_colon LBRACE sectlist RBRACE opt_fill ;
sectlist            : scnspc | sectlist scnspc ;

scnspc              : scn_prefix opt_org opt_spec_list | error ;
scn_prefix          : NAME opt_colon ;
opt_spec_list       : spec_list | %empty ;
spec_list           : specifier | spec_list opt_comma specifier ;
specifier           : load_prefix location | run_prefix location
                    | alignment | blocking | page | insects | type | fill ;

load_prefix         : load_prefix_options ;
load_prefix_options : GT | LOAD GT | LOAD opt_eq ;
run_prefix          : run_prefix_options ;
run_prefix_options  : RUN GT | RUN opt_eq ;
location            : LONGINT | NAME | location alignment | location blocking | location page
                    | LPAREN location RPAREN ;
alignment           : ALIGN opt_eq const_expr ;
blocking            : BLOCK opt_eq const_expr ;
page                : PAGE opt_eq const_expr ;
opt_org             : LONGINT | %empty ;
type                : STYPE opt_eq stype | STYPE opt_eq LPAREN stype RPAREN | LPAREN stype RPAREN ;
stype               : DSECT | COPY | NOLOAD ;
fill                : MFILL opt_eq const_expr ;
opt_fill            : EQ LONGINT | %empty ;

/* The contents of an output section */

insects             : opt_colon LBRACE scnstmts RBRACE opt_fill ;
scnstmts            : scnlist | %empty ;
scnlist             : scnstmt | scnlist opt_comma scnstmt ;
scnstmt             : fname insecspc | star insecspc | assnment | error ;
fname               : filename | MINUS filename ;
star                : MULT ;
insecspc            : LPAREN insectlist RPAREN fillspc | %empty ;
insectlist          : NAME | insectlist opt_comma NAME ;
fillspc             : EQ LONGINT | %empty | EQ error ;

/* Assignments */

assnment            : ename assnop expr exend ;
ename               : NAME | DOT ;
assnop              : DIVEQ | EQ | MINUSEQ | MULTEQ | PLUSEQ ;
expr                : expr PLUS expr | expr MINUS expr
                    | expr MULT expr | expr DIV expr | expr PCT expr
                    | expr RSHIFT expr | expr LSHIFT expr
                    | expr AND expr | expr OR expr
                    | expr LT expr | expr GT expr | expr GE expr | expr LE expr
                    | expr NE expr | expr EQEQ expr
                    | expr ANDAND expr | expr OROR expr
                    | term ;
term                : LONGINT | ename | MINUS term | NOT term | BNOT term
                    | ALIGN LPAREN expr RPAREN | PHY LPAREN ename RPAREN | LPAREN expr RPAREN ;
exend               : SEMICOL | COMMA | error ;

/* Odds and ends */

const_expr          : LONGINT | LPAREN const_expr RPAREN ;
filename            : NAME ;
flagstmt            : MINUS filename ;
opt_comma           : COMMA | %empty ;
opt_colon           : COLON | %empty ;
opt_eq              : EQ | %empty ;
