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

# The note that marks a native program of the suite (platform/kernel/SuiteNote.h), compiled once. A
# Windows program carries its version resource instead (mv_add_windows_program).
if(NOT WIN32)
  add_library(mvsuitenote OBJECT ${CMAKE_CURRENT_LIST_DIR}/SuiteProgramNote.cpp)
  target_include_directories(mvsuitenote PRIVATE ${CMAKE_SOURCE_DIR}/platform)
endif()

# mv_add_program(NAME SOURCES src... [RC script.rc...] [LIBS lib...] [MODULE NAME])
# Builds one Windows program of the suite: its sources, its resource scripts, the platform layer and
# the WinMain entry. On Linux the resources go through tools/rc and the program carries the suite's
# note, by which WinExec knows it for one of ours on a CD. MODULE is the program's name on a Windows
# machine (NAME in upper case unless given); the Windows build names the executable MODULE.EXE.
function(mv_add_program name)
  cmake_parse_arguments(ARG "" "MODULE" "SOURCES;RC;LIBS" ${ARGN})
  if(WIN32)
    mv_add_windows_program(${name} "${ARG_MODULE}" "${ARG_SOURCES}" "${ARG_RC}" "${ARG_LIBS}")
    return()
  endif()
  set(sources ${ARG_SOURCES})
  foreach(script ${ARG_RC})
    mv_compile_resources(${script} rc_out)
    list(APPEND sources ${rc_out})
  endforeach()
  add_executable(${name} ${sources} $<TARGET_OBJECTS:mvsuitenote>)
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} mvplatform mvwinmain)
endfunction()

# The Windows form of mv_add_program: a GUI executable whose resource scripts windres compiles, with
# the Win32 layer's entry and a version resource.
#
# The version resource (cmake/VersionInfo.rc.in) is how a program of the suite is told from any other
# Windows program: CompanyName "Morvane", ProductName "MV Inkora CD start-up suite", InternalName the
# module name (SETUP, MIRABE, KODALO, INSTALL, ...) and OriginalFilename MODULE.EXE. A launcher that
# finds these in a PE file may run its own build of that module in its place.
function(mv_add_windows_program name module sources scripts libs)
  if(NOT module)
    string(TOUPPER ${name} module)
  endif()
  set(MV_MODULE ${module})
  set(version_rc ${CMAKE_CURRENT_BINARY_DIR}/${name}_version.rc)
  configure_file(${CMAKE_SOURCE_DIR}/cmake/VersionInfo.rc.in ${version_rc} @ONLY)
  add_executable(${name} WIN32 ${sources} ${scripts} ${version_rc} $<TARGET_OBJECTS:mvwinmain>)
  set_target_properties(${name} PROPERTIES OUTPUT_NAME ${module} SUFFIX .EXE)
  # Resource scripts name their pictures relative to their own folder.
  target_include_directories(${name} PRIVATE $<$<COMPILE_LANGUAGE:RC>:${CMAKE_CURRENT_SOURCE_DIR}>)
  target_link_libraries(${name} PRIVATE ${libs} mvplatform)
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
