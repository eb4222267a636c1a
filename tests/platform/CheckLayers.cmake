cmake_minimum_required(VERSION 3.25)
# Fails when a folder includes one that comes after it, when two units include each
# other, or when product code includes the test hooks. Run as
#   cmake -DSOURCE_DIR=<checkout> -P CheckLayers.cmake

# Lowest first: a folder includes only itself and the folders before it. The test hooks
# stand beside the product: they see the whole platform, and only tests see them.
set(layers platform/core platform/graphics platform/widgets resources support controls language dialogs app)
set(hooks platform/testing)
set(failures "")

# Every file's includes of the project's own headers, each as "folder/Unit" with the
# folder as the layers name it; an include of any other form is a failure, since the
# check could not place it.
function(included_units file result)
  file(STRINGS ${file} lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
  set(units "")
  foreach(line ${lines})
    if(line MATCHES "^#include \"([a-z/]+)/([A-Za-z0-9_]+)\\.h\"")
      list(APPEND units "${CMAKE_MATCH_1}/${CMAKE_MATCH_2}")
    else()
      list(APPEND failures "${file}: ${line} names no unit of a layer")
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
    included_units(${file} units)
    foreach(unit ${units})
      folder_of(${unit} target)
      list(FIND layers ${target} target_rank)
      if(target IN_LIST hooks)
        if(NOT folder IN_LIST hooks)
          list(APPEND failures "${file} includes the test hooks (${unit})")
        endif()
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
