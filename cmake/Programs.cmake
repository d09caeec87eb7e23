# Every program is a library, which tests and fuzzers link too, and a main of a few lines.

include(CheckLinkerFlag)
include(GNUInstallDirs)

set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/bin)

# One C file starts four programs, and loading shared libraries would take longer than compiling.
if(NOT KAVRIN_SANITIZE AND NOT KAVRIN_FUZZ)
  check_linker_flag(CXX -static KAVRIN_LINK_STATIC)
endif()

# kavrin_library(NAME): every source below the current folder, except mains and tests.
function(kavrin_library name)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS *.cpp)
  list(FILTER sources EXCLUDE REGEX "(/main|_test)\\.cpp$")
  add_library(${name} STATIC ${sources})
  if(NOT name STREQUAL "common")
    target_link_libraries(${name} PUBLIC common)
  endif()
endfunction()

# kavrin_executable(NAME LIBRARY MAIN): a program in bin/.
function(kavrin_executable name library main)
  add_executable(${name} ${main})
  target_link_libraries(${name} PRIVATE ${library})
  if(KAVRIN_LINK_STATIC)
    target_link_options(${name} PRIVATE -static)
  endif()
endfunction()

# kavrin_program(NAME LIBRARY MAIN): a program in bin/ that is also installed.
function(kavrin_program name library main)
  kavrin_executable(${name} ${library} ${main})
  install(TARGETS ${name})
endfunction()

find_package(BISON 3.8 REQUIRED)

# kavrin_grammar(TARGET FILE): the parser tables of a grammar, to include as "TARGET/grammar.inc",
# and the names of its rules, as "TARGET/rules.h" in the namespace kavrin::TARGET.
function(kavrin_grammar target grammar)
  set(skeleton ${PROJECT_SOURCE_DIR}/src/common/lr/tables.m4)
  set(generated ${PROJECT_BINARY_DIR}/generated/${target})
  file(MAKE_DIRECTORY ${generated})
  add_custom_command(
    OUTPUT ${generated}/grammar.inc ${generated}/rules.h
    COMMAND ${BISON_EXECUTABLE} -Wno-conflicts-sr -Wno-conflicts-rr -Wno-other
            --skeleton=${skeleton} -Dapi.namespace=kavrin::${target}
            --header=${generated}/rules.h -o ${generated}/grammar.inc
            ${CMAKE_CURRENT_SOURCE_DIR}/${grammar}
    DEPENDS ${grammar} ${skeleton}
    COMMENT "Making the parser tables of ${target}")
  target_sources(${target} PRIVATE ${generated}/grammar.inc ${generated}/rules.h)
  target_include_directories(${target} PRIVATE ${PROJECT_BINARY_DIR}/generated)
endfunction()
