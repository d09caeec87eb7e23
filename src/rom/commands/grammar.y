/* The command language of kvrom. The rules are numbered from 1, as `Rule` in command_file.cpp
   knows them; those with an action come first. A keyword that switches the lexer's context has a
   rule of its own, which is reduced before the next token is read. */

%token NAME 257 NUMBER 258 PAGE 259 LENGTH 260 ORIGIN 261 SECTIONS 262 FILL 263 ROMS 264
%token FILES 265 WIDTH 266 BOOT 267
%start items

%%

item : '-' NAME
     | '-' '-' NAME
     | NAME
     | error
     | roms_keyword '{' rom_items '}'
     | sections_keyword '{' section_items '}' ;

roms_keyword : ROMS ;
range_name : NAME ;
rom_item : PAGE NUMBER ':'
         | range_name optional_colon attributes ;
attribute : ORIGIN optional_equals value
          | LENGTH optional_equals value
          | WIDTH optional_equals value
          | FILL optional_equals value
          | files_keyword optional_equals '{' file_names '}' ;
files_keyword : FILES ;
file_name : NAME ;
value : '(' value ')' ;

sections_keyword : SECTIONS ;
section_item : NAME
             | NAME ':'
             | NAME boot_mark ;

items : %empty | items item ;
rom_items : rom_item | rom_items rom_item ;
rom_item : error ;
attributes : attribute | attributes optional_comma attribute ;
file_names : file_name | file_names optional_comma file_name ;
value : NUMBER ;
section_items : section_item | section_items optional_comma section_item ;
boot_mark : BOOT | '=' BOOT | ':' BOOT | '(' BOOT ')' ;
optional_colon : ':' | %empty ;
optional_comma : ',' | %empty ;
optional_equals : '=' | %empty ;
