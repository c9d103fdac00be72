# One folder is one target, made of every source file below it. Only targets marked QT get Qt's include paths, so the
# others cannot include it.

function(korvane_sources result folder)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${folder}/*.cpp ${folder}/*.h)
  list(REMOVE_ITEM sources ${folder}/main.cpp)
  set(${result} ${sources} ${PROJECT_BINARY_DIR}/empty.cpp PARENT_SCOPE)
endfunction()

# korvane_shared_header(<name> HEADERS <header>... LINK <target>... OPTIONS <flag>...)
function(korvane_shared_header name)
  cmake_parse_arguments(ARG "" "" "HEADERS;LINK;OPTIONS" ${ARGN})
  add_library(${name} OBJECT ${PROJECT_BINARY_DIR}/empty.cpp)
  target_link_libraries(${name} PRIVATE fmt::fmt ${ARG_LINK})
  target_compile_options(${name} PRIVATE ${ARG_OPTIONS})
  target_precompile_headers(${name} PRIVATE ${ARG_HEADERS})
endfunction()

set(KORVANE_STD_HEADERS <algorithm> <array> <atomic> <chrono> <cmath> <condition_variable> <deque> <filesystem>
    <functional> <map> <memory> <mutex> <optional> <span> <string> <thread> <vector> <fmt/format.h>)
set(KORVANE_QT_HEADERS <QAction> <QApplication> <QBoxLayout> <QCheckBox> <QComboBox> <QDialog> <QDockWidget> <QLabel>
    <QLineEdit> <QMainWindow> <QMenu> <QMouseEvent> <QPainter> <QPointer> <QPushButton> <QTimer> <QTreeView>)
add_library(korvane_qt INTERFACE)

macro(korvane_precompiled_headers)
  file(CONFIGURE OUTPUT ${PROJECT_BINARY_DIR}/empty.cpp CONTENT "// Gives a precompiled header something to be compiled with.\n")
  korvane_shared_header(pch_std HEADERS ${KORVANE_STD_HEADERS})
  if(KORVANE_GUI)
    target_link_libraries(korvane_qt INTERFACE Qt6::Widgets Qt6::Svg Qt6::Network)
    korvane_shared_header(pch_qt HEADERS ${KORVANE_STD_HEADERS} ${KORVANE_QT_HEADERS} LINK korvane_qt)
  endif()
endmacro()

# korvane_read_folders(): reads the floor plan of cmake/folders.txt into
#   KORVANE_LIBRARIES        the folders of thelib, in the order of the file
#   KORVANE_PROGRAMS         the program folders
#   KORVANE_FLOOR_<folder>   its floor
#   KORVANE_USES_<folder>    the folders that it uses
#   KORVANE_TARGET_<folder>  its target: the folder's name, or a program's executable
#   KORVANE_QT_<folder>      whether it gets Qt
macro(korvane_read_folders)
  set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/cmake/folders.txt)
  file(STRINGS ${PROJECT_SOURCE_DIR}/cmake/folders.txt korvane_lines REGEX "^[a-z]")
  set(KORVANE_LIBRARIES)
  set(KORVANE_PROGRAMS)
  foreach(korvane_line IN LISTS korvane_lines)
    string(REGEX REPLACE "[|#].*" "" korvane_line "${korvane_line}")
    string(REGEX MATCHALL "[^ \t]+" korvane_words "${korvane_line}")
    list(POP_FRONT korvane_words korvane_floor korvane_folder)
    set(KORVANE_TARGET_${korvane_folder} ${korvane_folder})
    if(korvane_floor STREQUAL "program")
      list(POP_FRONT korvane_words KORVANE_TARGET_${korvane_folder})
      list(APPEND KORVANE_PROGRAMS ${korvane_folder})
    elseif(korvane_floor MATCHES "^(ground|wing|base|ui)$")
      list(APPEND KORVANE_LIBRARIES ${korvane_folder})
    elseif(NOT korvane_floor STREQUAL "aside")
      message(FATAL_ERROR "cmake/folders.txt: ${korvane_folder} stands on the unknown floor ${korvane_floor}")
    endif()
    set(KORVANE_FLOOR_${korvane_folder} ${korvane_floor})
    set(KORVANE_USES_${korvane_folder} ${korvane_words})
    if(korvane_floor MATCHES "^(base|ui|program)$")
      set(KORVANE_QT_${korvane_folder} ON)
    else()
      set(KORVANE_QT_${korvane_folder} OFF)
    endif()
  endforeach()
endmacro()

# korvane_folder_library(<name> <folder> <directory> [LINK <target>...]): <directory> as the static library <name>, with
# the uses and the Qt of <folder> in cmake/folders.txt.
function(korvane_folder_library name folder directory)
  cmake_parse_arguments(ARG "" "" "LINK" ${ARGN})
  if(ARG_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "${folder}: the folders that it uses are written in cmake/folders.txt; LINK names the others")
  endif()
  if(NOT DEFINED KORVANE_FLOOR_${folder})
    message(FATAL_ERROR "${folder}: cmake/folders.txt has no line for it")
  endif()
  korvane_sources(sources ${directory})
  add_library(${name} STATIC ${sources})
  cmake_path(GET directory PARENT_PATH include_root)
  target_include_directories(${name} PUBLIC ${include_root})
  target_link_libraries(${name} PUBLIC ${KORVANE_USES_${folder}} ${ARG_LINK})
  if(KORVANE_QT_${folder})
    target_link_libraries(${name} PUBLIC korvane_qt)
    set_target_properties(${name} PROPERTIES AUTOMOC ON AUTOGEN_ORIGIN_DEPENDS OFF)
    # moc watches only the headers that it knows, and would miss one that was merely added.
    file(REMOVE ${CMAKE_CURRENT_BINARY_DIR}/${name}_autogen/timestamp)
    target_precompile_headers(${name} REUSE_FROM pch_qt)
  else()
    target_precompile_headers(${name} REUSE_FROM pch_std)
  endif()
endfunction()

# korvane_library([LINK <target>...]): the current folder as the static library of its name. A folder whose library
# needs nothing more than cmake/folders.txt says has no CMakeLists.txt of its own.
function(korvane_library)
  cmake_path(GET CMAKE_CURRENT_SOURCE_DIR FILENAME folder)
  korvane_folder_library(${folder} ${folder} ${CMAKE_CURRENT_SOURCE_DIR} ${ARGN})
endfunction()

# korvane_program(DESKTOP <title> <comment> [GUIDE <source> <pdf>] [POINTERS <drawing>...] [LINK <target>...]): the
# current folder as the library <executable>_lib, which tests drive, and its main.cpp as the program, named as
# cmake/folders.txt says. The packaging makes a desktop entry with <title> and <comment>, and prints
# docs/guides/<source> as "User Guide/<pdf>". Each drawing of resources/pointers becomes the program's own resource
# ":/<executable>/pointers/<drawing>", for its plots' pointer images.
function(korvane_program)
  cmake_parse_arguments(ARG "" "" "DESKTOP;GUIDE;POINTERS;LINK" ${ARGN})
  cmake_path(GET CMAKE_CURRENT_SOURCE_DIR FILENAME folder)
  set(name ${KORVANE_TARGET_${folder}})
  if(NOT KORVANE_FLOOR_${folder} STREQUAL "program")
    message(FATAL_ERROR "${folder}: cmake/folders.txt has no program line for it")
  endif()
  korvane_folder_library(${name}_lib ${folder} ${CMAKE_CURRENT_SOURCE_DIR} LINK ${ARG_LINK} ${ARG_UNPARSED_ARGUMENTS})
  if(ARG_POINTERS)
    list(TRANSFORM ARG_POINTERS PREPEND ${PROJECT_SOURCE_DIR}/resources/pointers/)
    qt_add_resources(${name}_lib ${name}_pointers PREFIX /${name}/pointers BASE ${PROJECT_SOURCE_DIR}/resources/pointers
                     FILES ${ARG_POINTERS})
  endif()
  add_executable(${name} main.cpp)
  target_link_libraries(${name} PRIVATE ${name}_lib)
  set_property(TARGET ${name} PROPERTY KORVANE_DESKTOP ${ARG_DESKTOP})
  set_property(TARGET ${name} PROPERTY KORVANE_GUIDE ${ARG_GUIDE})
endfunction()

# korvane_vectorise(<target>): for the targets whose loops run over every sample of a frame. Results do not change,
# except that a sum marked with `#pragma omp simd` is formed in another order. No OpenMP library is involved.
function(korvane_vectorise target)
  target_compile_options(${target} PRIVATE -fopenmp-simd -fno-math-errno $<$<CONFIG:Release>:-O3>)
  set_target_properties(${target} PROPERTIES DISABLE_PRECOMPILE_HEADERS ON)
endfunction()
