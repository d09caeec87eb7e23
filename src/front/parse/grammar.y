// The grammar of C. Bison only makes the tables; the actions are in actions.cpp, which knows a rule
// by its number here (see rules.h), and the token codes are also in pp/token.h.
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
    : %empty                                                                             // 1
    | translation.unit external.definition                                               // 2
    ;

external.definition
    : function.definition                                                                // 3
    | declaration                                                                        // 4
    | init.declarator.list ';'                                                           // 5
    | asm.statement                                                                      // 6
    | error                                                                              // 7
    ;

function.definition
    : function.definition.header declaration.list compound.statement                     // 8
    ;

function.definition.header
    : function.declarator                                                                // 9
    | declaration.specifier function.declarator                                          // 10
    ;

declaration
    : sue.declaration.list ';'                                                           // 11
    | declaration.specifier init.declarator.list ';'                                     // 12
    | error ';'                                                                          // 13
    ;

declaration.specifier
    : declaration.qualifier.list                                                         // 14
    | basic.declaration.list                                                             // 15
    | sue.declaration.list                                                               // 16
    | typedef.declaration.list                                                           // 17
    ;

declaration.qualifier.list
    : declaration.qualifier                                                              // 18
    | declaration.qualifier.list declaration.qualifier                                   // 19
    ;

declaration.qualifier
    : type.qualifier                                                                     // 20
    | storage.class.specifier                                                            // 21
    | storage.class.qualifier                                                            // 22
    ;

basic.declaration.list
    : basic.type.specifier                                                               // 23
    | declaration.qualifier.list basic.type.specifier                                    // 24
    | basic.declaration.list basic.type.specifier                                        // 25
    | basic.declaration.list declaration.qualifier                                       // 26
    ;

sue.declaration.list
    : sue.type.specifier                                                                 // 27
    | declaration.qualifier.list sue.type.specifier                                      // 28
    | sue.declaration.list declaration.qualifier                                         // 29
    ;

typedef.declaration.list
    : TK_TNAME                                                                           // 30
    | declaration.qualifier.list TK_TNAME                                                // 31
    | typedef.declaration.list declaration.qualifier                                     // 32
    ;

sue.type.specifier
    : struct.or.union.tag                                                                // 33
    | struct.or.union.declaration member.declaration.list '}'                            // 34
    | enum.tag                                                                           // 35
    | enum.declaration enumerator.list '}'                                               // 36
    | enum.declaration enumerator.list ',' '}'                                           // 37
    ;

struct.or.union.declaration
    : struct.or.union.tag '{'                                                            // 38
    ;

enum.declaration
    : enum.tag '{'                                                                       // 39
    ;

struct.or.union.tag
    : struct.or.union                                                                    // 40
    | struct.or.union symbol.name                                                        // 41
    ;

enum.tag
    : enum.specifier                                                                     // 42
    | enum.specifier symbol.name                                                         // 43
    ;

member.declaration.list
    : %empty                                                                             // 44
    | member.declaration.list member.declaration                                         // 45
    ;

member.declaration
    : declaration.specifier member.declarator.list ';'                                   // 46
    | error ';'                                                                          // 47
    ;

member.declarator.list
    : member.declarator                                                                  // 48
    | member.declarator.list ',' member.declarator                                       // 49
    ;

member.declarator
    : declarator                                                                         // 50
    | declarator ':' expression                                                          // 51
    | ':' expression                                                                     // 52
    ;

enumerator.list
    : enumerator                                                                         // 53
    | enumerator.list ',' enumerator                                                     // 54
    ;

enumerator
    : symbol.name                                                                        // 55
    | symbol.name TK_EQ expression                                                       // 56
    ;

init.declarator.list
    : init.declarator                                                                    // 57
    | init.declarator.list ',' init.declarator                                           // 58
    ;

init.declarator
    : declarator                                                                         // 59
    | declarator.eq initializer                                                          // 60
    ;

declarator.eq
    : declarator TK_EQ                                                                   // 61
    ;

declarator
    : object.declarator                                                                  // 62
    | function.declarator                                                                // 63
    | error                                                                              // 64
    ;

object.declarator
    : declarator.id                                                                      // 65
    | pointer object.declarator                                                          // 66
    | object.declarator '[' expression.opt ']'                                           // 67
    | object.declarator.lparen prototype.type.list ')'                                   // 68
    | object.declarator.lparen identifier.list ')'                                       // 69
    | '(' object.declarator ')'                                                          // 70
    ;

pointer
    : TK_MULT                                                                            // 71
    | pointer type.qualifier                                                             // 72
    ;

object.declarator.lparen
    : object.declarator '('                                                              // 73
    ;

function.declarator
    : pointer function.declarator                                                        // 74
    | function.declarator '[' expression.opt ']'                                         // 75
    | function.declarator.lparen prototype.type.list ')'                                 // 76
    | function.declarator.lparen identifier.list ')'                                     // 77
    | '(' function.declarator ')'                                                        // 78
    ;

function.declarator.lparen
    : declarator.id '('                                                                  // 79
    | function.declarator '('                                                            // 80
    ;

declarator.id
    : symbol.name                                                                        // 81
    | '(' declarator.id ')'                                                              // 82
    ;

identifier.list
    : symbol.name                                                                        // 83
    | identifier.list ',' symbol.name                                                    // 84
    ;

prototype.type.list
    : prototype.parameter.list                                                           // 85
    | prototype.parameter.list ',' TK_ELLIPSIS                                           // 86
    | %empty                                                                             // 87
    ;

prototype.parameter.list
    : prototype.parameter.declaration                                                    // 88
    | prototype.parameter.list ',' prototype.parameter.declaration                       // 89
    ;

prototype.parameter.declaration
    : declaration.specifier                                                              // 90
    | declaration.specifier declarator                                                   // 91
    | declaration.specifier abstract.declarator                                          // 92
    | error                                                                              // 93
    ;

abstract.declarator
    : pointer                                                                            // 94
    | pointer abstract.declarator                                                        // 95
    | '[' expression.opt ']'                                                             // 96
    | abstract.declarator '[' expression.opt ']'                                         // 97
    | abstract.declarator.lparen prototype.type.list ')'                                 // 98
    | '(' abstract.declarator ')'                                                        // 99
    ;

abstract.declarator.lparen
    : '('                                                                                // 100
    | abstract.declarator '('                                                            // 101
    ;

initializer.list
    : initializer                                                                        // 102
    | initializer.list ',' initializer                                                   // 103
    ;

initializer
    : initializer.lbrace initializer.list '}'                                            // 104
    | initializer.lbrace initializer.list ',' '}'                                        // 105
    | expression %prec ','                                                               // 106
    | error                                                                              // 107
    ;

initializer.lbrace
    : '{'                                                                                // 108
    ;

symbol.name
    : TK_NAME                                                                            // 109
    | TK_TNAME                                                                           // 110
    ;

storage.class.specifier
    : TK_TYPEDEF                                                                         // 111
    | TK_EXTERN                                                                          // 112
    | TK_STATIC                                                                          // 113
    | TK_AUTO                                                                            // 114
    | TK_REGISTER                                                                        // 115
    ;

storage.class.qualifier
    : TK_NEAR                                                                            // 116
    | TK_FAR                                                                             // 117
    | TK_INLINE                                                                          // 118
    ;

basic.type.specifier
    : TK_VOID                                                                            // 119
    | TK_CHAR                                                                            // 120
    | TK_SHORT                                                                           // 121
    | TK_INT                                                                             // 122
    | TK_LONG                                                                            // 123
    | TK_FLOAT                                                                           // 124
    | TK_DOUBLE                                                                          // 125
    | TK_SIGNED                                                                          // 126
    | TK_UNSIGNED                                                                        // 127
    ;

type.qualifier
    : TK_CONST                                                                           // 128
    | TK_VOLATILE                                                                        // 129
    ;

struct.or.union
    : TK_STRUCT                                                                          // 130
    | TK_UNION                                                                           // 131
    ;

enum.specifier
    : TK_ENUM                                                                            // 132
    ;

expression.opt
    : expression                                                                         // 133
    | %empty                                                                             // 134
    ;

expression
    : primary.expression                                                                 // 135
    | expression '[' expression ']'                                                      // 136
    | function.call.expression ')'                                                       // 137
    | function.call.expression argument.expression.list ')'                              // 138
    | structure.reference.expression symbol.name                                         // 139
    | expression TK_INCR                                                                 // 140
    | expression TK_DECR                                                                 // 141
    | TK_INCR expression %prec PREC_UNARY                                                // 142
    | TK_DECR expression %prec PREC_UNARY                                                // 143
    | unary.operator expression %prec PREC_UNARY                                         // 144
    | TK_AND expression %prec PREC_UNARY                                                 // 145
    | TK_MULT expression %prec PREC_UNARY                                                // 146
    | TK_SIZEOF expression %prec PREC_UNARY                                              // 147
    | TK_SIZEOF type.name %prec PREC_UNARY                                               // 148
    | type.name expression %prec PREC_UNARY                                              // 149
    | expression TK_MULT expression                                                      // 150
    | expression TK_DIV expression                                                       // 151
    | expression TK_MOD expression                                                       // 152
    | expression TK_PLUS expression                                                      // 153
    | expression TK_MINUS expression                                                     // 154
    | expression TK_LS expression                                                        // 155
    | expression TK_RS expression                                                        // 156
    | expression TK_LT expression                                                        // 157
    | expression TK_GT expression                                                        // 158
    | expression TK_LE expression                                                        // 159
    | expression TK_GE expression                                                        // 160
    | expression TK_EQEQ expression                                                      // 161
    | expression TK_NE expression                                                        // 162
    | expression TK_AND expression                                                       // 163
    | expression TK_XOR expression                                                       // 164
    | expression TK_OR expression                                                        // 165
    | expression TK_ANDAND expression                                                    // 166
    | expression TK_OROR expression                                                      // 167
    | expression '?' expression ':' expression                                           // 168
    | expression assignment.operator expression %prec TK_EQ                              // 169
    | expression ',' expression                                                          // 170
    ;

primary.expression
    : constant                                                                           // 171
    | name.expression                                                                    // 172
    | '(' expression ')'                                                                 // 173
    ;

function.call.expression
    : expression '('                                                                     // 174
    | name.expression '('                                                                // 175
    ;

name.expression
    : TK_NAME                                                                            // 176
    | '(' name.expression ')'                                                            // 177
    ;

structure.reference.expression
    : expression TK_DOT                                                                  // 178
    | expression TK_STREF                                                                // 179
    ;

argument.expression.list
    : expression %prec ','                                                               // 180
    | argument.expression.list ',' expression                                            // 181
    | error                                                                              // 182
    ;

constant
    : TK_ICON                                                                            // 183
    | TK_UCON                                                                            // 184
    | TK_LCON                                                                            // 185
    | TK_ULCON                                                                           // 186
    | TK_CCON                                                                            // 187
    | TK_WCON                                                                            // 188
    | TK_FCON                                                                            // 189
    | TK_DCON                                                                            // 190
    | TK_LDCON                                                                           // 191
    | TK_PPNUM                                                                           // 192
    | string.literal.list                                                                // 193
    ;

string.literal.list
    : TK_SCON                                                                            // 194
    | string.literal.list TK_SCON                                                        // 195
    ;

assignment.operator
    : TK_EQ                                                                              // 196
    | TK_MULTEQ                                                                          // 197
    | TK_DIVEQ                                                                           // 198
    | TK_MODEQ                                                                           // 199
    | TK_PLUSEQ                                                                          // 200
    | TK_MINUSEQ                                                                         // 201
    | TK_LSEQ                                                                            // 202
    | TK_RSEQ                                                                            // 203
    | TK_ANDEQ                                                                           // 204
    | TK_XOREQ                                                                           // 205
    | TK_OREQ                                                                            // 206
    ;

unary.operator
    : TK_PLUS                                                                            // 207
    | TK_MINUS                                                                           // 208
    | TK_TILDE                                                                           // 209
    | TK_EXCLAIM                                                                         // 210
    ;

type.name
    : type.name.lparen declaration.specifier ')'                                         // 211
    | type.name.lparen declaration.specifier abstract.declarator ')'                     // 212
    ;

type.name.lparen
    : '('                                                                                // 213
    ;

statement
    : expression.statement                                                               // 214
    | jump.statement                                                                     // 215
    | label statement                                                                    // 216
    | selection.statement                                                                // 217
    | iteration.statement                                                                // 218
    | compound.statement                                                                 // 219
    | asm.statement                                                                      // 220
    | error '}'                                                                          // 221
    | error ';'                                                                          // 222
    ;

expression.statement
    : expression.opt ';'                                                                 // 223
    ;

jump.statement
    : TK_GOTO symbol.name ';'                                                            // 224
    | TK_CONTINUE ';'                                                                    // 225
    | TK_BREAK ';'                                                                       // 226
    | TK_RETURN expression.opt ';'                                                       // 227
    ;

label
    : symbol.name ':'                                                                    // 228
    | TK_CASE expression ':'                                                             // 229
    | TK_DEFAULT ':'                                                                     // 230
    ;

selection.statement
    : if.header statement                                                                // 231
    | if.header statement else.statement                                                 // 232
    | switch.header statement                                                            // 233
    ;

else.statement
    : else.header statement                                                              // 234
    | elseif.header statement                                                            // 235
    | elseif.header statement else.statement                                             // 236
    ;

if.header
    : TK_IF paren.expression                                                             // 237
    ;

else.header
    : TK_ELSE                                                                            // 238
    ;

elseif.header
    : TK_ELSE TK_IF paren.expression                                                     // 239
    ;

switch.header
    : TK_SWITCH paren.expression                                                         // 240
    ;

iteration.statement
    : while.header statement                                                             // 241
    | for.header statement                                                               // 242
    | do.header statement TK_WHILE paren.expression ';'                                  // 243
    ;

while.header
    : TK_WHILE paren.expression                                                          // 244
    ;

for.header
    : TK_FOR '(' expression.opt ';' expression.opt ';' expression.opt ')'                // 245
    | TK_FOR error ')'                                                                   // 246
    ;

do.header
    : TK_DO                                                                              // 247
    ;

paren.expression
    : '(' expression ')'                                                                 // 248
    | error ')'                                                                          // 249
    ;

asm.statement
    : TK_ASM '(' string.literal.list ')' ';'                                             // 250
    ;

compound.statement
    : compound.statement.header statement.list statement.end                             // 251
    ;

compound.statement.header
    : statement.begin declaration.list                                                   // 252
    | statement.begin declaration.list typedef.as.label                                  // 253
    ;

typedef.as.label
    : TK_TNAME ':'                                                                       // 254
    ;

statement.begin
    : '{'                                                                                // 255
    ;

declaration.list
    : declaration.list declaration                                                       // 256
    | %empty                                                                             // 257
    ;

statement.list
    : statement.list statement                                                           // 258
    | %empty                                                                             // 259
    ;

statement.end
    : '}'                                                                                // 260
    ;
