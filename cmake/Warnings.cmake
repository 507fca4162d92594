# Warnings for our own targets only; third-party headers come in as SYSTEM.
add_library(gatehold_warnings INTERFACE)
target_compile_options(gatehold_warnings INTERFACE
  -Wall -Wextra -Wpedantic -Wnon-virtual-dtor -Woverloaded-virtual -Wno-missing-field-initializers)
# GCC 12 warns -Wrestrict on ordinary std::string concatenation ("a" + s) once inlined at -O2: a
# known false positive of that compiler, not of our code.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_GREATER_EQUAL 12
   AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  target_compile_options(gatehold_warnings INTERFACE -Wno-restrict)
endif()
if(GATEHOLD_WERROR)
  target_compile_options(gatehold_warnings INTERFACE -Werror)
endif()

if(GATEHOLD_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()
