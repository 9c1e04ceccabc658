# Test helpers shared by every test folder.
#
#   vesk_add_gtest(<name> SOURCES ... [LIBS ...])   plain C++ test on GoogleTest (also cross-built)
#   vesk_add_qt_test(<name> SOURCES ... [LIBS ...]) Qt Test executable, run headless

# Cross-built tests run under wine, quietly, in a prefix of their own; wine is not to offer its
# .NET and HTML add-ons, which the tests do not need.
set(VESK_WINE_ENVIRONMENT
    "WINEDEBUG=-all;WINEPREFIX=${CMAKE_BINARY_DIR}/wineprefix;WINEDLLOVERRIDES=mscoree,mshtml=")

# A test that cannot run on this machine prints this marker (tests/support/cannot_run_here.h), so
# CTest reports it as skipped instead of passed.
set(VESK_CANNOT_RUN_MARKER "VESK_TEST_CANNOT_RUN: ")

function(vesk_report_cannot_run_as_skipped name)
    set_tests_properties(${name} PROPERTIES SKIP_REGULAR_EXPRESSION "${VESK_CANNOT_RUN_MARKER}")
endfunction()

function(vesk_use_gtest)
    if(TARGET GTest::gtest_main)
        return()
    endif()
    if(CMAKE_CROSSCOMPILING)
        # Debian ships GoogleTest as sources too; the cross-build compiles them with its toolchain.
        set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
        set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
        add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
        if(NOT TARGET GTest::gtest_main)
            add_library(GTest::gtest_main ALIAS gtest_main)
        endif()
        # Tests run under wine in one prefix inside the build folder; it is created once before
        # them, as tests starting in parallel would race to create it.
        add_test(NAME wine_prefix COMMAND wineboot --init)
        set_tests_properties(wine_prefix PROPERTIES FIXTURES_SETUP wine_prefix TIMEOUT 300
            ENVIRONMENT "${VESK_WINE_ENVIRONMENT}")
    else()
        find_package(GTest REQUIRED)
    endif()
endfunction()

function(vesk_add_gtest name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
    vesk_use_gtest()
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE GTest::gtest_main ${ARG_LIBS})
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES TIMEOUT 300)
    vesk_report_cannot_run_as_skipped(${name})
    if(CMAKE_CROSSCOMPILING)
        # One at a time: with several test programs starting at once, wine's headless consoles
        # now and then outlive their programs and keep CTest waiting on their output.
        set_tests_properties(${name} PROPERTIES ENVIRONMENT "${VESK_WINE_ENVIRONMENT}"
            FIXTURES_REQUIRED wine_prefix RESOURCE_LOCK wine_prefix)
    endif()
endfunction()

function(vesk_add_qt_test name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE Qt6::Test ${ARG_LIBS})
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES TIMEOUT 300
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QT_QUICK_CONTROLS_STYLE=Material")
    vesk_report_cannot_run_as_skipped(${name})
endfunction()
