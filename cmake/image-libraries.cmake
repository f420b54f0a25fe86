# The image libraries of a cross build, made here rather than taken from the
# system: Debian's source packages of the versions the Linux build links
# (tools/fetch-windows-sources.sh) are built as static libraries, with zlib
# from the cross toolchain's sysroot, into SHIFRODEL_THIRD_PARTY_DIR. The
# download and the build happen while configuring, once; later
# configurations find them done. find_package then finds the libraries there.
set(SHIFRODEL_THIRD_PARTY_DIR ${PROJECT_SOURCE_DIR}/build/third_party
    CACHE PATH "Where the image libraries' sources are fetched and built")

execute_process(
  COMMAND ${PROJECT_SOURCE_DIR}/tools/fetch-windows-sources.sh ${SHIFRODEL_THIRD_PARTY_DIR}
  COMMAND_ERROR_IS_FATAL ANY)
include(${SHIFRODEL_THIRD_PARTY_DIR}/src/sources.cmake)

# Static zlib: the sysroot also holds an import library of zlib's DLL.
find_library(SHIFRODEL_ZLIB_LIBRARY NAMES libz.a REQUIRED)
find_path(SHIFRODEL_ZLIB_INCLUDE_DIR zlib.h REQUIRED)

set(target_name ${CMAKE_SYSTEM_NAME}-${CMAKE_SYSTEM_PROCESSOR})
set(prefix ${SHIFRODEL_THIRD_PARTY_DIR}/${target_name})
set(superbuild ${SHIFRODEL_THIRD_PARTY_DIR}/${target_name}-build)
execute_process(
  COMMAND ${CMAKE_COMMAND} -S ${CMAKE_CURRENT_LIST_DIR}/image-libraries -B ${superbuild}
          -G ${CMAKE_GENERATOR}
          -DCMAKE_TOOLCHAIN_FILE=${CMAKE_TOOLCHAIN_FILE}
          -DSHIFRODEL_LIBJPEG_TURBO_SOURCE=${SHIFRODEL_LIBJPEG_TURBO_SOURCE}
          -DSHIFRODEL_TIFF_SOURCE=${SHIFRODEL_TIFF_SOURCE}
          -DSHIFRODEL_PREFIX=${prefix}
          -DSHIFRODEL_ZLIB_LIBRARY=${SHIFRODEL_ZLIB_LIBRARY}
          -DSHIFRODEL_ZLIB_INCLUDE_DIR=${SHIFRODEL_ZLIB_INCLUDE_DIR}
  OUTPUT_QUIET
  COMMAND_ERROR_IS_FATAL ANY)
execute_process(COMMAND ${CMAKE_COMMAND} --build ${superbuild} COMMAND_ERROR_IS_FATAL ANY)

list(APPEND CMAKE_FIND_ROOT_PATH ${prefix})
set(ZLIB_LIBRARY ${SHIFRODEL_ZLIB_LIBRARY})
set(ZLIB_INCLUDE_DIR ${SHIFRODEL_ZLIB_INCLUDE_DIR})
find_package(ZLIB REQUIRED)
find_package(JPEG REQUIRED)
find_package(TIFF REQUIRED)
# A static libtiff needs the libraries its codecs use after it.
set_property(TARGET TIFF::TIFF APPEND PROPERTY INTERFACE_LINK_LIBRARIES JPEG::JPEG ZLIB::ZLIB)
