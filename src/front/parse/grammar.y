// The grammar of C. Bison only makes the tables. A rule ends with its name, which picks its row in
// the table of actions in actions.cpp, or with {} if it has no action; the token codes are also in
// pp/token.h.
//
// Declarations and statements are cut into more rules than the language needs, so that an action can
// run in the middle: a scope opens at its "{", before the first name inside is looked up.
//
// Precedence leaves 28 shift/reduce conflicts, rightly settled by shifting (an else goes with the
// nearest if, a suffix binds closer than a "*"), and 4 reduce/reduce ones, by the earlier rule.

%token TK_NAME 5 TK_TNAME 6 TK_ICON 7 TK_UCON 8 TK_LCON 9 TK_ULCON 10 TK_FCON 11 TK_DCON 12
%token TK_LDCON 13 TK_SCON 14 TK_CCON 15 TK_WCON 16 TK_PPNUM 17
%token TK_TILDE 126
%token TK_PLUS 128 TK_PLUSEQ 129 TK_INCR 130 TK_MINUS 131 TK_MINUSEQ 132 TK_DECR 133 TK_MULT 134
%token TK_MULTEQ 135 TK_DIV 136 TK_DIVEQ 137 TK_MOD 138 TK_MODEQ 139 TK_AND 140 TK_ANDEQ 141
%token TK_ANDAND 142 TK_OR 143 TK_OREQ 144 TK_OROR 145 TK_XOR 146 TK_XOREQ 147 TK_GT 148 TK_GE 149
%token TK_RS 150 TK_RSEQ 151 TK_LT 152 TK_LE 153 TK_LS 154 TK_LSEQ 155 TK_EQ 156 TK_EQEQ 157
%token TK_EXCLAIM 158 TK_NE 159 TK_DOT 160 TK_STREF 161 TK_ELLIPSIS 162
%token TK_ASM 164 TK_AUTO 165 TK_BREAK 166 TK_CASE 167 TK_CHAR 168 TK_CONST 169 TK_CONTINUE 170
%token TK_DEFAULT 171 TK_DO 172 TK_DOUBLE 173 TK_ELSE 174 TK_ENUM 175 TK_EXTERN 176 TK_FAR 177
%token TK_FLOAT 178 TK_FOR 179 TK_GOTO 180 TK_IF 181 TK_INLINE 182 TK_INT 183 TK_LONG 184
%token TK_NEAR 185 TK_REGISTER 186 TK_RETURN 187 TK_SHORT 188 TK_SIGNED 189 TK_SIZEOF 190
%token TK_STATIC 191 TK_STRUCT 192 TK_SWITCH 193 TK_TYPEDEF 194 TK_UNION 195 TK_UNSIGNED 196
%token TK_VOID 197 TK_VOLATILE 198 TK_WHILE 199

%left ','
%right TK_EQ TK_MULTEQ TK_DIVEQ TK_MODEQ TK_PLUSEQ TK_MINUSEQ TK_LSEQ TK_RSEQ
       TK_ANDEQ TK_XOREQ TK_OREQ
%right '?' ':'
%left TK_OROR
%left TK_ANDAND
%left TK_OR
%left TK_XOR
%left TK_AND
%left TK_EQEQ TK_NE
%left TK_LT TK_GT TK_LE TK_GE
%left TK_LS TK_RS
%left TK_PLUS TK_MINUS
%left TK_MULT TK_DIV TK_MOD
%right PREC_UNARY
%left '[' '(' TK_DOT TK_STREF TK_INCR TK_DECR

%%

translation.unit
    : %empty                                 {}
    | translation.unit external.definition   { external_definition }
    ;

external.definition
    : function.definition        {}
    | declaration                {}
    | init.declarator.list ';'   { declaration_without_specifiers }
    | asm.statement              {}
    | error                      { external_error }
    ;

function.definition
    : function.definition.header declaration.list compound.statement   {}
    ;

function.definition.header
    : function.declarator                         { bare_function_header }
    | declaration.specifier function.declarator   { function_header }
    ;

declaration
    : sue.declaration.list ';'                         { tag_declaration }
    | declaration.specifier init.declarator.list ';'   { declaration }
    | error ';'                                        { declaration_error }
    ;

declaration.specifier
    : declaration.qualifier.list   {}
    | basic.declaration.list       {}
    | sue.declaration.list         {}
    | typedef.declaration.list     {}
    ;

declaration.qualifier.list
    : declaration.qualifier                              {}
    | declaration.qualifier.list declaration.qualifier   {}
    ;

declaration.qualifier
    : type.qualifier            { type_qualifier }
    | storage.class.specifier   { storage_class }
    | storage.class.qualifier   { storage_qualifier }
    ;

basic.declaration.list
    : basic.type.specifier                              { first_type_keyword }
    | declaration.qualifier.list basic.type.specifier   { type_keyword_after_qualifiers }
    | basic.declaration.list basic.type.specifier       { further_type_keyword }
    | basic.declaration.list declaration.qualifier      {}
    ;

sue.declaration.list
    : sue.type.specifier                              {}
    | declaration.qualifier.list sue.type.specifier   {}
    | sue.declaration.list declaration.qualifier      {}
    ;

typedef.declaration.list
    : TK_TNAME                                         { first_typedef_name }
    | declaration.qualifier.list TK_TNAME              { typedef_name_after_qualifiers }
    | typedef.declaration.list declaration.qualifier   {}
    ;

sue.type.specifier
    : struct.or.union.tag                                       { struct_reference }
    | struct.or.union.declaration member.declaration.list '}'   { struct_end }
    | enum.tag                                                  { enum_reference }
    | enum.declaration enumerator.list '}'                      { enum_end }
    | enum.declaration enumerator.list ',' '}'                  { enum_end_after_comma }
    ;

struct.or.union.declaration
    : struct.or.union.tag '{'   { struct_begin }
    ;

enum.declaration
    : enum.tag '{'   { enum_begin }
    ;

struct.or.union.tag
    : struct.or.union               {}
    | struct.or.union symbol.name   { named_struct }
    ;

enum.tag
    : enum.specifier               {}
    | enum.specifier symbol.name   { named_enum }
    ;

member.declaration.list
    : %empty                                       {}
    | member.declaration.list member.declaration   {}
    ;

member.declaration
    : declaration.specifier member.declarator.list ';'   { member_declaration }
    | error ';'                                          { member_error }
    ;

member.declarator.list
    : member.declarator                              {}
    | member.declarator.list ',' member.declarator   {}
    ;

member.declarator
    : declarator                  { member }
    | declarator ':' expression   { bit_field }
    | ':' expression              { unnamed_bit_field }
    ;

enumerator.list
    : enumerator                       {}
    | enumerator.list ',' enumerator   {}
    ;

enumerator
    : symbol.name                    { enumerator }
    | symbol.name TK_EQ expression   { enumerator_with_value }
    ;

init.declarator.list
    : init.declarator                            {}
    | init.declarator.list ',' init.declarator   {}
    ;

init.declarator
    : declarator                  { uninitialized }
    | declarator.eq initializer   { initializer_end }
    ;

declarator.eq
    : declarator TK_EQ   { initializer_begin }
    ;

declarator
    : object.declarator     {}
    | function.declarator   {}
    | error                 {}
    ;

object.declarator
    : declarator.id                                      { object_name }
    | pointer object.declarator                          { object_pointer }
    | object.declarator '[' expression.opt ']'           { object_array }
    | object.declarator.lparen prototype.type.list ')'   { object_prototype_end }
    | object.declarator.lparen identifier.list ')'       { object_identifiers_end }
    | '(' object.declarator ')'                          {}
    ;

pointer
    : TK_MULT                  {}
    | pointer type.qualifier   { pointer_qualifier }
    ;

object.declarator.lparen
    : object.declarator '('   { object_parameters_begin }
    ;

function.declarator
    : pointer function.declarator                          { function_pointer }
    | function.declarator '[' expression.opt ']'           { function_array }
    | function.declarator.lparen prototype.type.list ')'   { function_prototype_end }
    | function.declarator.lparen identifier.list ')'       { function_identifiers_end }
    | '(' function.declarator ')'                          {}
    ;

function.declarator.lparen
    : declarator.id '('         { function_name }
    | function.declarator '('   { function_parameters_begin }
    ;

declarator.id
    : symbol.name             {}
    | '(' declarator.id ')'   { parenthesized_declarator_name }
    ;

identifier.list
    : symbol.name                       { first_parameter_name }
    | identifier.list ',' symbol.name   { further_parameter_name }
    ;

prototype.type.list
    : prototype.parameter.list                   {}
    | prototype.parameter.list ',' TK_ELLIPSIS   { ellipsis }
    | %empty                                     {}
    ;

prototype.parameter.list
    : prototype.parameter.declaration                                {}
    | prototype.parameter.list ',' prototype.parameter.declaration   {}
    ;

prototype.parameter.declaration
    : declaration.specifier                       { bare_parameter }
    | declaration.specifier declarator            { named_parameter }
    | declaration.specifier abstract.declarator   { abstract_parameter }
    | error                                       {}
    ;

abstract.declarator
    : pointer                                              { abstract_pointer }
    | pointer abstract.declarator                          { abstract_pointer_to }
    | '[' expression.opt ']'                               { abstract_array }
    | abstract.declarator '[' expression.opt ']'           { abstract_array_of }
    | abstract.declarator.lparen prototype.type.list ')'   { abstract_parameters_end }
    | '(' abstract.declarator ')'                          {}
    ;

abstract.declarator.lparen
    : '('                       { abstract_parameters_begin }
    | abstract.declarator '('   { abstract_parameters_begin_again }
    ;

initializer.list
    : initializer                        {}
    | initializer.list ',' initializer   {}
    ;

initializer
    : initializer.lbrace initializer.list '}'       { closing_brace }
    | initializer.lbrace initializer.list ',' '}'   { closing_brace_after_comma }
    | expression %prec ','                          { initial_value }
    | error                                         {}
    ;

initializer.lbrace
    : '{'   { opening_brace }
    ;

symbol.name
    : TK_NAME    {}
    | TK_TNAME   {}
    ;

storage.class.specifier
    : TK_TYPEDEF    {}
    | TK_EXTERN     {}
    | TK_STATIC     {}
    | TK_AUTO       {}
    | TK_REGISTER   {}
    ;

storage.class.qualifier
    : TK_NEAR     {}
    | TK_FAR      {}
    | TK_INLINE   {}
    ;

basic.type.specifier
    : TK_VOID       {}
    | TK_CHAR       {}
    | TK_SHORT      {}
    | TK_INT        {}
    | TK_LONG       {}
    | TK_FLOAT      {}
    | TK_DOUBLE     {}
    | TK_SIGNED     {}
    | TK_UNSIGNED   {}
    ;

type.qualifier
    : TK_CONST      {}
    | TK_VOLATILE   {}
    ;

struct.or.union
    : TK_STRUCT   { struct_keyword }
    | TK_UNION    { union_keyword }
    ;

enum.specifier
    : TK_ENUM   { enum_keyword }
    ;

expression.opt
    : expression   {}
    | %empty       {}
    ;

expression
    : primary.expression                                      {}
    | expression '[' expression ']'                           { index }
    | function.call.expression ')'                            { call_without_arguments }
    | function.call.expression argument.expression.list ')'   { call }
    | structure.reference.expression symbol.name              { member_name }
    | expression TK_INCR                                      { post_increment }
    | expression TK_DECR                                      { post_decrement }
    | TK_INCR expression %prec PREC_UNARY                     { pre_increment }
    | TK_DECR expression %prec PREC_UNARY                     { pre_decrement }
    | unary.operator expression %prec PREC_UNARY              { unary }
    | TK_AND expression %prec PREC_UNARY                      { address }
    | TK_MULT expression %prec PREC_UNARY                     { indirection }
    | TK_SIZEOF expression %prec PREC_UNARY                   { sizeof_expression }
    | TK_SIZEOF type.name %prec PREC_UNARY                    { sizeof_type }
    | type.name expression %prec PREC_UNARY                   { cast }
    | expression TK_MULT expression                           { multiplication }
    | expression TK_DIV expression                            { division }
    | expression TK_MOD expression                            { remainder }
    | expression TK_PLUS expression                           { addition }
    | expression TK_MINUS expression                          { subtraction }
    | expression TK_LS expression                             { left_shift }
    | expression TK_RS expression                             { right_shift }
    | expression TK_LT expression                             { less }
    | expression TK_GT expression                             { greater }
    | expression TK_LE expression                             { less_or_equal }
    | expression TK_GE expression                             { greater_or_equal }
    | expression TK_EQEQ expression                           { equality }
    | expression TK_NE expression                             { inequality }
    | expression TK_AND expression                            { bitwise_and }
    | expression TK_XOR expression                            { bitwise_xor }
    | expression TK_OR expression                             { bitwise_or }
    | expression TK_ANDAND expression                         { logical_and }
    | expression TK_OROR expression                           { logical_or }
    | expression '?' expression ':' expression                { conditional }
    | expression assignment.operator expression %prec TK_EQ   { assignment }
    | expression ',' expression                               { comma }
    ;

primary.expression
    : constant             {}
    | name.expression      { name }
    | '(' expression ')'   { parentheses }
    ;

function.call.expression
    : expression '('        {}
    | name.expression '('   { called_name }
    ;

name.expression
    : TK_NAME                   {}
    | '(' name.expression ')'   { parenthesized_name }
    ;

structure.reference.expression
    : expression TK_DOT     { dot }
    | expression TK_STREF   { arrow }
    ;

argument.expression.list
    : expression %prec ','                      { first_argument }
    | argument.expression.list ',' expression   { further_argument }
    | error                                     {}
    ;

constant
    : TK_ICON               { int_constant }
    | TK_UCON               { unsigned_constant }
    | TK_LCON               { long_constant }
    | TK_ULCON              { unsigned_long_constant }
    | TK_CCON               { char_constant }
    | TK_WCON               { wide_char_constant }
    | TK_FCON               { float_constant }
    | TK_DCON               { double_constant }
    | TK_LDCON              { long_double_constant }
    | TK_PPNUM              { preprocessing_number }
    | string.literal.list   {}
    ;

string.literal.list
    : TK_SCON                       { first_string }
    | string.literal.list TK_SCON   { further_string }
    ;

assignment.operator
    : TK_EQ        {}
    | TK_MULTEQ    {}
    | TK_DIVEQ     {}
    | TK_MODEQ     {}
    | TK_PLUSEQ    {}
    | TK_MINUSEQ   {}
    | TK_LSEQ      {}
    | TK_RSEQ      {}
    | TK_ANDEQ     {}
    | TK_XOREQ     {}
    | TK_OREQ      {}
    ;

unary.operator
    : TK_PLUS      {}
    | TK_MINUS     {}
    | TK_TILDE     {}
    | TK_EXCLAIM   {}
    ;

type.name
    : type.name.lparen declaration.specifier ')'                       { type_name_end }
    | type.name.lparen declaration.specifier abstract.declarator ')'   { derived_type_name_end }
    ;

type.name.lparen
    : '('   { type_name_begin }
    ;

statement
    : expression.statement   {}
    | jump.statement         {}
    | label statement        {}
    | selection.statement    {}
    | iteration.statement    {}
    | compound.statement     {}
    | asm.statement          {}
    | error '}'              { error_to_brace }
    | error ';'              { error_to_semicolon }
    ;

expression.statement
    : expression.opt ';'   { expression_statement }
    ;

jump.statement
    : TK_GOTO symbol.name ';'        { goto_statement }
    | TK_CONTINUE ';'                { continue_statement }
    | TK_BREAK ';'                   { break_statement }
    | TK_RETURN expression.opt ';'   { return_statement }
    ;

label
    : symbol.name ':'          { goto_label }
    | TK_CASE expression ':'   { case_label }
    | TK_DEFAULT ':'           { default_label }
    ;

selection.statement
    : if.header statement                  { if_end }
    | if.header statement else.statement   { if_else_end }
    | switch.header statement              { switch_end }
    ;

else.statement
    : else.header statement                    {}
    | elseif.header statement                  {}
    | elseif.header statement else.statement   {}
    ;

if.header
    : TK_IF paren.expression   { if_begin }
    ;

else.header
    : TK_ELSE   { else_begin }
    ;

elseif.header
    : TK_ELSE TK_IF paren.expression   { else_if_begin }
    ;

switch.header
    : TK_SWITCH paren.expression   { switch_begin }
    ;

iteration.statement
    : while.header statement                              { while_end }
    | for.header statement                                { for_end }
    | do.header statement TK_WHILE paren.expression ';'   { do_end }
    ;

while.header
    : TK_WHILE paren.expression   { while_begin }
    ;

for.header
    : TK_FOR '(' expression.opt ';' expression.opt ';' expression.opt ')'   { for_begin }
    | TK_FOR error ')'                                                      { for_error }
    ;

do.header
    : TK_DO   { do_begin }
    ;

paren.expression
    : '(' expression ')'   { condition }
    | error ')'            {}
    ;

asm.statement
    : TK_ASM '(' string.literal.list ')' ';'   { asm_statement }
    ;

compound.statement
    : compound.statement.header statement.list statement.end   {}
    ;

compound.statement.header
    : statement.begin declaration.list                    { declarations_end }
    | statement.begin declaration.list typedef.as.label   { declarations_end_at_label }
    ;

typedef.as.label
    : TK_TNAME ':'   {}
    ;

statement.begin
    : '{'   { block_begin }
    ;

declaration.list
    : declaration.list declaration   {}
    | %empty                         {}
    ;

statement.list
    : statement.list statement   {}
    | %empty                     {}
    ;

statement.end
    : '}'   { block_end }
    ;
