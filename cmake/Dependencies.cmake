# Every dependency is a Debian package installed by scripts/setup.
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(SQLite3 REQUIRED)
find_package(fmt CONFIG REQUIRED)
find_package(nlohmann_json CONFIG REQUIRED)
find_package(CLI11 CONFIG REQUIRED)

# Debian's BulletConfig.cmake is broken: use CMake's own module and wrap it.
find_package(Bullet MODULE REQUIRED)
add_library(gatehold_bullet INTERFACE)
target_include_directories(gatehold_bullet SYSTEM INTERFACE ${BULLET_INCLUDE_DIRS})
target_link_libraries(gatehold_bullet INTERFACE ${BULLET_LIBRARIES})

# Recast/Detour ship neither a CMake config nor a .pc file.
find_path(RECAST_INCLUDE_DIR DetourCrowd.h PATH_SUFFIXES recastnavigation REQUIRED)
add_library(gatehold_recast INTERFACE)
target_include_directories(gatehold_recast SYSTEM INTERFACE ${RECAST_INCLUDE_DIR})
foreach(lib DetourTileCache DetourCrowd Detour Recast)
  find_library(RECAST_${lib}_LIB ${lib} REQUIRED)
  target_link_libraries(gatehold_recast INTERFACE ${RECAST_${lib}_LIB})
endforeach()

if(GATEHOLD_WINDOW)
  find_package(SDL2 CONFIG REQUIRED)
  find_package(SDL2_mixer CONFIG REQUIRED)
  find_package(OpenGL REQUIRED)
  pkg_check_modules(IMGUI REQUIRED IMPORTED_TARGET imgui)
endif()
# PNG writing: the window's screenshots and the balance report's picture (headless too).
pkg_check_modules(STB REQUIRED IMPORTED_TARGET stb)

if(GATEHOLD_TESTS)
  find_package(GTest REQUIRED)
endif()
if(GATEHOLD_BENCH)
  find_package(benchmark REQUIRED)
endif()
