# The portable Windows package, made by `cpack --preset mingw` (`make
# windows`): build/dist/Shifrodel-VERSION-win64.zip, one folder with the
# programs and Read_Me.txt. The programs are linked statically, so the folder
# runs wherever it is unpacked, and the window keeps its INI file beside it.
set(portable_programs shifrodel-batch)
if(TARGET shifrodel_win32_program)
  list(APPEND portable_programs shifrodel_win32_program)
endif()
if(TARGET shifrodel)
  list(APPEND portable_programs shifrodel)
endif()
install(TARGETS ${portable_programs} RUNTIME DESTINATION . COMPONENT portable)
install(FILES ${PROJECT_SOURCE_DIR}/Read_Me.txt DESTINATION . COMPONENT portable)

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME Shifrodel)
set(CPACK_PACKAGE_FILE_NAME Shifrodel-${PROJECT_VERSION}-win64)
set(CPACK_PACKAGE_DIRECTORY ${PROJECT_SOURCE_DIR}/build/dist)
set(CPACK_COMPONENTS_ALL portable)
set(CPACK_ARCHIVE_COMPONENT_INSTALL OFF)
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
set(CPACK_STRIP_FILES ON)
include(CPack)
