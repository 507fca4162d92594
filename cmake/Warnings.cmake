# Warnings for our own targets only; third-party headers come in as SYSTEM.
add_library(gatehold_warnings INTERFACE)
target_compile_options(gatehold_warnings INTERFACE
  -Wall -Wextra -Wpedantic -Wnon-virtual-dtor -Woverloaded-virtual -Wno-missing-field-initializers)
if(GATEHOLD_WERROR)
  target_compile_options(gatehold_warnings INTERFACE -Werror)
endif()

if(GATEHOLD_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()
