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

# korvane_library(<name> [QT] [USES <target>...]): the current folder as a static library.
function(korvane_library name)
  cmake_parse_arguments(ARG "QT" "" "USES" ${ARGN})
  korvane_sources(sources ${CMAKE_CURRENT_SOURCE_DIR})
  add_library(${name} STATIC ${sources})
  cmake_path(GET CMAKE_CURRENT_SOURCE_DIR PARENT_PATH include_root)
  target_include_directories(${name} PUBLIC ${include_root})
  target_link_libraries(${name} PUBLIC ${ARG_USES})
  if(ARG_QT)
    target_link_libraries(${name} PUBLIC korvane_qt)
    set_target_properties(${name} PROPERTIES AUTOMOC ON AUTOGEN_ORIGIN_DEPENDS OFF)
    # moc watches only the headers that it knows, and would miss one that was merely added.
    file(REMOVE ${CMAKE_CURRENT_BINARY_DIR}/${name}_autogen/timestamp)
    target_precompile_headers(${name} REUSE_FROM pch_qt)
  else()
    target_precompile_headers(${name} REUSE_FROM pch_std)
  endif()
endfunction()

# korvane_program(<name> USES <target>...): the current folder as the library <name>_lib, which tests drive, and its
# main.cpp as the program.
function(korvane_program name)
  korvane_library(${name}_lib QT ${ARGN})
  add_executable(${name} main.cpp)
  target_link_libraries(${name} PRIVATE ${name}_lib)
endfunction()

# korvane_vectorise(<target>): for the targets whose loops run over every sample of a frame. Results do not change,
# except that a sum marked with `#pragma omp simd` is formed in another order. No OpenMP library is involved.
function(korvane_vectorise target)
  target_compile_options(${target} PRIVATE -fopenmp-simd -fno-math-errno $<$<CONFIG:Release>:-O3>)
  set_target_properties(${target} PROPERTIES DISABLE_PRECOMPILE_HEADERS ON)
endfunction()
