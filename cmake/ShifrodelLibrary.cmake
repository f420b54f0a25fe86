# The layers of the program, one static library per source folder.
#
# shifrodel_library(NAME FOLDER SOURCES... [LINKS lib...]) declares the
# library of src/FOLDER, linking LINKS (the libraries below it, which it sees)
# and shifrodel_warnings. Its include directory is a folder of its own in the
# build tree that holds FOLDER's headers and nothing else, so its sources and
# its users can name "FOLDER/file.h" and the headers of the libraries it
# links, while an include of a folder above it is not found and the build
# fails.

# Warnings are errors in our own targets only; code built from elsewhere
# (GoogleTest in the cross build) keeps its own settings.
add_library(shifrodel_warnings INTERFACE)
if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
  target_compile_options(shifrodel_warnings INTERFACE -Wall -Wextra
                         $<$<BOOL:${SHIFRODEL_WERROR}>:-Werror>)
endif()
if(MSVC)
  # The sources are UTF-8, and so must their Cyrillic literals reach the compiler.
  target_compile_options(shifrodel_warnings INTERFACE /utf-8)
endif()

set(SHIFRODEL_INCLUDE_ROOTS ${PROJECT_BINARY_DIR}/include-roots)
# A Windows host often may not make symbolic links; the cross build takes
# the same way, so that the way such a host builds is built and tested too.
option(SHIFRODEL_LINK_HEADERS
       "Fill the include roots with links to the headers; off: with headers that include them" ON)

# Makes the include directory of `target`: one entry per header of
# src/`folder` (not of its sub-folders, which are libraries of their own),
# a link to the header, or where links are off or the host makes none, a
# header that includes it.
function(shifrodel_include_root target folder)
  set(root ${SHIFRODEL_INCLUDE_ROOTS}/${target})
  set(source ${PROJECT_SOURCE_DIR}/src/${folder})
  file(MAKE_DIRECTORY ${root}/${folder})
  file(GLOB headers CONFIGURE_DEPENDS RELATIVE ${source} ${source}/*.h)
  file(GLOB entries RELATIVE ${root}/${folder} ${root}/${folder}/*)
  foreach(entry IN LISTS entries)
    if(NOT entry IN_LIST headers)
      file(REMOVE ${root}/${folder}/${entry})
    endif()
  endforeach()
  foreach(header IN LISTS headers)
    set(entry ${root}/${folder}/${header})
    set(failed YES)
    if(SHIFRODEL_LINK_HEADERS)
      file(CREATE_LINK ${source}/${header} ${entry} RESULT failed SYMBOLIC)
    endif()
    if(failed)
      # Writing through a link left by an earlier configuration would
      # overwrite the header itself.
      if(IS_SYMLINK ${entry})
        file(REMOVE ${entry})
      endif()
      file(CONFIGURE OUTPUT ${entry} CONTENT "#include \"${source}/${header}\"\n")
    endif()
  endforeach()
  target_include_directories(${target} PUBLIC ${root})
endfunction()

function(shifrodel_library name folder)
  cmake_parse_arguments(PARSE_ARGV 2 arg "" "" "SOURCES;LINKS")
  add_library(${name} STATIC ${arg_SOURCES})
  shifrodel_include_root(${name} ${folder})
  target_link_libraries(${name} PUBLIC ${arg_LINKS} PRIVATE shifrodel_warnings)
endfunction()
