# Reads the layer table (cmake/layers.cmake) and turns it into links and checks.
# Included by the build and by cmake/check_layers.cmake (script mode), so both
# read the same table.

set(HOARDIX_LAYERS "")

macro(hoardix_layer name folder uses)
  foreach(_used ${uses})
    if(NOT _used IN_LIST HOARDIX_LAYERS)
      message(FATAL_ERROR "cmake/layers.cmake: layer ${name} uses ${_used}, which is not a layer below it")
    endif()
  endforeach()
  list(APPEND HOARDIX_LAYERS ${name})
  set(HOARDIX_LAYER_${name}_FOLDER ${folder})
  set(HOARDIX_LAYER_${name}_USES "${uses}")
  set(HOARDIX_LAYER_${name}_WIN32_USES "")
endmacro()

# Edges that only the Windows build has; only _win32 sources may take them.
macro(hoardix_layer_on_windows name uses)
  foreach(_used ${uses})
    list(FIND HOARDIX_LAYERS ${_used} _below)
    list(FIND HOARDIX_LAYERS ${name} _self)
    if(_below LESS 0 OR NOT _below LESS _self)
      message(FATAL_ERROR "cmake/layers.cmake: layer ${name} uses ${_used}, which is not a layer below it")
    endif()
  endforeach()
  set(HOARDIX_LAYER_${name}_WIN32_USES "${uses}")
endmacro()

include(${CMAKE_CURRENT_LIST_DIR}/layers.cmake)

# Every layer that name may use, directly or through another; with windows
# true the Windows-only edges count too.
function(hoardix_layers_below name windows out)
  set(todo ${HOARDIX_LAYER_${name}_USES})
  if(windows)
    list(APPEND todo ${HOARDIX_LAYER_${name}_WIN32_USES})
  endif()
  set(seen "")
  while(todo)
    list(POP_FRONT todo layer)
    if(NOT layer IN_LIST seen)
      list(APPEND seen ${layer})
      list(APPEND todo ${HOARDIX_LAYER_${layer}_USES})
      if(windows)
        list(APPEND todo ${HOARDIX_LAYER_${layer}_WIN32_USES})
      endif()
    endif()
  endwhile()
  set(${out} "${seen}" PARENT_SCOPE)
endfunction()

# Links a layer's library to the layers the table lets it use, and no others.
function(hoardix_link_layer name)
  set(uses ${HOARDIX_LAYER_${name}_USES})
  if(WIN32)
    list(APPEND uses ${HOARDIX_LAYER_${name}_WIN32_USES})
  endif()
  foreach(used ${uses})
    target_link_libraries(hoardix_${name} PUBLIC hoardix_${used})
  endforeach()
endfunction()

# The checks, part of every build: an include of a layer above fails the
# include check (cmake/check_layers.cmake); a call or a global read of one
# fails the link of that layer's check program, which holds every object of
# the layer and only the layers below it, and cmake/layer_link.sh then names
# the file, the symbol, the layer that has it and the rule.
function(hoardix_layer_checks)
  set(layer_sources "")
  foreach(layer ${HOARDIX_LAYERS})
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${HOARDIX_LAYER_${layer}_FOLDER}/*)
    list(APPEND layer_sources ${found})
  endforeach()
  set(stamp ${CMAKE_BINARY_DIR}/layer_includes.stamp)
  set(check_includes ${CMAKE_COMMAND} -DSOURCE_DIR=${CMAKE_SOURCE_DIR} -P ${CMAKE_SOURCE_DIR}/cmake/check_layers.cmake)
  add_custom_command(OUTPUT ${stamp}
    COMMAND ${check_includes}
    COMMAND ${CMAKE_COMMAND} -E touch ${stamp}
    DEPENDS ${layer_sources} ${CMAKE_SOURCE_DIR}/README.md ${CMAKE_SOURCE_DIR}/cmake/layers.cmake
            ${CMAKE_SOURCE_DIR}/cmake/layer_rules.cmake ${CMAKE_SOURCE_DIR}/cmake/check_layers.cmake
    COMMENT "Checking the layer rule on includes" VERBATIM)
  add_custom_target(layer_includes ALL DEPENDS ${stamp})
  if(HOARDIX_TESTS)
    add_test(NAME layer_includes COMMAND ${check_includes})
  endif()

  set(folders "")
  foreach(layer ${HOARDIX_LAYERS})
    string(APPEND folders " ${layer}:${HOARDIX_LAYER_${layer}_FOLDER}")
  endforeach()
  string(STRIP "${folders}" folders)
  set(windows FALSE)
  if(WIN32)
    set(windows TRUE)
  endif()
  add_library(layer_check_main OBJECT ${CMAKE_SOURCE_DIR}/cmake/layer_check_main.cpp)
  foreach(layer ${HOARDIX_LAYERS})
    get_target_property(type hoardix_${layer} TYPE)
    if(NOT type STREQUAL "STATIC_LIBRARY")
      continue()  # libX11 on Linux: not ours to check
    endif()
    hoardix_layers_below(${layer} ${windows} below)
    string(REPLACE ";" ", " allowed "${below}")
    if(allowed STREQUAL "")
      set(allowed "no other layer")
    endif()
    add_executable(layer_check_${layer} $<TARGET_OBJECTS:layer_check_main>)
    target_link_libraries(layer_check_${layer} PRIVATE -Wl,--whole-archive hoardix_${layer} -Wl,--no-whole-archive)
    # Its own objects may name the layers above only if the link is to fail
    # for them, so every library must be there for the message to say which.
    foreach(other ${HOARDIX_LAYERS})
      add_dependencies(layer_check_${layer} hoardix_${other})
    endforeach()
    set_property(TARGET layer_check_${layer} PROPERTY RULE_LAUNCH_LINK
      "sh ${CMAKE_SOURCE_DIR}/cmake/layer_link.sh ${layer} \"${allowed}\" ${CMAKE_NM} ${CMAKE_BINARY_DIR} \"${folders}\" --")
  endforeach()
endfunction()
