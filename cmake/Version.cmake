# The release's version and date, written once: the newest heading of
# CHANGELOG.md, "## a.b.c.d (YYYY-MM-DD)". Every other form is made from it:
#
#   WENDAX_VERSION         a.b.c.d: the project, the file names, NSIS, winget, Scoop
#   WENDAX_VERSION_BINARY  a,b,c,d: VERSIONINFO's fixed file and product version
#   WENDAX_VERSION_TEXT    the version text of VERSIONINFO, a.bb.nnnn with
#                          nnnn = c*1000+d (2.0.0.3: "2.00.0003"), which reads as
#                          the same three parts as the MSI's ProductVersion
#   WENDAX_MSI_VERSION     a.b.(c*1000+d): Windows Installer compares three parts
#   WENDAX_RELEASE_DATE    YYYY-MM-DD, WENDAX_RELEASE_YEAR YYYY
#
# Included before project(), which takes WENDAX_VERSION. Writes
# <build>/generated/res/version.h and wendax.manifest for the resources.
set(_wendax_changelog ${CMAKE_CURRENT_LIST_DIR}/../CHANGELOG.md)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${_wendax_changelog})
file(STRINGS ${_wendax_changelog} _wendax_heading REGEX "^## " LIMIT_COUNT 1)
if(NOT _wendax_heading MATCHES
   "^## ([0-9]+)\\.([0-9]+)\\.([0-9]+)\\.([0-9]+) \\(([0-9][0-9][0-9][0-9])-([0-9][0-9])-([0-9][0-9])\\)$")
  message(FATAL_ERROR "CHANGELOG.md: the newest heading \"${_wendax_heading}\" is not "
    "\"## a.b.c.d (YYYY-MM-DD)\"")
endif()
set(_wendax_parts ${CMAKE_MATCH_1} ${CMAKE_MATCH_2} ${CMAKE_MATCH_3} ${CMAKE_MATCH_4})
set(WENDAX_RELEASE_YEAR ${CMAKE_MATCH_5})
set(WENDAX_RELEASE_DATE ${CMAKE_MATCH_5}-${CMAKE_MATCH_6}-${CMAKE_MATCH_7})
if(CMAKE_MATCH_6 LESS 1 OR CMAKE_MATCH_6 GREATER 12 OR CMAKE_MATCH_7 LESS 1 OR CMAKE_MATCH_7 GREATER 31)
  message(FATAL_ERROR "CHANGELOG.md: ${WENDAX_RELEASE_DATE} is not a date")
endif()
# Numbers as written would be octal to the resource compiler ("08"), and a
# leading zero is a second spelling of one version.
foreach(part IN LISTS _wendax_parts)
  if(part MATCHES "^0[0-9]")
    message(FATAL_ERROR "CHANGELOG.md: ${_wendax_heading}: a part of the version starts with 0")
  endif()
endforeach()
list(GET _wendax_parts 0 _a)
list(GET _wendax_parts 1 _b)
list(GET _wendax_parts 2 _c)
list(GET _wendax_parts 3 _d)
# Each part is 16 bits in VERSIONINFO; an MSI's major and minor are 8 bits,
# its build (c*1000+d) 16 bits, and d above 999 would give two versions one
# number there.
math(EXPR _build "${_c} * 1000 + ${_d}")
if(_a GREATER 255 OR _b GREATER 99 OR _d GREATER 999 OR _build GREATER 65535)
  message(FATAL_ERROR "CHANGELOG.md: ${_wendax_heading}: the version must have a <= 255, "
    "b <= 99, d <= 999 and c*1000+d <= 65535")
endif()
set(WENDAX_VERSION ${_a}.${_b}.${_c}.${_d})
set(WENDAX_VERSION_BINARY "${_a},${_b},${_c},${_d}")
set(WENDAX_MSI_VERSION ${_a}.${_b}.${_build})
string(LENGTH "${_b}" _len)
if(_len LESS 2)
  set(_b 0${_b})
endif()
string(LENGTH "${_build}" _len)
while(_len LESS 4)
  set(_build 0${_build})
  math(EXPR _len "${_len} + 1")
endwhile()
set(WENDAX_VERSION_TEXT ${_a}.${_b}.${_build})

configure_file(${CMAKE_CURRENT_LIST_DIR}/../res/version.h.in
  ${CMAKE_BINARY_DIR}/generated/res/version.h @ONLY)
configure_file(${CMAKE_CURRENT_LIST_DIR}/../res/wendax.manifest.in
  ${CMAKE_BINARY_DIR}/generated/res/wendax.manifest @ONLY)
