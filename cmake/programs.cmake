# add_program(name sources... LIBS libs... [DYNAMIC]): one program, started as build/bin/<name>.
# Every program is recorded in the global property PROGRAMS: the one list of the programs, which
# the tests read (tests/hostile) to ask for what each program must have beside its code.
#
# The programs are one executable, build/bin/desktop-context, linked statically so that a
# one-shot program starts as fast as /bin/true: each build/bin/<name> is a link to it, and it runs
# the program it is started as (shared/program/multicall.h). A program's sources (its one-line
# main.cc) are compiled with their main renamed; add_programs_executable() at the end of the top
# level links them all and generates the table of names. One copy of the C++ runtime, ICU and
# its data then serves every program.
#
# DYNAMIC is for a program that loads a library at run time, which a statically linked program
# cannot do: an executable of its own, not position-independent and with the C++ and GCC runtimes
# linked in, so that the dynamic loader relocates and resolves little more than the C library. Of
# ICU's data it gets the time zones alone (cmake/icu-data-zones.txt), all that reading the world
# takes: such a program does no text work of its own.
#
# Both kinds are linked without the sections that nothing reaches (--gc-sections): the parts of
# ICU and the C++ runtime that no program calls. Under the sanitizers (and the fuzzer), whose
# runtime is a shared library, every executable is linked dynamically and as it is.
set(PROGRAMS_EXECUTABLE desktop-context)
add_library(static_link OBJECT ${CMAKE_SOURCE_DIR}/shared/program/static_link.cc)
set(PROGRAMS_LINKED_STATICALLY ON)
if(SANITIZE OR FUZZ)
  set(PROGRAMS_LINKED_STATICALLY OFF)
endif()

function(add_program name)
  cmake_parse_arguments(P "DYNAMIC" "" "LIBS" ${ARGN})
  set_property(GLOBAL APPEND PROPERTY PROGRAMS ${name})
  if(P_DYNAMIC)
    add_executable(${name} ${P_UNPARSED_ARGUMENTS})
    target_link_libraries(${name} PRIVATE ${P_LIBS})
    set_target_properties(${name} PROPERTIES ICU_DATA zones)
    if(PROGRAMS_LINKED_STATICALLY)
      target_link_options(${name} PRIVATE -no-pie -static-libstdc++ -static-libgcc -Wl,--gc-sections)
    endif()
    return()
  endif()
  string(MAKE_C_IDENTIFIER "${name}" id)
  add_library(${name}_main OBJECT ${P_UNPARSED_ARGUMENTS})
  target_compile_definitions(${name}_main PRIVATE main=program_main_${id})
  target_link_libraries(${name}_main PUBLIC ${P_LIBS})
  set_property(GLOBAL APPEND PROPERTY LINKED_PROGRAMS ${name})

  set(link ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/${name})
  add_custom_command(OUTPUT ${link}
                     COMMAND ${CMAKE_COMMAND} -E rm -f ${link}
                     COMMAND ${CMAKE_COMMAND} -E create_symlink ${PROGRAMS_EXECUTABLE} ${link}
                     VERBATIM)
  add_custom_target(${name} ALL DEPENDS ${link})
  add_dependencies(${name} ${PROGRAMS_EXECUTABLE})
endfunction()

# The executable of every program added above (but the DYNAMIC ones), with the table of their
# names.
function(add_programs_executable)
  get_property(programs GLOBAL PROPERTY LINKED_PROGRAMS)
  list(SORT programs)
  set(declarations "")
  set(entries "")
  set(objects "")
  foreach(name ${programs})
    string(MAKE_C_IDENTIFIER "${name}" id)
    string(APPEND declarations "int program_main_${id}(int argc, char** argv);\n")
    string(APPEND entries "    {\"${name}\", program_main_${id}},\n")
    list(APPEND objects ${name}_main)
  endforeach()
  set(source ${CMAKE_BINARY_DIR}/programs/programs.cc)
  file(CONFIGURE OUTPUT ${source} @ONLY CONTENT [=[
// Made by add_programs_executable (cmake/programs.cmake) from the add_program calls.
#include "shared/program/multicall.h"

@declarations@
int main(int argc, char** argv) {
  static constexpr program::NamedProgram kPrograms[] = {
@entries@  };
  return program::runNamed(argc, argv, kPrograms);
}
]=])
  add_executable(${PROGRAMS_EXECUTABLE} ${source})
  target_link_libraries(${PROGRAMS_EXECUTABLE} PRIVATE program ${objects})
  if(PROGRAMS_LINKED_STATICALLY)
    # A static C library cannot load shared libraries; see static_link.cc.
    target_link_options(${PROGRAMS_EXECUTABLE} PRIVATE -static -Wl,--wrap=dlopen -Wl,--gc-sections)
    target_link_libraries(${PROGRAMS_EXECUTABLE} PRIVATE static_link)
  endif()
endfunction()
