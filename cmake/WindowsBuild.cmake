# The Windows build, included by the top-level CMakeLists.txt when the toolchain targets Windows:
# SETUP.EXE, MIRABE.EXE, KODALO.EXE and the demo CD's programs as 32-bit Windows GUI programs.
# Resources go through windres from the programs' own scripts; zlib and the C++ run-time are linked
# in statically, so the programs need only the DLLs that every Windows has.
enable_language(RC)

set(ZLIB_USE_STATIC_LIBS ON)
find_package(ZLIB REQUIRED)

add_link_options(-static -static-libgcc -static-libstdc++)
# Release programs go onto the CD without their symbols (a third of their size).
add_link_options($<$<CONFIG:Release>:-s>)

include(MvProgram)

add_subdirectory(platform/win32)
add_subdirectory(common)
foreach(program setup kodalo mirabe)
  add_subdirectory(${program})
endforeach()
add_subdirectory(examples/demo-cd)

# A probe of the layer's services for the Wine judge (tests/e2e/wine), not a program of the suite.
add_executable(layerprobe WIN32 tests/e2e/wine/LayerProbe.cpp $<TARGET_OBJECTS:mvwinmain>)
set_target_properties(layerprobe PROPERTIES OUTPUT_NAME LAYERPROBE SUFFIX .EXE)
target_link_libraries(layerprobe PRIVATE mvplatform)
