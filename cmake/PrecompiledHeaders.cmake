# Precompiled headers: the system headers most sources include (the standard
# library, GoogleTest in the test programs, Qt's widget headers in the window
# code) are parsed once per target instead of once per source. Parsing them
# was most of a cold build's compile time.
#
# kovra_precompile_headers(<target> [TESTS] [WIDGETS])
#   TESTS: <target> is a test program (GoogleTest and GoogleMock too).
#   WIDGETS: <target>'s sources build windows (Qt's widget headers too).
#
# Invariants:
# - Only system headers are precompiled. Our own change often, and a change
#   to one would recompile every source of every target using it.
# - Test programs without WIDGETS all share one precompiled header, made by
#   the target kovra_test_pch. GCC takes a precompiled header only when the
#   code-generation flags match, so every test program is built -fPIC, as
#   Qt requires of the ones that link it anyway.
# - A WIDGETS target makes its own: Qt's defines differ between targets.
# - A precompiled header that does not fit is reported (-Winvalid-pch) and
#   the headers themselves are read instead: a mismatch costs time, never
#   correctness.
# - CMake includes the header with -include, which ccache needs; GCC also
#   gets -fpch-preprocess so that ccache's preprocessor mode finds it too.
#   The sloppiness ccache needs is set where ccache becomes the launcher.

set(KOVRA_PCH_STANDARD
  <algorithm> <atomic> <chrono> <cmath> <cstdlib> <cstring> <filesystem> <fstream>
  <functional> <list> <map> <memory> <optional> <set> <sstream> <string> <thread>
  <vector>)
set(KOVRA_PCH_TESTS <gtest/gtest.h> <gmock/gmock.h>)
set(KOVRA_PCH_WIDGETS
  <QAction> <QApplication> <QCheckBox> <QComboBox> <QDialog> <QDialogButtonBox>
  <QFormLayout> <QGridLayout> <QGroupBox> <QHBoxLayout> <QHeaderView> <QImage>
  <QLabel> <QLineEdit> <QListWidget> <QMenu> <QPainter> <QPushButton>
  <QRadioButton> <QTimeEdit> <QTimer> <QTreeWidget> <QVBoxLayout> <QWidget>)
set(KOVRA_PCH_WIDGET_TESTS <QTest>)

# g++ 12 wrongly warns (-Warray-bounds or, that one off, -Wstringop-overflow:
# its bug in std::string's operator+ of a temporary and a literal) in
# sources compiled with a precompiled header; the same sources compile clean
# without one.
set(KOVRA_PCH_GNU12_FALSE_WARNINGS -Wno-array-bounds -Wno-stringop-overflow)

function(_kovra_pch_compile_options target)
  target_compile_options(${target} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-fpch-preprocess>)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    target_compile_options(${target} PRIVATE ${KOVRA_PCH_GNU12_FALSE_WARNINGS})
  endif()
endfunction()

# The owner of the test programs' shared precompiled header: a library of
# one empty source, built -fPIC with GoogleTest's flags.
function(_kovra_test_pch_owner)
  set(source ${KOVRA_GENERATED}/kovra_test_pch.cpp)
  file(WRITE ${source} "// The test programs' shared precompiled header is made with these flags.\n")
  add_library(kovra_test_pch OBJECT ${source})
  set_target_properties(kovra_test_pch PROPERTIES POSITION_INDEPENDENT_CODE ON)
  target_link_libraries(kovra_test_pch PRIVATE GTest::gtest GTest::gmock)
  target_precompile_headers(kovra_test_pch PRIVATE ${KOVRA_PCH_STANDARD} ${KOVRA_PCH_TESTS})
  _kovra_pch_compile_options(kovra_test_pch)
endfunction()

function(kovra_precompile_headers target)
  cmake_parse_arguments(P "TESTS;WIDGETS" "" "" ${ARGN})
  _kovra_pch_compile_options(${target})
  if(P_TESTS)
    target_compile_options(${target} PRIVATE -fPIC)
  endif()
  if(P_TESTS AND NOT P_WIDGETS)
    if(NOT TARGET kovra_test_pch)
      _kovra_test_pch_owner()
    endif()
    target_precompile_headers(${target} REUSE_FROM kovra_test_pch)
    return()
  endif()
  set(headers ${KOVRA_PCH_STANDARD})
  if(P_TESTS)
    list(APPEND headers ${KOVRA_PCH_TESTS})
  endif()
  if(P_WIDGETS)
    list(APPEND headers ${KOVRA_PCH_WIDGETS})
  endif()
  if(P_TESTS AND P_WIDGETS)
    list(APPEND headers ${KOVRA_PCH_WIDGET_TESTS})
  endif()
  target_precompile_headers(${target} PRIVATE ${headers})
endfunction()
