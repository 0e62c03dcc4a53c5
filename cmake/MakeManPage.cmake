# Makes a program's manual page from its --help and --version with help2man,
# so that the page cannot drift from the program, and compresses it as Debian
# wants. The help's "Exit status:" heading becomes a section of its own, as
# its "Files:" heading does by help2man.
#
#   cmake -DHELP2MAN=... -DPROGRAM=... -DNAME="what it is" -DEPOCH=... -DOUTPUT=page.1.gz -P MakeManPage.cmake
foreach(variable HELP2MAN PROGRAM NAME EPOCH OUTPUT)
  if(NOT DEFINED ${variable})
    message(FATAL_ERROR "MakeManPage.cmake needs -D${variable}=")
  endif()
endforeach()

execute_process(
  COMMAND ${CMAKE_COMMAND} -E env SOURCE_DATE_EPOCH=${EPOCH} LC_ALL=C.UTF-8
          ${HELP2MAN} --no-info --section 1 --name ${NAME} ${PROGRAM}
  OUTPUT_VARIABLE page
  RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "help2man failed on ${PROGRAM}")
endif()
string(REPLACE ".SS \"Exit status:\"" ".SH \"EXIT STATUS\"" page "${page}")

string(REGEX REPLACE "\\.gz$" "" plain ${OUTPUT})
file(WRITE ${plain} "${page}")
execute_process(COMMAND gzip -9nf ${plain} COMMAND_ERROR_IS_FATAL ANY)
