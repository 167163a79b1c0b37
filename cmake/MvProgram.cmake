# mv_add_program(NAME SOURCES src... [RC script.rc] [LIBS lib...])
# Builds one Windows program of the suite: its sources, its resource script compiled by tools/rc,
# the platform layer and the WinMain entry.
function(mv_add_program name)
  cmake_parse_arguments(ARG "" "RC" "SOURCES;LIBS" ${ARGN})
  set(sources ${ARG_SOURCES})
  if(ARG_RC)
    get_filename_component(rc_path ${ARG_RC} ABSOLUTE)
    set(rc_out ${CMAKE_CURRENT_BINARY_DIR}/${name}_resources.cpp)
    add_custom_command(
      OUTPUT ${rc_out}
      COMMAND mvrc ${rc_path} -o ${rc_out} --depfile ${rc_out}.d
      DEPENDS mvrc ${rc_path}
      DEPFILE ${rc_out}.d
      COMMENT "Compiling resources of ${name}"
      VERBATIM)
    list(APPEND sources ${rc_out})
  endif()
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} mvplatform mvwinmain)
endfunction()

# mv_add_unit_test(NAME SOURCES src... [LIBS lib...])
# A GoogleTest binary registered with ctest under the label "unit".
function(mv_add_unit_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} mvtestsupport mvplatform GTest::gtest GTest::gtest_main)
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES LABELS unit)
endfunction()
