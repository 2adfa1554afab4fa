# The project's release address: its homepage, below which each release's
# files lie (releases/<version>/). One setting feeds the info box, the
# installer's "Apps & features" links and every address in the manifests:
#
#   cmake --preset mingw-x86 -DWENDAX_RELEASE_URL=https://downloads.example.org/wendax/
#
# The default is a placeholder: packaging with it works, but the manifests
# are then written as not for publishing (installer/manifests.py).
#
# Sets WENDAX_RELEASE_ADDRESS (the setting with one closing slash) and writes
# <build>/generated/app/ReleaseAddress.h for the logic; the caller adds
# <build>/generated to the include path.
set(WENDAX_RELEASE_URL "https://wendax.example/" CACHE STRING
  "Release address: homepage and download folder (https://host[/path/])")

# Only what a URL of a web folder needs: the address lands in C++, NSIS, YAML,
# JSON and shell command lines, none of which may read anything into it.
if(NOT WENDAX_RELEASE_URL MATCHES
   "^https://[A-Za-z0-9]([A-Za-z0-9.-]*[A-Za-z0-9])?(:[0-9]+)?(/[A-Za-z0-9._~/-]*)?$")
  message(FATAL_ERROR "WENDAX_RELEASE_URL \"${WENDAX_RELEASE_URL}\" is not an https address of "
    "the form https://host[:port][/path/] (letters, digits and . _ ~ / - only)")
endif()
string(REGEX REPLACE "/+$" "" WENDAX_RELEASE_ADDRESS "${WENDAX_RELEASE_URL}")
string(APPEND WENDAX_RELEASE_ADDRESS "/")
# For the checks that read the build tree's cache.
set(WENDAX_RELEASE_ADDRESS "${WENDAX_RELEASE_ADDRESS}" CACHE INTERNAL "WENDAX_RELEASE_URL with one closing slash")
configure_file(${CMAKE_CURRENT_LIST_DIR}/../src/app/ReleaseAddress.h.in
  ${CMAKE_BINARY_DIR}/generated/app/ReleaseAddress.h @ONLY)
