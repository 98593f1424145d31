# Release builds of the program ship without debug sections. With MinGW-w64 the statically linked
# C and C++ runtimes bring their own DWARF, which made up most of the executable. After linking,
# the sections move to <program>.exe.debug beside it, and a .gnu_debuglink section in the
# executable names that file (with its checksum), so gdb still finds every symbol. Debug and
# RelWithDebInfo builds keep their sections in place. MSVC keeps debug information in a PDB
# outside the executable anyway and is left as it is.
function(korvida_split_debug_info target)
  if(NOT MINGW)
    return()
  endif()
  if(NOT CMAKE_OBJCOPY)
    message(WARNING "No objcopy found: ${target} keeps its debug sections.")
    return()
  endif()
  set(exe "$<TARGET_FILE:${target}>")
  set(release "$<CONFIG:Release,MinSizeRel>")
  # In other configurations both commands expand to nothing and are skipped.
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND "$<${release}:${CMAKE_OBJCOPY};--only-keep-debug;${exe};${exe}.debug>"
    COMMAND "$<${release}:${CMAKE_OBJCOPY};--strip-all;--add-gnu-debuglink=${exe}.debug;${exe}>"
    COMMAND_EXPAND_LISTS VERBATIM)
endfunction()
