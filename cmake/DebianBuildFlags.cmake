# Debian's build flags, as dpkg-buildflags gives them for its own packages:
# fortified C library calls, the stack protector, format-string checks, full
# RELRO and immediate binding. They go before the build type's flags, so the
# build type's optimisation level still holds. A packager adds to them
# through dpkg-buildflags' own variables (DEB_BUILD_MAINT_OPTIONS,
# DEB_CXXFLAGS_APPEND and the like). Debug and fuzz builds go without them:
# fortification wants optimisation, and the sanitizers check more.
find_program(ZR7_DPKG_BUILDFLAGS dpkg-buildflags)
if(ZR7_DPKG_BUILDFLAGS AND NOT CMAKE_BUILD_TYPE STREQUAL "Debug" AND NOT ZR7_BUILD_FUZZ)
  set(zr7_debian_flags_default ON)
else()
  set(zr7_debian_flags_default OFF)
endif()
option(ZR7_DEBIAN_BUILD_FLAGS "Build with Debian's hardening flags from dpkg-buildflags" ${zr7_debian_flags_default})

function(zr7_dpkg_buildflag result name)
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env "DEB_BUILD_MAINT_OPTIONS=hardening=+all $ENV{DEB_BUILD_MAINT_OPTIONS}"
            ${ZR7_DPKG_BUILDFLAGS} --get ${name}
    WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
    OUTPUT_VARIABLE value OUTPUT_STRIP_TRAILING_WHITESPACE
    COMMAND_ERROR_IS_FATAL ANY)
  set(${result} "${value}" PARENT_SCOPE)
endfunction()

if(ZR7_DEBIAN_BUILD_FLAGS)
  if(NOT ZR7_DPKG_BUILDFLAGS)
    message(FATAL_ERROR "ZR7_DEBIAN_BUILD_FLAGS needs dpkg-buildflags (package dpkg-dev)")
  endif()
  zr7_dpkg_buildflag(zr7_cppflags CPPFLAGS)
  zr7_dpkg_buildflag(zr7_cxxflags CXXFLAGS)
  zr7_dpkg_buildflag(zr7_cflags CFLAGS)
  zr7_dpkg_buildflag(zr7_ldflags LDFLAGS)
  set(CMAKE_CXX_FLAGS "${zr7_cppflags} ${zr7_cxxflags} ${CMAKE_CXX_FLAGS}")
  # For the benchmarks' C program, which is measured as built like the rest.
  set(CMAKE_C_FLAGS "${zr7_cppflags} ${zr7_cflags} ${CMAKE_C_FLAGS}")
  set(CMAKE_EXE_LINKER_FLAGS "${zr7_ldflags} ${CMAKE_EXE_LINKER_FLAGS}")
  set(CMAKE_SHARED_LINKER_FLAGS "${zr7_ldflags} ${CMAKE_SHARED_LINKER_FLAGS}")
  set(CMAKE_MODULE_LINKER_FLAGS "${zr7_ldflags} ${CMAKE_MODULE_LINKER_FLAGS}")
endif()
