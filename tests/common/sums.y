/* Statements of sums, for the test of the parser driver. */
%token NUMBER 257
%left '+'
%nonassoc '<'
%%
statements : %empty {} | statements statement {} ;
statement : sum ';' { statement } | error ';' {} ;
sum : NUMBER {} | sum '+' sum { plus } | sum '<' sum {} | '(' sum ')' { parentheses } ;
