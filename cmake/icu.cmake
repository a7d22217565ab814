# ICU, linked statically with a trimmed copy of its data (see tools/icu-data): the dynamic
# loader's work on the shared ICU and C++ runtime was most of a one-shot program's start-up.
# Every target that does text work links `icu`, so the tests run on the same data as the
# programs.
find_library(ICU_UC_STATIC NAMES libicuuc.a REQUIRED)
find_library(ICU_I18N_STATIC NAMES libicui18n.a REQUIRED)
find_library(ICU_DATA_STATIC NAMES libicudata.a REQUIRED)
find_program(ICUPKG icupkg REQUIRED)
find_program(GENCCODE genccode REQUIRED)
find_package(Threads REQUIRED)

# icu_data(target patterns-file): a static library of the ICU data without the items the file
# drops.
function(icu_data target patterns)
  set(object ${CMAKE_BINARY_DIR}/icu/${target}.o)
  add_custom_command(
    OUTPUT ${object}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/icu
    COMMAND ${CMAKE_SOURCE_DIR}/tools/icu-data ${ICU_DATA_STATIC} ${patterns} ${object} ${CMAKE_CXX_COMPILER}
    DEPENDS ${CMAKE_SOURCE_DIR}/tools/icu-data ${patterns}
    COMMENT "Trimming the ICU data (${target})")
  set_source_files_properties(${object} PROPERTIES EXTERNAL_OBJECT TRUE GENERATED TRUE)
  add_library(${target} STATIC ${object})
  set_target_properties(${target} PROPERTIES LINKER_LANGUAGE CXX)
endfunction()

icu_data(icu_data ${CMAKE_SOURCE_DIR}/cmake/icu-data-drop.txt)
# The time zones alone, for an executable whose property ICU_DATA is "zones": a program that reads
# the world and does no text work of its own (see cmake/programs.cmake).
icu_data(icu_data_zones ${CMAKE_SOURCE_DIR}/cmake/icu-data-zones.txt)

add_library(icu INTERFACE)
target_include_directories(icu INTERFACE ${ICU_INCLUDE_DIRS})
target_link_libraries(icu INTERFACE ${ICU_I18N_STATIC} ${ICU_UC_STATIC}
                      $<IF:$<STREQUAL:$<TARGET_PROPERTY:ICU_DATA>,zones>,icu_data_zones,icu_data>
                      ${CMAKE_DL_LIBS} Threads::Threads)
