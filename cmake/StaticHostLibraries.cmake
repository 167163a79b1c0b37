# The host's font and X libraries are linked into the programs as static archives. A program of the
# suite then maps and relocates seven shared objects at start instead of twenty-one; for the loader,
# whose whole run is a few milliseconds, the fourteen others cost more than its own work (mapping,
# relocating and binding each one at every start). Only the libraries Debian's -dev packages ship
# as archives are taken so; the C and C++ run-times, SQLite and libcdio stay shared.
#
# The imported targets and variables that find_package made keep their names and point at the
# archives, each with the archives it needs after it, so that the rest of the build is unchanged.

function(mv_static_archive var name)
  find_library(${var} NAMES lib${name}.a REQUIRED)
endfunction()

function(mv_point_at_archive target archive)
  set_property(TARGET ${target} PROPERTY IMPORTED_CONFIGURATIONS "")
  set_property(TARGET ${target} PROPERTY IMPORTED_LOCATION "${archive}")
  foreach(config RELEASE DEBUG RELWITHDEBINFO MINSIZEREL NOCONFIG)
    set_property(TARGET ${target} PROPERTY IMPORTED_LOCATION_${config} "${archive}")
  endforeach()
endfunction()

foreach(name z png16 freetype brotlidec brotlicommon fontconfig expat X11 xcb Xau Xdmcp Xext Xtst Xfixes)
  mv_static_archive(MV_ARCHIVE_${name} ${name})
endforeach()

mv_point_at_archive(ZLIB::ZLIB ${MV_ARCHIVE_z})
mv_point_at_archive(PNG::PNG ${MV_ARCHIVE_png16})
set_property(TARGET PNG::PNG PROPERTY INTERFACE_LINK_LIBRARIES ZLIB::ZLIB m)
mv_point_at_archive(Freetype::Freetype ${MV_ARCHIVE_freetype})
set_property(TARGET Freetype::Freetype PROPERTY INTERFACE_LINK_LIBRARIES
  PNG::PNG ${MV_ARCHIVE_brotlidec} ${MV_ARCHIVE_brotlicommon} ZLIB::ZLIB m)
mv_point_at_archive(Fontconfig::Fontconfig ${MV_ARCHIVE_fontconfig})
set_property(TARGET Fontconfig::Fontconfig PROPERTY INTERFACE_LINK_LIBRARIES
  Freetype::Freetype ${MV_ARCHIVE_expat} m)

# The X archives refer to one another in both directions, so they are searched as one group.
set(X11_LIBRARIES -Wl,--start-group ${MV_ARCHIVE_Xtst} ${MV_ARCHIVE_Xfixes} ${MV_ARCHIVE_Xext} ${MV_ARCHIVE_X11}
  ${MV_ARCHIVE_xcb} ${MV_ARCHIVE_Xau} ${MV_ARCHIVE_Xdmcp} -Wl,--end-group)
set(X11_XTest_LIB "")
set(X11_Xext_LIB "")
set(X11_Xfixes_LIB "")
