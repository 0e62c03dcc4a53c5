# The releases, read from the changelog kept in packaging/changelog (Debian's
# format, newest first): the metainfo's release list is made from it, and
# its newest date dates the manual pages, so that a build does not depend on
# the day it runs. The newest entry must be this version.
file(READ ${CMAKE_SOURCE_DIR}/packaging/changelog zr7_changelog)
string(REGEX MATCHALL "(^|\n)[a-z0-9.+-]+ \\(([^)]+)\\)" zr7_changelog_headers "${zr7_changelog}")
string(REGEX MATCHALL "\n -- [^\n]*>  ([^\n]+)" zr7_changelog_trailers "${zr7_changelog}")
list(LENGTH zr7_changelog_headers zr7_release_count)
list(LENGTH zr7_changelog_trailers zr7_trailer_count)
if(zr7_release_count EQUAL 0 OR NOT zr7_release_count EQUAL zr7_trailer_count)
  message(FATAL_ERROR "packaging/changelog: every entry needs its header and its trailer line")
endif()

set(zr7_metainfo_releases "")
math(EXPR zr7_last_release "${zr7_release_count} - 1")
foreach(index RANGE ${zr7_last_release})
  list(GET zr7_changelog_headers ${index} header)
  list(GET zr7_changelog_trailers ${index} trailer)
  string(REGEX REPLACE ".*\\(([^)]+)\\)" "\\1" version "${header}")
  string(REGEX REPLACE ".*>  " "" date "${trailer}")
  execute_process(COMMAND date -u -d "${date}" +%Y-%m-%d OUTPUT_VARIABLE day OUTPUT_STRIP_TRAILING_WHITESPACE
                  COMMAND_ERROR_IS_FATAL ANY)
  string(APPEND zr7_metainfo_releases "    <release version=\"${version}\" date=\"${day}\"/>\n")
  if(index EQUAL 0)
    if(NOT version STREQUAL PROJECT_VERSION)
      message(FATAL_ERROR "packaging/changelog: the newest entry is ${version}, the project is ${PROJECT_VERSION}")
    endif()
    execute_process(COMMAND date -u -d "${date}" +%s OUTPUT_VARIABLE zr7_release_epoch
                    OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
  endif()
endforeach()
string(STRIP "${zr7_metainfo_releases}" zr7_metainfo_releases)
set(zr7_metainfo_releases "    ${zr7_metainfo_releases}")
