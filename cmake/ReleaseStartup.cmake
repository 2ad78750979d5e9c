# Release builds only: settings that shorten the program's start. Debug and
# sanitizer builds keep their own flags.
#
# Most of the dynamic loader's work at start is looking up, by name, the
# symbols that the program's libraries relocate. Every inline function a
# library instantiates (Qt's and the standard library's templates, our own
# header code) is otherwise exported and looked up again in each library that
# holds a copy; hidden, each library calls its own copy directly. Nothing here
# compares the addresses of inline functions across libraries, and their
# static locals stay shared (GCC keeps them exported).
#
# At link time, -O1 sorts the symbol tables the loader searches and
# --as-needed leaves out of each file the libraries it does not use, so fewer
# are opened at start. Binding stays lazy: binding every call at start
# (-z now) would add to the start what most runs never call.
#
# The compiler puts each file's static initialisers in .text.startup and its
# cold paths in .text.unlikely; kept apart (-z keep-text-section-prefix), the
# initialisers lie together instead of one in every file's code, so running
# them before main reads a few pages of the program rather than one or more
# for each of a hundred files, and the cold paths stay out of the pages the
# start reads.
#
# Each of the program's own shared libraries costs the start a file to open
# and map, and lookups of its own of every Qt and C++ library symbol it uses,
# which libraries below it have looked up already. The libraries no module
# links are linked into the program instead (see orvel_library); the debug
# builds keep one shared library per folder, so that each folder's tests link
# only it and -z defs holds every layer to the ones below it.
if(ORVEL_SANITIZE OR NOT CMAKE_BUILD_TYPE MATCHES "^(Release|RelWithDebInfo|MinSizeRel)$")
    return()
endif()

add_compile_options($<$<COMPILE_LANGUAGE:CXX>:-fvisibility-inlines-hidden>)
add_link_options(LINKER:-O1 LINKER:--as-needed LINKER:-z,keep-text-section-prefix)
set(ORVEL_LINK_LIBRARIES_INTO_PROGRAM ON)
