cmake_minimum_required(VERSION 3.25)
# Each folder of the program includes project headers only from the folders
# it builds on, and the Qt-free folders include no Qt header:
#   core <- calc <- files <- application <- cli
#                   sound (core, calc) <- cli
#                   sound <- measure (core, calc, sound) <- cli
#                   sound <- audio (core, calc, sound)
#                   graph (core, calc) <- ui (all but cli) <- app
set(allowed_core core)
set(allowed_calc core calc)
set(allowed_files core calc files)
set(allowed_application core calc files application)
set(allowed_sound core calc sound)
set(allowed_measure core calc sound measure)
set(allowed_audio core calc sound audio)
set(allowed_cli core calc files application sound measure cli)
set(allowed_graph core calc graph)
set(allowed_ui core calc files application sound measure audio graph ui)
set(allowed_app core calc files application sound measure audio graph ui app)
set(qt_free core calc files application sound measure audio cli)
set(project_folders core calc files application sound measure audio cli graph ui app)

set(faults "")
foreach(folder IN LISTS project_folders)
  # Subfolders keep the rules of the folder they lie in.
  file(GLOB_RECURSE sources ${SOURCE_DIR}/${folder}/*.h ${SOURCE_DIR}/${folder}/*.cpp)
  foreach(source IN LISTS sources)
    file(STRINGS ${source} includes REGEX "^[ \t]*#[ \t]*include")
    foreach(line IN LISTS includes)
      if(line MATCHES "\"([a-z]+)/[^\"]+\"")
        if(NOT CMAKE_MATCH_1 IN_LIST allowed_${folder})
          string(APPEND faults "\n  ${folder}/ includes from ${CMAKE_MATCH_1}/: ${source}: ${line}")
        endif()
      endif()
      # <QString> as well as <QtCore/QString> or <QtCore>.
      if(folder IN_LIST qt_free AND line MATCHES "<Q[A-Za-z]*(/[A-Za-z_.]+)?>")
        string(APPEND faults "\n  ${folder}/ includes Qt: ${source}: ${line}")
      endif()
    endforeach()
  endforeach()
endforeach()
if(faults)
  message(FATAL_ERROR "Includes against the layering:${faults}")
endif()
