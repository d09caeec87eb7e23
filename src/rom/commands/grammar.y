/* The command language of kvrom. A rule ends with its name, which picks its action in
   command_file.cpp, or with {} if it has none. A keyword that switches the lexer's context has a
   rule of its own, which is reduced before the next token is read. */

%token NAME 257 NUMBER 258 PAGE 259 LENGTH 260 ORIGIN 261 SECTIONS 262 FILL 263 ROMS 264
%token FILES 265 WIDTH 266 BOOT 267
%start items

%%

items : %empty                                       {}
      | items item                                   {} ;
item : '-' NAME                                      { option }
     | '-' '-' NAME                                  { double_dash_option }
     | NAME                                          { input_file }
     | error                                         { bad_item }
     | roms_keyword '{' rom_items '}'                { roms }
     | sections_keyword '{' section_items '}'        { sections } ;

roms_keyword : ROMS                                  { roms_keyword } ;
rom_items : rom_item                                 {}
          | rom_items rom_item                       {} ;
rom_item : PAGE NUMBER ':'                           { page }
         | range_name optional_colon attributes      { range }
         | error                                     {} ;
range_name : NAME                                    { range_name } ;
attributes : attribute                               {}
           | attributes optional_comma attribute     {} ;
attribute : ORIGIN optional_equals value             { origin }
          | LENGTH optional_equals value             { length }
          | WIDTH optional_equals value              { width }
          | FILL optional_equals value               { fill }
          | files_keyword optional_equals '{' file_names '}'   { files } ;
files_keyword : FILES                                { files_keyword } ;
file_names : file_name                               {}
           | file_names optional_comma file_name     {} ;
file_name : NAME                                     { file_name } ;
value : NUMBER                                       {}
      | '(' value ')'                                { parenthesized_value } ;

sections_keyword : SECTIONS                          { sections_keyword } ;
section_items : section_item                         {}
              | section_items optional_comma section_item   {} ;
section_item : NAME                                  { section }
             | NAME ':'                              { section_with_colon }
             | NAME boot_mark                        { boot_section } ;
boot_mark : BOOT                                     {}
          | '=' BOOT                                 {}
          | ':' BOOT                                 {}
          | '(' BOOT ')'                             {} ;

optional_colon : ':'                                 {}
               | %empty                              {} ;
optional_comma : ','                                 {}
               | %empty                              {} ;
optional_equals : '='                                {}
                | %empty                             {} ;
