# Fails when a source file includes a folder above its own layer, when a toolkit-free folder
# includes Qt, when a file other than the page's bridge (web/page_bridge.cpp) includes
# Emscripten's headers, when a model folder names the event pump or the form (the model takes
# what it reads and returns or draws what it makes), or when a CMake file globs its sources. Run as
#   cmake -DROOT=<source dir> -P check_layers.cmake
#
# The layers, bottom up; each may include itself and what is listed for it:
#   physics/                          (a leaf)
#   core/                             physics
#   tube/ transport/ views/           core physics
#   app/                              tube transport views core physics
#   desktop/, web/, batch/            app and everything below (the shells; none includes another,
#                                     except that batch uses the picture module of desktop)
#   tools/material/                   physics (a developer tool, not a shell)
cmake_minimum_required(VERSION 3.20)
if(NOT ROOT)
  message(FATAL_ERROR "ROOT is not set")
endif()

set(allowed_physics physics)
set(allowed_core core physics)
set(allowed_tube tube core physics)
set(allowed_transport transport core physics)
set(allowed_views views core physics)
set(allowed_app app tube transport views core physics)
set(allowed_desktop desktop app tube transport views core physics)
set(allowed_web web app tube transport views core physics)
set(allowed_batch batch desktop app tube transport views core physics)
set(allowed_tools/material tools/material physics)
set(toolkit_free physics core tube transport views app tools/material)
set(model tube transport views)

set(faults "")

# The layer of a path below ROOT: the longest folder of the table that holds it.
function(layer_of path out)
  set(result "")
  foreach(candidate desktop web batch tools/material physics core tube transport views app)
    string(LENGTH "${candidate}/" n)
    string(SUBSTRING "${path}" 0 ${n} head)
    if(head STREQUAL "${candidate}/")
      set(result ${candidate})
      break()
    endif()
  endforeach()
  set(${out} "${result}" PARENT_SCOPE)
endfunction()

file(GLOB_RECURSE files RELATIVE "${ROOT}"
  "${ROOT}/physics/*" "${ROOT}/core/*" "${ROOT}/tube/*" "${ROOT}/transport/*"
  "${ROOT}/views/*" "${ROOT}/app/*" "${ROOT}/desktop/*" "${ROOT}/web/*" "${ROOT}/batch/*"
  "${ROOT}/tools/*")
foreach(file IN LISTS files)
  if(NOT file MATCHES "\\.(h|hpp|cpp|cc)$")
    continue()
  endif()
  layer_of("${file}" layer)
  if(layer STREQUAL "")
    continue()
  endif()
  file(STRINGS "${ROOT}/${file}" lines REGEX "^[ \t]*#[ \t]*include")
  foreach(line IN LISTS lines)
    if(line MATCHES "#[ \t]*include[ \t]*\"([^\"]+)\"")
      set(target "${CMAKE_MATCH_1}")
      if(NOT target MATCHES "/")
        continue()  # a file beside it
      endif()
      layer_of("${target}" target_layer)
      if(target_layer STREQUAL "")
        continue()  # a path outside the layered folders (none today)
      endif()
      if(NOT target_layer IN_LIST allowed_${layer})
        string(APPEND faults "  ${file} (${layer}) includes ${target} (${target_layer})\n")
      endif()
    elseif(line MATCHES "#[ \t]*include[ \t]*<(Q[A-Za-z]*|qt[a-z]*/)" AND layer IN_LIST toolkit_free)
      string(APPEND faults "  ${file} (${layer}) includes the toolkit: ${line}\n")
    elseif(line MATCHES "#[ \t]*include[ \t]*<emscripten"
           AND NOT file STREQUAL "web/page_bridge.cpp")
      string(APPEND faults "  ${file} includes Emscripten outside the page's bridge: ${line}\n")
    endif()
  endforeach()
  if(layer IN_LIST model)
    file(STRINGS "${ROOT}/${file}" uses REGEX "EventPump|ProcessEvents|Form&|Form \\*")
    foreach(line IN LISTS uses)
      string(APPEND faults "  ${file} (${layer}) pumps events or reaches the form: ${line}\n")
    endforeach()
  endif()
endforeach()

file(GLOB_RECURSE cmake_files RELATIVE "${ROOT}" "${ROOT}/CMakeLists.txt" "${ROOT}/*/CMakeLists.txt"
  "${ROOT}/*.cmake")
foreach(file IN LISTS cmake_files)
  if(file MATCHES "^build" OR file MATCHES "^tests/layers/")
    continue()
  endif()
  file(STRINGS "${ROOT}/${file}" globs REGEX "file[ \t]*\\([ \t]*GLOB")
  foreach(line IN LISTS globs)
    string(APPEND faults "  ${file} globs: ${line}\n")
  endforeach()
endforeach()

if(faults)
  message(FATAL_ERROR "Includes or CMake files that break the layering:\n${faults}")
endif()
message(STATUS "Layers hold: every include points down, no toolkit in toolkit-free folders, "
  "Emscripten in the page's bridge alone, a pure model, no globs")
