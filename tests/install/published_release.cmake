# The published release 2.0.0.3, built again from its commit with this
# tree's compilers, and the release site as it was published:
#
#   cmake -DROOT=<repository> -DCOMMIT=<hash> -DVERSION=2.0.0.3 -DTOOLCHAIN=mingw-i686.cmake
#         -DURL=<release address> -DOUT=<folder> -P tests/install/published_release.cmake
#
# OUT/release/ gets that build's zip, installer, per-machine package,
# SHA256SUMS and manifests, and its wendax.exe and readme.txt; OUT/site/ the site below the release address:
# releases/<version>/ with those files, that commit's CHANGELOG.md and
# LICENSE.txt, a homepage and a support page.
foreach(var ROOT COMMIT VERSION TOOLCHAIN URL OUT)
  if(NOT DEFINED ${var} OR "${${var}}" STREQUAL "")
    message(FATAL_ERROR "published_release: ${var} is not set")
  endif()
endforeach()
find_program(GIT git)
if(NOT GIT)
  message(FATAL_ERROR "published_release: git not found; the published release is built from commit ${COMMIT}")
endif()

file(REMOVE_RECURSE "${OUT}")
set(src "${OUT}/src")
set(build "${OUT}/build")
file(MAKE_DIRECTORY "${src}")
execute_process(COMMAND "${GIT}" -C "${ROOT}" archive --format=tar -o "${OUT}/src.tar" "${COMMIT}"
  RESULT_VARIABLE rc ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "published_release: commit ${COMMIT} is not in the repository at ${ROOT} "
    "(a clone with its history is needed): ${err}")
endif()
file(ARCHIVE_EXTRACT INPUT "${OUT}/src.tar" DESTINATION "${src}")
file(REMOVE "${OUT}/src.tar")

# Unsigned, as the tests' older releases are.
set(env "${CMAKE_COMMAND}" -E env --unset=WENDAX_SIGN_PFX --unset=WENDAX_SIGN_PASSWORD_FILE
  --unset=WENDAX_SIGN_TIMESTAMP --unset=WENDAX_SIGN_NO_TIMESTAMP)
foreach(step configure build)
  if(step STREQUAL "configure")
    set(command "${CMAKE_COMMAND}" -S "${src}" -B "${build}" -G Ninja
      "-DCMAKE_TOOLCHAIN_FILE=${src}/cmake/${TOOLCHAIN}" -DCMAKE_BUILD_TYPE=MinSizeRel
      -DWENDAX_TESTS=OFF -DWENDAX_BENCH=OFF "-DWENDAX_RELEASE_URL=${URL}")
  else()
    set(command "${CMAKE_COMMAND}" --build "${build}" --target package -- -j2)
  endif()
  execute_process(COMMAND ${env} ${command} RESULT_VARIABLE rc OUTPUT_VARIABLE log ERROR_VARIABLE log)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "published_release: the ${step} of ${COMMIT} failed:\n${log}")
  endif()
endforeach()

file(GLOB files "${build}/wendax-${VERSION}-*.zip" "${build}/wendax-${VERSION}-*-setup.exe"
  "${build}/wendax-${VERSION}-*.msi")
list(LENGTH files count)
if(NOT count EQUAL 3)
  message(FATAL_ERROR "published_release: ${COMMIT} built ${files}, not the zip, installer and package of ${VERSION}")
endif()
set(release "${OUT}/release")
set(folder "${OUT}/site/releases/${VERSION}")
file(MAKE_DIRECTORY "${release}" "${folder}" "${OUT}/site/support")
foreach(file IN LISTS files ITEMS "${build}/SHA256SUMS")
  file(COPY "${file}" DESTINATION "${release}")
  file(COPY "${file}" DESTINATION "${folder}")
endforeach()
foreach(manifests manifests manifests-not-for-publishing)
  if(IS_DIRECTORY "${build}/${manifests}")
    file(COPY "${build}/${manifests}" DESTINATION "${release}")
  endif()
endforeach()
# The program and readme as that release installs them, for byte checks.
file(COPY "${build}/wendax.exe" DESTINATION "${release}")
file(COPY_FILE "${src}/docs/release-readme.txt" "${release}/readme.txt")
file(COPY "${src}/CHANGELOG.md" "${src}/LICENSE.txt" DESTINATION "${OUT}/site")
file(WRITE "${OUT}/site/index.html"
  "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\"><title>Wendax</title></head>\n"
  "<body><h1>Wendax ${VERSION}</h1></body></html>\n")
file(WRITE "${OUT}/site/support/index.html"
  "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\"><title>Wendax: help</title></head>\n"
  "<body><h1>Wendax: help</h1></body></html>\n")
file(REMOVE_RECURSE "${src}" "${build}")
