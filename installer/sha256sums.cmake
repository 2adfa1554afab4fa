# Writes DIR/SHA256SUMS, in the format of sha256sum (`sha256sum -c SHA256SUMS`
# checks it): one line for every release file of VERSION in DIR, that is
# wendax-VERSION-*.zip, *.exe and *.msi, whichever are there.
#
#   cmake -DDIR=build/mingw-x86 -DVERSION=2.0.0.3 [-DFILES=a;b] -P installer/sha256sums.cmake
#
# FILES are release files kept elsewhere for now (CPack's zip before it is
# copied into DIR); each stands for the file of its name in DIR. A step that
# adds a release file later runs this again.
foreach(var DIR VERSION)
  if(NOT DEFINED ${var} OR "${${var}}" STREQUAL "")
    message(FATAL_ERROR "sha256sums: ${var} is not set")
  endif()
endforeach()

file(GLOB present LIST_DIRECTORIES false
  "${DIR}/wendax-${VERSION}-*.zip" "${DIR}/wendax-${VERSION}-*.exe" "${DIR}/wendax-${VERSION}-*.msi")
set(by_name)
foreach(path IN LISTS present FILES)
  get_filename_component(name "${path}" NAME)
  set(file_${name} "${path}")
  list(APPEND by_name "${name}")
endforeach()
list(REMOVE_DUPLICATES by_name)
list(SORT by_name)

set(sums "")
foreach(name IN LISTS by_name)
  file(SHA256 "${file_${name}}" hash)
  string(APPEND sums "${hash}  ${name}\n")
endforeach()
file(WRITE "${DIR}/SHA256SUMS" "${sums}")
string(REPLACE ";" ", " listed "${by_name}")
message(STATUS "SHA256SUMS: ${listed}")
