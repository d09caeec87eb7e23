# Every program is a library, which tests and fuzzers link too, and a main of a few lines.

include(CheckLinkerFlag)
include(GNUInstallDirs)

set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/bin)

# One C file starts four programs, and loading shared libraries would take longer than compiling.
if(NOT KAVRIN_SANITIZE AND NOT KAVRIN_FUZZ)
  check_linker_flag(CXX -static KAVRIN_LINK_STATIC)
endif()

# kavrin_library(NAME): every source below the current folder, except the mains.
function(kavrin_library name)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS *.cpp)
  list(FILTER sources EXCLUDE REGEX "[/_]main\\.cpp$")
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
