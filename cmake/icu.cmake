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

set(ICU_DATA_OBJECT ${CMAKE_BINARY_DIR}/icu/icudata.o)
add_custom_command(
  OUTPUT ${ICU_DATA_OBJECT}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/icu
  COMMAND ${CMAKE_SOURCE_DIR}/tools/icu-data ${ICU_DATA_STATIC} ${CMAKE_SOURCE_DIR}/cmake/icu-data-drop.txt
          ${ICU_DATA_OBJECT} ${CMAKE_CXX_COMPILER}
  DEPENDS ${CMAKE_SOURCE_DIR}/tools/icu-data ${CMAKE_SOURCE_DIR}/cmake/icu-data-drop.txt
  COMMENT "Trimming the ICU data")
set_source_files_properties(${ICU_DATA_OBJECT} PROPERTIES EXTERNAL_OBJECT TRUE GENERATED TRUE)
add_library(icu_data STATIC ${ICU_DATA_OBJECT})
set_target_properties(icu_data PROPERTIES LINKER_LANGUAGE CXX)

add_library(icu INTERFACE)
target_include_directories(icu INTERFACE ${ICU_INCLUDE_DIRS})
target_link_libraries(icu INTERFACE ${ICU_I18N_STATIC} ${ICU_UC_STATIC} icu_data ${CMAKE_DL_LIBS} Threads::Threads)
