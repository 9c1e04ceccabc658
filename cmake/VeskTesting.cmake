# Test helpers shared by every test folder.
#
#   vesk_add_gtest(<name> SOURCES ... [LIBS ...])   plain C++ test on GoogleTest (also cross-built)
#   vesk_add_qt_test(<name> SOURCES ... [LIBS ...]) Qt Test executable, run headless

function(vesk_use_gtest)
    if(TARGET GTest::gtest_main)
        return()
    endif()
    if(CMAKE_CROSSCOMPILING)
        # Debian ships GoogleTest as sources too; the cross-build compiles them with its toolchain.
        set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
        set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
        add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
        add_library(GTest::gtest_main ALIAS gtest_main)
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
    if(CMAKE_CROSSCOMPILING)
        set_tests_properties(${name} PROPERTIES ENVIRONMENT
            "WINEDEBUG=-all;WINEPREFIX=${CMAKE_BINARY_DIR}/wineprefix")
    endif()
endfunction()

function(vesk_add_qt_test name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE Qt6::Test ${ARG_LIBS})
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES TIMEOUT 300
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QT_QUICK_CONTROLS_STYLE=Material")
endfunction()
