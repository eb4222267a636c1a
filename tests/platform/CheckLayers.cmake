cmake_minimum_required(VERSION 3.25)
# Fails when a folder includes one that comes after it, when two units include each
# other, when product code includes the test hooks, or when code above the platform
# includes anything but the standard library and the project's own public headers (a
# platform header named ...Private or ...Qt shows the toolkit, and the platform alone
# includes it). Run as
#   cmake -DSOURCE_DIR=<checkout> -P CheckLayers.cmake

# Lowest first: a folder includes only itself and the folders before it. The test hooks
# stand beside the product: they see the whole platform, and only tests see them.
set(layers platform/core platform/graphics platform/widgets resources support controls language dialogs app)
set(hooks platform/testing)
set(failures "")

# Every file's includes of the project's own headers, each as "folder/Unit" with the
# folder as the layers name it, whether written with quotes or angle brackets; an include
# in quotes of any other form is a failure, since the check could not place it. Above the
# platform an include in angle brackets names the standard library and nothing else
# (no Qt, SQLite or POSIX header).
function(included_units file folder result)
  file(STRINGS ${file} lines REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<]")
  set(units "")
  foreach(line ${lines})
    set(unit "")
    if(line MATCHES "^[ \t]*#[ \t]*include[ \t]*[\"<]([a-z/]+)/([A-Za-z0-9_]+)\\.h[\">]")
      set(unit "${CMAKE_MATCH_1}/${CMAKE_MATCH_2}")
      if(NOT unit MATCHES "^(platform|resources|support|controls|language|dialogs|app)/")
        set(unit "")
      endif()
    endif()
    if(unit)
      list(APPEND units ${unit})
    elseif(line MATCHES "^[ \t]*#[ \t]*include[ \t]*\"")
      list(APPEND failures "${file}: ${line} names no unit of a layer")
    elseif(NOT folder MATCHES "^platform/" AND NOT line MATCHES "^[ \t]*#[ \t]*include[ \t]*<[a-z_]+>")
      list(APPEND failures "${file}: ${line} is no header of the standard library, above the platform")
    endif()
  endforeach()
  set(failures ${failures} PARENT_SCOPE)
  set(${result} ${units} PARENT_SCOPE)
endfunction()

function(folder_of unit result)
  string(REGEX REPLACE "/[^/]*$" "" folder ${unit})
  set(${result} ${folder} PARENT_SCOPE)
endfunction()

set(edges "")
foreach(folder ${layers} ${hooks})
  list(FIND layers ${folder} rank)
  file(GLOB files ${SOURCE_DIR}/${folder}/*.h ${SOURCE_DIR}/${folder}/*.cpp)
  foreach(file ${files})
    get_filename_component(name ${file} NAME_WE)
    # The Private and Qt helper headers belong to their unit, and so does the file that
    # holds a control's table of published properties.
    string(REGEX REPLACE "(Private|Qt|Published)$" "" name ${name})
    included_units(${file} ${folder} units)
    foreach(unit ${units})
      folder_of(${unit} target)
      list(FIND layers ${target} target_rank)
      if(target IN_LIST hooks)
        if(NOT folder IN_LIST hooks)
          list(APPEND failures "${file} includes the test hooks (${unit})")
        endif()
      elseif(NOT folder MATCHES "^platform/" AND unit MATCHES "(Private|Qt)$")
        list(APPEND failures "${file} includes ${unit}, which only the platform sees")
      elseif(target_rank EQUAL -1)
        list(APPEND failures "${file} includes ${unit}, which is in no layer")
      elseif(target_rank GREATER rank AND NOT folder IN_LIST hooks)
        list(APPEND failures "${file} includes ${unit} from a higher layer")
      elseif(folder IN_LIST hooks AND NOT target MATCHES "^platform/")
        list(APPEND failures "${file} includes ${unit}, above the platform")
      endif()
      string(REGEX REPLACE "(Private|Qt|Published)$" "" unit ${unit})
      if(NOT unit STREQUAL "${folder}/${name}")
        list(APPEND edges "${folder}/${name}>${unit}")
      endif()
    endforeach()
  endforeach()
endforeach()

# No two units include each other.
list(REMOVE_DUPLICATES edges)
foreach(edge ${edges})
  string(REPLACE ">" ";" pair ${edge})
  list(GET pair 0 from)
  list(GET pair 1 to)
  if("${to}>${from}" IN_LIST edges AND from STRLESS to)
    list(APPEND failures "${from} and ${to} include each other")
  endif()
endforeach()

if(failures)
  list(JOIN failures "\n  " text)
  message(FATAL_ERROR "Layering broken:\n  ${text}")
endif()
message(STATUS "Layers in order")
