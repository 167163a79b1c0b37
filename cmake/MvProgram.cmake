# mv_compile_resources(SCRIPT OUTPUT_VARIABLE)
# Compiles a resource script with tools/rc into a C++ source and puts its path into the variable.
function(mv_compile_resources script out_var)
  get_filename_component(rc_path ${script} ABSOLUTE)
  get_filename_component(rc_name ${script} NAME_WE)
  set(rc_out ${CMAKE_CURRENT_BINARY_DIR}/${rc_name}_resources.cpp)
  add_custom_command(
    OUTPUT ${rc_out}
    COMMAND mvrc ${rc_path} -o ${rc_out} --depfile ${rc_out}.d
    DEPENDS mvrc ${rc_path}
    DEPFILE ${rc_out}.d
    COMMENT "Compiling resources ${rc_name}.rc"
    VERBATIM)
  set(${out_var} ${rc_out} PARENT_SCOPE)
endfunction()

# The note that marks a native program of the suite (platform/kernel/SuiteNote.h), compiled once.
add_library(mvsuitenote OBJECT ${CMAKE_CURRENT_LIST_DIR}/SuiteProgramNote.cpp)
target_include_directories(mvsuitenote PRIVATE ${CMAKE_SOURCE_DIR}/platform)

# mv_add_program(NAME SOURCES src... [RC script.rc...] [LIBS lib...])
# Builds one Windows program of the suite: its sources, its resource scripts compiled by tools/rc,
# the platform layer, the WinMain entry and the suite's note, by which WinExec knows it for one of
# ours on a CD.
function(mv_add_program name)
  cmake_parse_arguments(ARG "" "" "SOURCES;RC;LIBS" ${ARGN})
  set(sources ${ARG_SOURCES})
  foreach(script ${ARG_RC})
    mv_compile_resources(${script} rc_out)
    list(APPEND sources ${rc_out})
  endforeach()
  add_executable(${name} ${sources} $<TARGET_OBJECTS:mvsuitenote>)
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} mvplatform mvwinmain)
endfunction()

# mv_add_unit_test(NAME SOURCES src... [RC script.rc] [LIBS lib...])
# A GoogleTest binary registered with ctest under the label "unit".
function(mv_add_unit_test name)
  cmake_parse_arguments(ARG "" "RC" "SOURCES;LIBS" ${ARGN})
  set(sources ${ARG_SOURCES})
  if(ARG_RC)
    mv_compile_resources(${ARG_RC} rc_out)
    list(APPEND sources ${rc_out})
  endif()
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} mvtestsupport mvplatform GTest::gtest GTest::gtest_main)
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES LABELS unit)
endfunction()
