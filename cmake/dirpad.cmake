# The build rules that every dirpad project shares: the main build and the fuzz targets.

# Our own code is built with the common warnings, and with DIRPAD_WERROR they are errors; Qt comes
# in as system headers.
function(dirpad_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
  if(DIRPAD_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

# dirpad_layer(target)
# Makes the library of the calling folder's layer reachable as "<folder>/<header>.h", by the
# layer itself and by whatever links it, and by nothing else: the include root handed on is a
# folder of its own in the build tree that holds a link to this one folder, never the whole
# source tree. An include of a layer that the target does not link therefore fails to build.
function(dirpad_layer target)
  get_filename_component(folder ${CMAKE_CURRENT_SOURCE_DIR} NAME)
  set(root ${CMAKE_BINARY_DIR}/layers/${folder})
  file(MAKE_DIRECTORY ${root})
  file(CREATE_LINK ${CMAKE_CURRENT_SOURCE_DIR} ${root}/${folder} SYMBOLIC)
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "INTERFACE_LIBRARY")
    target_include_directories(${target} INTERFACE ${root})
  else()
    target_include_directories(${target} PUBLIC ${root})
    dirpad_warnings(${target})
  endif()
endfunction()
