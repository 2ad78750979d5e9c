# Shared build settings: compiler cache, warnings, sanitizers and the helpers
# every library folder uses to declare its targets and tests.

include(GNUInstallDirs)
# The program's own libraries are private to it: installed in a folder of
# their own, found through run paths relative to each file. The build tree
# lays the program, its libraries and modules out as an installation does and
# gives them the installed run paths, so installing copies them unchanged. A
# run path rewritten at install time would be padded in the build tree with
# empty entries, which the loader reads as the working directory: the program
# would look for every library (Qt's, the C library) wherever it was started.
set(ORVEL_INSTALL_LIBDIR "${CMAKE_INSTALL_LIBDIR}/orvel")

# orvel_lay_out_as_installed(TARGET DESTINATION RUN_PATH): builds TARGET into
# DESTINATION under the build folder with its installed run path.
function(orvel_lay_out_as_installed name destination run_path)
    set_target_properties(${name} PROPERTIES
        LIBRARY_OUTPUT_DIRECTORY "${PROJECT_BINARY_DIR}/${destination}"
        RUNTIME_OUTPUT_DIRECTORY "${PROJECT_BINARY_DIR}/${destination}"
        BUILD_WITH_INSTALL_RPATH ON
        INSTALL_RPATH "${run_path}")
endfunction()

find_program(ORVEL_CCACHE ccache)
if(ORVEL_CCACHE)
    set(CMAKE_CXX_COMPILER_LAUNCHER "${ORVEL_CCACHE}")
endif()

# lld links the large sanitizer-built test programs about three times faster
# than the GNU linker.
find_program(ORVEL_LLD ld.lld)
if(ORVEL_LLD)
    add_link_options(-fuse-ld=lld)
endif()

include(${CMAKE_CURRENT_LIST_DIR}/UnityBuild.cmake)

if(ORVEL_SANITIZE)
    add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
    add_link_options(-fsanitize=address,undefined)
endif()

set(ORVEL_LINK_LIBRARIES_INTO_PROGRAM OFF)
include(${CMAKE_CURRENT_LIST_DIR}/ReleaseStartup.cmake)

set(ORVEL_WARNINGS -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Wold-style-cast
    -Wcast-align -Woverloaded-virtual -Wnull-dereference)

# The headers nearly every file includes, compiled once for the whole build:
# every library reuses one precompiled header and every test executable another,
# which keeps a sanitizer build a few gigabytes smaller and saves a compile of
# the Qt headers per target.
set(ORVEL_QT_PCH <QtCore/QtCore> <functional> <memory> <optional> <string> <vector>)

# orvel_precompiled_headers(): the two targets whose headers the others reuse.
# Called once Qt and GoogleTest are found.
function(orvel_precompiled_headers)
    set(source "${PROJECT_BINARY_DIR}/orvel_pch.cpp")
    file(CONFIGURE OUTPUT "${source}" CONTENT "// Owns the shared precompiled header.\n")
    add_library(OrvelPch OBJECT "${source}")
    target_compile_options(OrvelPch PRIVATE ${ORVEL_WARNINGS})
    target_link_libraries(OrvelPch PRIVATE Qt6::Core)
    target_precompile_headers(OrvelPch PRIVATE ${ORVEL_QT_PCH})
    if(ORVEL_BUILD_TESTS)
        add_library(OrvelTestPch OBJECT "${source}")
        target_compile_options(OrvelTestPch PRIVATE ${ORVEL_WARNINGS})
        target_link_libraries(OrvelTestPch PRIVATE Qt6::Core GTest::gtest)
        target_precompile_headers(OrvelTestPch PRIVATE ${ORVEL_QT_PCH} <gtest/gtest.h>)
    endif()
endfunction()

# The libraries that modules link. They stay shared libraries in every build,
# so that the program and its modules share one copy of their state (the
# service container, the log routes), and the modules lie beside them.
set(ORVEL_LIBRARIES_FOR_MODULES OrvelLibraryLog OrvelFFmpegLog OrvelPlatform)

# orvel_library(NAME SHARED|STATIC SOURCES ... LIBS ...)
# A shared library must resolve every symbol it uses from LIBS (-z defs): a
# library that calls into a layer above its own fails to link. Shared libraries
# are installed beside the program. With ORVEL_LINK_LIBRARIES_INTO_PROGRAM on
# (release builds, ReleaseStartup.cmake), a shared library that no module
# links is built static and linked into the programs that use it.
function(orvel_library name kind)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
    set(built_as ${kind})
    if(kind STREQUAL "SHARED" AND ORVEL_LINK_LIBRARIES_INTO_PROGRAM
       AND NOT name IN_LIST ORVEL_LIBRARIES_FOR_MODULES)
        set(built_as STATIC)
    endif()
    add_library(${name} ${built_as} ${ARG_SOURCES})
    set_property(GLOBAL APPEND PROPERTY ORVEL_LIBRARIES ${name})
    if(NOT built_as STREQUAL kind)
        # The definition CMake gives a shared library's sources: the objects
        # are the same either way, so switching relinks instead of compiling
        # the whole tree again.
        target_compile_definitions(${name} PRIVATE ${name}_EXPORTS)
    endif()
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_compile_options(${name} PRIVATE ${ORVEL_WARNINGS})
    target_link_libraries(${name} PUBLIC ${ARG_LIBS})
    target_precompile_headers(${name} REUSE_FROM OrvelPch)
    orvel_unity_build(${name})
    if(built_as STREQUAL "SHARED")
        # A library's calls and function pointers to its own functions are
        # bound when it is linked, not looked up by name at every start, as
        # Qt's own libraries do.
        target_link_options(${name} PRIVATE "LINKER:-z,defs" "LINKER:-Bsymbolic-functions")
        orvel_lay_out_as_installed(${name} "${ORVEL_INSTALL_LIBDIR}" "$ORIGIN")
        install(TARGETS ${name} LIBRARY DESTINATION "${ORVEL_INSTALL_LIBDIR}")
    endif()
endfunction()

# orvel_module(NAME BESIDE LIBRARY SOURCES ... LIBS ...): code that LIBRARY
# loads on first use (Platform/modules/LoadableModule), so that the libraries it
# needs stay out of the program's start. It is built into LIBRARY's folder and
# installed beside it, and building LIBRARY builds it, so every program that
# links LIBRARY finds it. It exports only its extern "C" entry points.
function(orvel_module name)
    cmake_parse_arguments(ARG "" "BESIDE" "SOURCES;LIBS" ${ARGN})
    get_property(orvel_libraries GLOBAL PROPERTY ORVEL_LIBRARIES)
    foreach(library IN LISTS ARG_LIBS)
        if(library IN_LIST orvel_libraries AND NOT library IN_LIST ORVEL_LIBRARIES_FOR_MODULES)
            message(FATAL_ERROR "The module ${name} links ${library}, which release builds link into the program: "
                "a module may link only ${ORVEL_LIBRARIES_FOR_MODULES} (ORVEL_LIBRARIES_FOR_MODULES)")
        endif()
    endforeach()
    add_library(${name} MODULE ${ARG_SOURCES})
    target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
    target_compile_options(${name} PRIVATE ${ORVEL_WARNINGS})
    # A module is unloaded once unused, which glibc never does for one that
    # binds a GNU unique symbol: the standard library's inline statics and
    # range objects (std::ranges::count_if, make_shared's tag) would be such
    # symbols, and the module's memory would stay for the rest of the process.
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
        target_compile_options(${name} PRIVATE -fno-gnu-unique)
    endif()
    target_link_libraries(${name} PRIVATE ${ARG_LIBS})
    target_link_options(${name} PRIVATE "LINKER:-z,defs")
    set_target_properties(${name} PROPERTIES
        PREFIX ""
        CXX_VISIBILITY_PRESET hidden
        VISIBILITY_INLINES_HIDDEN ON)
    orvel_lay_out_as_installed(${name} "${ORVEL_INSTALL_LIBDIR}" "$ORIGIN")
    add_dependencies(${ARG_BESIDE} ${name})
    install(TARGETS ${name} LIBRARY DESTINATION "${ORVEL_INSTALL_LIBDIR}")
endfunction()

# orvel_tests(NAME [INPUT] SOURCES ... LIBS ...): one GoogleTest executable per
# library folder; every test runs as its own CTest case in a fresh process, so
# each gets its own temporary home folder. INPUT marks tests that move the real
# pointer, type, or read the window stacking of the shared X server: they never
# run at the same time. SERIAL <regex> runs the matching tests alone, for the
# few that need a quiet machine and an uncovered screen (real desktop tools,
# keyboard auto-repeat).
function(orvel_tests name)
    if(NOT ORVEL_BUILD_TESTS)
        return()
    endif()
    cmake_parse_arguments(ARG "INPUT" "SERIAL" "SOURCES;LIBS" ${ARGN})
    set(lock)
    if(ARG_INPUT)
        set(lock RESOURCE_LOCK x11-input)
    endif()
    add_executable(${name} ${ARG_SOURCES})
    target_compile_options(${name} PRIVATE ${ORVEL_WARNINGS})
    target_link_libraries(${name} PRIVATE OrvelTestSupport ${ARG_LIBS})
    target_precompile_headers(${name} REUSE_FROM OrvelTestPch)
    orvel_unity_build(${name})
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
        PROPERTIES TIMEOUT 120 ${lock})
    if(ARG_SERIAL)
        set(serial_file "${CMAKE_CURRENT_BINARY_DIR}/${name}_serial.cmake")
        file(WRITE "${serial_file}"
            "foreach(serial_test IN LISTS ${name}_TESTS)\n"
            "    if(serial_test MATCHES \"${ARG_SERIAL}\")\n"
            "        set_tests_properties(\${serial_test} PROPERTIES RUN_SERIAL TRUE)\n"
            "    endif()\n"
            "endforeach()\n")
        set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${serial_file}")
    endif()
endfunction()

