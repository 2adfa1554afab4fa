# Builds one per-machine package (installer/wendax.wxs) with wixl, then adds
# with msibuild what wixl 0.101 cannot write. Run as a script (cmake -D... -P)
# or included by the package's post-build step with the same variables set.
#   WIXL, MSIBUILD  the tools (msitools)      VERSION  2.0.0.3   ARCH  win32 | win64
#   EXE, README     the program and readme    ICON     Apps & features' icon
#   ACTIONS         the package's custom action DLL (installer/msi_actions.cpp)
#   URL             the release address       STAGE    scratch folder
#   OUT             the .msi to make
foreach(var WIXL MSIBUILD VERSION ARCH EXE README ICON ACTIONS URL STAGE OUT)
  if(NOT DEFINED ${var} OR "${${var}}" STREQUAL "")
    message(FATAL_ERROR "make_msi: ${var} is not set")
  endif()
endforeach()

# The upgrade code of installer/wendax.wxs: the product's, for good. Product
# and component codes are made from it, so that a build makes the same codes
# each time (an administrator's detection rule names the product code).
set(upgrade_code 08C58001-EA4A-48AA-8F9B-BC7462E47F3F)

# Windows Installer compares three parts of a version: 2.0.0.3 -> 2.0.3,
# which is also what the program's own version text says (2.00.0003).
if(NOT VERSION MATCHES "^([0-9]+)\\.([0-9]+)\\.([0-9]+)\\.([0-9]+)$")
  message(FATAL_ERROR "make_msi: VERSION ${VERSION} is not a.b.c.d")
endif()
math(EXPR build "${CMAKE_MATCH_3} * 1000 + ${CMAKE_MATCH_4}")
if(build GREATER 65535)
  message(FATAL_ERROR "make_msi: ${VERSION} does not fit an MSI version")
endif()
set(msi_version ${CMAKE_MATCH_1}.${CMAKE_MATCH_2}.${build})

if(ARCH STREQUAL "win64")
  set(arch x64)
  set(win64 yes)
  set(program_files ProgramFiles64Folder)
elseif(ARCH STREQUAL "win32")
  set(arch x86)
  set(win64 no)
  set(program_files ProgramFilesFolder)
else()
  message(FATAL_ERROR "make_msi: ARCH ${ARCH} is not win32 or win64")
endif()
string(UUID product_code NAMESPACE ${upgrade_code} NAME "product ${VERSION} ${arch}" TYPE SHA1 UPPER)
string(UUID guid_program NAMESPACE ${upgrade_code} NAME "component Program ${arch}" TYPE SHA1 UPPER)
string(UUID guid_logon NAMESPACE ${upgrade_code} NAME "component StartAtLogon ${arch}" TYPE SHA1 UPPER)
string(UUID guid_menu NAMESPACE ${upgrade_code} NAME "component StartMenu ${arch}" TYPE SHA1 UPPER)
string(UUID guid_language NAMESPACE ${upgrade_code} NAME "component Language ${arch}" TYPE SHA1 UPPER)

# wixl takes the package's files by names relative to the descriptor.
file(REMOVE_RECURSE "${STAGE}")
file(MAKE_DIRECTORY "${STAGE}")
file(COPY_FILE "${CMAKE_CURRENT_LIST_DIR}/wendax.wxs" "${STAGE}/wendax.wxs")
file(COPY_FILE "${EXE}" "${STAGE}/wendax.exe")
file(COPY_FILE "${README}" "${STAGE}/readme.txt")
file(COPY_FILE "${ICON}" "${STAGE}/wendax.ico")
file(COPY_FILE "${ACTIONS}" "${STAGE}/actions.dll")
file(REMOVE "${OUT}")
execute_process(
  COMMAND "${WIXL}" -a ${arch} -o "${OUT}"
    -D "Version=${msi_version}" -D "DisplayVersion=${VERSION}" -D "ProductCode=${product_code}" -D "Arch=${arch}"
    -D "Win64=${win64}" -D "ProgramFilesFolder=${program_files}"
    -D "GuidProgram=${guid_program}" -D "GuidStartAtLogon=${guid_logon}" -D "GuidStartMenu=${guid_menu}"
    -D "GuidLanguage=${guid_language}"
    -D "ReleaseUrl=${URL}"
    -D "Exe=wendax.exe" -D "Readme=readme.txt" -D "Icon=wendax.ico" -D "Actions=actions.dll" wendax.wxs
  WORKING_DIRECTORY "${STAGE}"
  RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "wixl failed for ${OUT}")
endif()

# - Start at logon when asked, or when the version before had it and nothing
#   was asked.
# - The program's file version, which wixl leaves out: a versioned file is
#   replaced by a newer version only.
# - No file hash for the program: a versioned file is compared by version.
# - The shortcut's key path below HKMU (-1), which wixl writes as 4.
# - The older version removed before anything is installed, where wixl puts
#   RemoveExistingProducts once the sequence has custom actions of fixed place.
# - Public properties the installation's server part may take from the
#   command line.
# - An older version, or the same version of the other bitness, is removed
#   first (0x200: up to and including this version; Windows Installer never
#   counts the product being installed as related to itself). Attributes
#   is part of the row's key, so the row is written anew.
execute_process(
  COMMAND "${MSIBUILD}" "${OUT}"
    -q "UPDATE `Component` SET `Condition` = 'STARTATLOGON = \"1\" OR (NOT STARTATLOGON AND WENDAXRUNBEFORE)' WHERE `Component` = 'StartAtLogon'"
    -q "UPDATE `File` SET `Version` = '${VERSION}' WHERE `File` = 'wendax.exe'"
    -q "DELETE FROM `MsiFileHash` WHERE `File_` = 'wendax.exe'"
    -q "UPDATE `Registry` SET `Root` = -1 WHERE `Component_` = 'StartMenu'"
    -q "UPDATE `InstallExecuteSequence` SET `Sequence` = 1401 WHERE `Action` = 'RemoveExistingProducts'"
    -q "UPDATE `Property` SET `Value` = 'LANGUAGE;STARTATLOGON;WENDAXLANGUAGEBEFORE;WENDAXRUNBEFORE;WIX_DOWNGRADE_DETECTED;WIX_UPGRADE_DETECTED' WHERE `Property` = 'SecureCustomProperties'"
    -q "DELETE FROM `Upgrade` WHERE `ActionProperty` = 'WIX_UPGRADE_DETECTED'"
    -q "INSERT INTO `Upgrade` (`UpgradeCode`, `VersionMax`, `Attributes`, `ActionProperty`) VALUES ('{${upgrade_code}}', '${msi_version}', 513, 'WIX_UPGRADE_DETECTED')"
  RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  file(REMOVE "${OUT}")
  message(FATAL_ERROR "msibuild failed for ${OUT}")
endif()
# The dialogs that wixl 0.101 cannot write, for a run with the full user
# interface (a double-clicked package, and Apps & features' removal): before
# an install, what it does with Install and Cancel; the progress while
# Windows Installer works, then how it ended. Each table is
# imported as an .idt file: column names, column types, table name and keys,
# then the rows ("|" stands for the tab between fields).
function(msi_table name)
  list(JOIN ARGN "\n" rows)
  string(REPLACE "|" "\t" rows "${rows}")
  file(WRITE "${STAGE}/${name}.idt" "${rows}\n")
endfunction()
msi_table(TextStyle
  "TextStyle|FaceName|Size|Color|StyleBits" "s72|s32|i2|I4|I2" "TextStyle|TextStyle"
  "Normal|Tahoma|8||")
# Attributes: 1 visible (the progress, modeless), 3 visible and modal.
msi_table(Dialog
  "Dialog|HCentering|VCentering|Width|Height|Attributes|Title|Control_First|Control_Default|Control_Cancel"
  "s72|i2|i2|i2|i2|I4|L128|s50|S50|S50" "Dialog|Dialog"
  "WelcomeDlg|50|50|260|85|3|[ProductName]|Install|Install|Cancel"
  "ProgressDlg|50|50|260|85|1|[ProductName]|Title||"
  "ExitDlg|50|50|260|85|3|[ProductName]|Finish|Finish|Finish"
  "UserExitDlg|50|50|260|85|3|[ProductName]|Finish|Finish|Finish"
  "FatalErrorDlg|50|50|260|85|3|[ProductName]|Finish|Finish|Finish")
# Attributes: 1 visible, 2 enabled, 65536 a progress bar that fills, 8388608
# the elevation shield (Install asks for an administrator on Windows).
msi_table(Control
  "Dialog_|Control|Type|X|Y|Width|Height|Attributes|Property|Text|Control_Next|Help"
  "s72|s50|s20|i2|i2|i2|i2|I4|S72|L0|S50|L255" "Control|Dialog_|Control"
  "WelcomeDlg|Text|Text|10|10|240|36|3||Wendax [WendaxVersion] [WendaxTAbout] [INSTALLDIR].||"
  "WelcomeDlg|Install|PushButton|135|60|56|17|8388611||[WendaxTInstall]|Cancel|"
  "WelcomeDlg|Cancel|PushButton|195|60|56|17|3||[WendaxTCancel]|Install|"
  "ProgressDlg|Title|Text|10|10|240|12|3||Wendax [WendaxVersion] [WendaxTWorking]||"
  "ProgressDlg|ActionText|Text|10|30|240|12|3||||"
  "ProgressDlg|ProgressBar|ProgressBar|10|50|240|12|65537||Progress||"
  "ExitDlg|Installed|Text|10|10|240|36|3||Wendax [WendaxVersion] [WendaxTInstalled]||"
  "ExitDlg|Removed|Text|10|10|240|36|2||Wendax [WendaxVersion] [WendaxTRemoved]||"
  "ExitDlg|Finish|PushButton|195|60|56|17|3||[WendaxTFinish]||"
  "UserExitDlg|Stopped|Text|10|10|240|36|3||Wendax [WendaxVersion]: [WendaxTStopped]||"
  "UserExitDlg|Finish|PushButton|195|60|56|17|3||[WendaxTFinish]||"
  "FatalErrorDlg|Failed|Text|10|10|240|36|3||Wendax [WendaxVersion]: [WendaxTFailed]||"
  "FatalErrorDlg|Finish|PushButton|195|60|56|17|3||[WendaxTFinish]||")
msi_table(ControlEvent
  "Dialog_|Control_|Event|Argument|Condition|Ordering" "s72|s50|s50|s255|S255|I2"
  "ControlEvent|Dialog_|Control_|Event|Argument|Condition"
  "WelcomeDlg|Install|EndDialog|Return|1|1"
  "WelcomeDlg|Cancel|EndDialog|Exit|1|1"
  "ExitDlg|Finish|EndDialog|Return|1|1"
  "UserExitDlg|Finish|EndDialog|Exit|1|1"
  "FatalErrorDlg|Finish|EndDialog|Exit|1|1")
msi_table(EventMapping
  "Dialog_|Control_|Event|Attribute" "s72|s50|s50|s50" "EventMapping|Dialog_|Control_|Event"
  "ProgressDlg|ActionText|ActionText|Text"
  "ProgressDlg|ProgressBar|SetProgress|Progress")
msi_table(ControlCondition
  "Dialog_|Control_|Action|Condition" "s72|s50|s50|s255" "ControlCondition|Dialog_|Control_|Action|Condition"
  "ExitDlg|Installed|Hide|REMOVE~=\"ALL\""
  "ExitDlg|Removed|Show|REMOVE~=\"ALL\"")
# Their texts, name|English|German: English, the package's, unless the
# custom action UserLanguage finds the user's interface German.
set(texts
  "About|is about to be installed for all users of this computer, in|wird für alle Benutzer dieses Computers installiert, im Ordner"
  "Install|Install|Installieren"
  "Cancel|Cancel|Abbrechen"
  "Working|for all users of this computer|für alle Benutzer dieses Computers"
  "Installed|is installed for all users of this computer. It starts from the Start menu.|ist für alle Benutzer dieses Computers installiert. Es startet aus dem Startmenü."
  "Removed|is removed from this computer.|ist von diesem Computer entfernt."
  "Stopped|stopped before it was done, nothing was changed.|vor dem Ende abgebrochen, nichts wurde geändert."
  "Failed|Windows Installer stopped with an error, nothing was changed.|Windows Installer hat mit einem Fehler abgebrochen, nichts wurde geändert."
  "Finish|Finish|Fertig")
set(text_queries
  -q "INSERT INTO `CustomAction` (`Action`, `Type`, `Source`, `Target`) VALUES ('UserLanguage', 65, 'Actions', 'UserLanguage')"
  -q "INSERT INTO `InstallUISequence` (`Action`, `Sequence`) VALUES ('UserLanguage', 106)")
set(sequence 107)
foreach(text IN LISTS texts)
  string(REPLACE "|" ";" fields "${text}")
  list(GET fields 0 name)
  list(GET fields 1 english)
  list(GET fields 2 german)
  list(APPEND text_queries
    -q "INSERT INTO `Property` (`Property`, `Value`) VALUES ('WendaxT${name}', '${english}')"
    -q "INSERT INTO `CustomAction` (`Action`, `Type`, `Source`, `Target`) VALUES ('WendaxDe${name}', 51, 'WendaxT${name}', '${german}')"
    -q "INSERT INTO `InstallUISequence` (`Action`, `Condition`, `Sequence`) VALUES ('WendaxDe${name}', 'WENDAXUIGERMAN', ${sequence})")
  math(EXPR sequence "${sequence} + 1")
endforeach()
set(import)
foreach(table TextStyle Dialog Control ControlEvent EventMapping ControlCondition)
  list(APPEND import -i "${STAGE}/${table}.idt")
endforeach()
# The first dialog once costing knows the folder, before an install only;
# the progress just before the server part starts (ExecuteAction, 1300);
# the end dialogs by their fixed numbers: -1 done, -2 stopped, -3 failed.
execute_process(
  COMMAND "${MSIBUILD}" "${OUT}" ${import}
    -q "INSERT INTO `InstallUISequence` (`Action`, `Condition`, `Sequence`) VALUES ('WelcomeDlg', 'NOT Installed', 1298)"
    -q "INSERT INTO `InstallUISequence` (`Action`, `Sequence`) VALUES ('ProgressDlg', 1299)"
    -q "INSERT INTO `InstallUISequence` (`Action`, `Sequence`) VALUES ('ExitDlg', -1)"
    -q "INSERT INTO `InstallUISequence` (`Action`, `Sequence`) VALUES ('UserExitDlg', -2)"
    -q "INSERT INTO `InstallUISequence` (`Action`, `Sequence`) VALUES ('FatalErrorDlg', -3)"
    ${text_queries}
  RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  file(REMOVE "${OUT}")
  message(FATAL_ERROR "msibuild failed for the dialogs of ${OUT}")
endif()
message(STATUS "MSI ${OUT}: version ${msi_version}, product code {${product_code}}")
