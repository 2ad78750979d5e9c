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
if(ORVEL_SANITIZE OR NOT CMAKE_BUILD_TYPE MATCHES "^(Release|RelWithDebInfo|MinSizeRel)$")
    return()
endif()

add_compile_options($<$<COMPILE_LANGUAGE:CXX>:-fvisibility-inlines-hidden>)
add_link_options(LINKER:-O1 LINKER:--as-needed)
