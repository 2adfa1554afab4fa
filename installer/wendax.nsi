; Wendax's installer: per user, no elevation, German or English pages.
;
;   makensis -INPUTCHARSET UTF8 -DVERSION=2.0.0.4 -DDISPLAY_VERSION=2.0.4 -DARCH=win32 -DPAYLOAD=<dir> \
;            -DICON=res/wendax.ico -DSIDEBAR=<164x314 bmp> -DRELEASE_URL=https://host/ \
;            -DOUTFILE=<setup.exe> \
;            [-DSIGN=scripts/sign.sh] installer/wendax.nsi
;
; DISPLAY_VERSION is the version "Apps & features" shows, the per-machine
; package's form a.b.(c*1000+d) (make_installer.cmake); older versions are
; told by it. PAYLOAD holds wendax.exe and readme.txt. ARCH is win32 or win64; the win64
; installer refuses to run on 32-bit Windows. Both use NSIS's 32-bit stub.
; RELEASE_URL is the build's release address (WENDAX_RELEASE_URL, closing
; slash). With SIGN, makensis has that script sign the uninstaller before it
; is packed and the installer once it is written.
;
; Command line (besides NSIS's own /S and /D=dir):
;   setup.exe /S [/STARTATLOGON | /STARTATLOGON=0] [/ALLOWDOWNGRADE]
;       without the switch an upgrade keeps the choice made before; a first
;       install leaves start at logon off. An older version does not go
;       over a newer one unless /ALLOWDOWNGRADE says so.
;   uninstall.exe /S [/REMOVESETTINGS] _?=<folder>
;       without the switch the stored settings stay; _?= (NSIS's own) runs
;       it in place, so that it returns when it is done (the Apps & features
;       entry names it)
; Exit codes, each with nothing changed but 0 (the winget manifest declares
; 2, 3 and 4): 0 done, 1 cancelled by the user, 2 a running copy did not end,
; 3 the wrong Windows (the win64 installer on 32-bit Windows), 4 a newer
; version is installed.

!ifndef VERSION | DISPLAY_VERSION | ARCH | PAYLOAD | ICON | SIDEBAR | RELEASE_URL | OUTFILE
  !error "define VERSION, DISPLAY_VERSION, ARCH, PAYLOAD, ICON, SIDEBAR, RELEASE_URL and OUTFILE"
!endif

Unicode true
ManifestDPIAware true
RequestExecutionLevel user
SetCompressor /SOLID lzma
XPStyle on

!define PRODUCT "Wendax"
!define PUBLISHER "BELORAN"
; The "Apps & features" links, all below the release address.
!define URL_ABOUT "${RELEASE_URL}"
!define URL_HELP "${RELEASE_URL}support/"
!define URL_UPDATES "${RELEASE_URL}CHANGELOG.md"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Wendax"
!define RUN_KEY "Software\Microsoft\Windows\CurrentVersion\Run"
; Where Task Manager notes a start-up entry the user switched off.
!define APPROVED_KEY "Software\Microsoft\Windows\CurrentVersion\Explorer\StartupApproved\Run"
!define SETTINGS_KEY "Software\BELORAN\Wendax"
!define MAIN_CLASS "WendaxMain"
; How long a running copy gets to answer, and then to end (ms).
!define ANSWER_TIMEOUT 5000
!define EXIT_TIMEOUT 5000
; Exit codes of a stop, see above.
!define STOP_RUNNING_COPY 2
!define STOP_WRONG_WINDOWS 3
!define STOP_DOWNGRADE 4
; Held by an uninstaller's clean-up of its own file for as long as it runs.
!define CLEANUP_MUTEX "Local\Wendax uninstaller clean-up"
; How long an install waits for that clean-up (it gives up after 30 s).
!define CLEANUP_TIMEOUT 60000

!ifdef SIGN
  ; The uninstaller is signed before it is packed, the installer after it is
  ; written; makensis stops if either fails. The uninstaller is signed under
  ; the name it ships with (makensis's own is a temporary one), then packed
  ; from that copy.
  !uninstfinalize 'cp "%1" "${KEEP_UNINSTALLER}" && "${SIGN}" "${KEEP_UNINSTALLER}" && cp "${KEEP_UNINSTALLER}" "%1"' = 0
  !finalize '"${SIGN}" "%1"' = 0
!endif

Name "${PRODUCT}"
OutFile "${OUTFILE}"
InstallDir "$LOCALAPPDATA\Programs\Wendax"
InstallDirRegKey HKCU "${UNINSTALL_KEY}" "InstallLocation"
ShowInstDetails nevershow
ShowUninstDetails nevershow
BrandingText "${PRODUCT} ${VERSION}"

VIProductVersion "${VERSION}"
VIAddVersionKey /LANG=0 "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=0 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=0 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=0 "FileDescription" "${PRODUCT} Setup (${ARCH})"
VIAddVersionKey /LANG=0 "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=0 "LegalCopyright" "Copyright (C) ${PUBLISHER}"

!include MUI2.nsh
!include LogicLib.nsh
!include FileFunc.nsh
!include Sections.nsh
!include x64.nsh
!include WordFunc.nsh

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
; Made from the icon by res/make_sidebar.py.
!define MUI_WELCOMEFINISHPAGE_BITMAP "${SIDEBAR}"
!define MUI_ABORTWARNING
!define MUI_COMPONENTSPAGE_NODESC
!define MUI_FINISHPAGE_NOAUTOCLOSE
; The pages' size lines are written by SpaceLines, in the user's number format.
SpaceTexts none

!define MUI_WELCOMEPAGE_TEXT "$(WelcomeText)"
!insertmacro MUI_PAGE_WELCOME
!define MUI_DIRECTORYPAGE_TEXT_TOP "$(FolderText)"
!define MUI_PAGE_CUSTOMFUNCTION_SHOW SpaceLines
!insertmacro MUI_PAGE_DIRECTORY
!define MUI_PAGE_CUSTOMFUNCTION_SHOW SpaceLines
!insertmacro MUI_PAGE_COMPONENTS
!insertmacro MUI_PAGE_INSTFILES
; Offered only while no copy runs: a second start would bring the running
; one to the front (a hidden or minimized copy too).
!define MUI_FINISHPAGE_RUN "$INSTDIR\wendax.exe"
!define MUI_FINISHPAGE_RUN_FUNCTION RunFromFinishPage
!define MUI_PAGE_CUSTOMFUNCTION_SHOW FinishShow
!define MUI_FINISHPAGE_BUTTON "$(FinishButton)"
!define MUI_FINISHPAGE_TEXT "$(FinishText)"
!insertmacro MUI_PAGE_FINISH

!define MUI_UNCONFIRMPAGE_TEXT_LOCATION "$(UnFolder)"
!insertmacro MUI_UNPAGE_CONFIRM
; One choice, the settings: the program goes in any case.
!define MUI_PAGE_HEADER_TEXT "$(UnOptionsTitle)"
!define MUI_PAGE_HEADER_SUBTEXT "$(UnOptionsSubtitle)"
!define MUI_COMPONENTSPAGE_TEXT_TOP "$(UnOptionsText)"
!define MUI_COMPONENTSPAGE_TEXT_COMPLIST " "
!insertmacro MUI_UNPAGE_COMPONENTS
!insertmacro MUI_UNPAGE_INSTFILES

; The first language is the fallback; NSIS picks the one of the user's
; interface language.
!insertmacro MUI_LANGUAGE "English"
!insertmacro MUI_LANGUAGE "German"

LangString ProgramSection ${LANG_ENGLISH} "Wendax (program and Start-menu shortcut)"
LangString ProgramSection ${LANG_GERMAN} "Wendax (Programm und Startmenü-Eintrag)"
LangString LogonSection ${LANG_ENGLISH} "Start Wendax in the background when I log on"
LangString LogonSection ${LANG_GERMAN} "Bei der Anmeldung im Hintergrund starten"
LangString SettingsSection ${LANG_ENGLISH} "Also remove my Wendax settings"
LangString SettingsSection ${LANG_GERMAN} "Auch meine Wendax-Einstellungen entfernen"
LangString NoAnswer ${LANG_ENGLISH} "Wendax is running and does not end. Close it (or end it in Task Manager) and start this again. Nothing was changed."
LangString NoAnswer ${LANG_GERMAN} "Wendax läuft und lässt sich nicht beenden. Bitte schließen Sie es (oder beenden Sie es im Task-Manager) und starten Sie dies erneut. Es wurde nichts geändert."
LangString Needs64 ${LANG_ENGLISH} "This is the installer for 64-bit Windows. Please use wendax-${VERSION}-win32-setup.exe."
LangString Needs64 ${LANG_GERMAN} "Dies ist das Setup für 64-Bit-Windows. Bitte verwenden Sie wendax-${VERSION}-win32-setup.exe."
LangString Downgrade ${LANG_ENGLISH} "Wendax $R2 is installed, which is newer than this installer's version ${DISPLAY_VERSION}. Nothing was changed.$\n$\nTo go back to ${DISPLAY_VERSION}, start this installer with /ALLOWDOWNGRADE."
LangString Downgrade ${LANG_GERMAN} "Wendax $R2 ist installiert und neuer als die Version ${DISPLAY_VERSION} dieses Setups. Es wurde nichts geändert.$\n$\nUm zu ${DISPLAY_VERSION} zurückzukehren, starten Sie dieses Setup mit /ALLOWDOWNGRADE."
LangString WelcomeText ${LANG_ENGLISH} "This installs Wendax for you alone; it needs no administrator rights.$\r$\n$\r$\nA Wendax that is running is closed before its files are replaced, and started again afterwards as it ran, with its settings. Nothing else needs to be closed.$\r$\n$\r$\nClick Next to continue."
LangString WelcomeText ${LANG_GERMAN} "Dies installiert Wendax für Sie allein, ohne Administratorrechte.$\r$\n$\r$\nEin laufendes Wendax wird geschlossen, bevor seine Dateien ersetzt werden, und danach wieder so gestartet, wie es lief, mit seinen Einstellungen. Andere Programme müssen nicht geschlossen werden.$\r$\n$\r$\nKlicken Sie auf Weiter, um fortzufahren."
LangString SpaceRequired ${LANG_ENGLISH} "Space required: "
LangString SpaceRequired ${LANG_GERMAN} "Speicherbedarf: "
LangString SpaceAvailable ${LANG_ENGLISH} "Space available: "
LangString SpaceAvailable ${LANG_GERMAN} "Verfügbar: "
LangString UnOptionsTitle ${LANG_ENGLISH} "Your settings"
LangString UnOptionsTitle ${LANG_GERMAN} "Ihre Einstellungen"
LangString UnOptionsSubtitle ${LANG_ENGLISH} "Keep them for a later Wendax, or remove them too."
LangString UnOptionsSubtitle ${LANG_GERMAN} "Für ein späteres Wendax behalten oder mit entfernen."
LangString UnOptionsText ${LANG_ENGLISH} "Wendax and its Start-menu entry are removed. Your settings stay unless you tick the box."
LangString UnOptionsText ${LANG_GERMAN} "Wendax und sein Startmenü-Eintrag werden entfernt. Ihre Einstellungen bleiben, außer Sie kreuzen das Feld an."
; NSIS's German "&Fertigstellen", "&Deinstallieren" and "&Durchsuchen ..."
; fill their buttons to the edges, its "Uninstalling from:" and "Wird
; entfernt aus:" are cut.
LangString FinishButton ${LANG_ENGLISH} "&Finish"
LangString FinishButton ${LANG_GERMAN} "&Fertig"
LangString FinishText ${LANG_ENGLISH} "Wendax is installed on this computer.$\r$\n$\r$\nClick Finish to close this wizard."
LangString FinishText ${LANG_GERMAN} "Wendax ist auf diesem Computer installiert.$\r$\n$\r$\nKlicken Sie auf Fertig, um den Assistenten zu schließen."
LangString ^BrowseBtn ${LANG_ENGLISH} "B&rowse..."
LangString ^BrowseBtn ${LANG_GERMAN} "&Ändern..."
LangString FolderText ${LANG_ENGLISH} "Setup will install Wendax in the following folder. To install in a different folder, click Browse and select another folder. Click Next to continue."
LangString FolderText ${LANG_GERMAN} "Wendax wird in das unten angegebene Verzeichnis installiert. Für ein anderes Verzeichnis klicken Sie auf Ändern und wählen es aus. Klicken Sie auf Weiter, um fortzufahren."
LangString UnFolder ${LANG_ENGLISH} "Folder:"
LangString UnFolder ${LANG_GERMAN} "Ordner:"
LangString ^UninstallBtn ${LANG_ENGLISH} "&Uninstall"
LangString ^UninstallBtn ${LANG_GERMAN} "&Entfernen"
LangString ^ClickUninstall ${LANG_ENGLISH} "Click Uninstall to start the uninstallation."
LangString ^ClickUninstall ${LANG_GERMAN} "Klicken Sie auf Entfernen, um die Deinstallation zu starten."

Var CopyStarted

; Starts the installed program with these arguments, from a folder it does not
; hold, without taking the foreground from these pages: the next key the user
; presses is meant for them. 4 SW_SHOWNOACTIVATE, which the program's first
; showing follows.
!macro START_BEHIND_PAGES ARGUMENTS
  System::Call 'shell32::ShellExecuteW(p 0, w "open", w "$INSTDIR\wendax.exe", w "${ARGUMENTS}", w "$TEMP", i 4) p'
!macroend

; --- Restarting a copy in the mode it ran --------------------------------------
; The running copy's mode, noted before it is ended so that the installer can
; start the new program the same way: "ac" hidden (background), "auto" with
; the check box ticked, "manual" without; empty while none was ended. One copy
; runs per session (a second start hands over and ends), so the first found
; is the one.
Var EndedMode
!define AUTOMATIC_BOX 101  ; the check box's control id
!macro NOTE_MODE HWND
  ${If} $EndedMode == ""
    Push $0
    Push $1
    System::Call "user32::IsWindowVisible(p ${HWND}) i .r0"
    ${If} $0 = 0
      StrCpy $EndedMode "ac"
    ${Else}
      StrCpy $EndedMode "manual"
      System::Call "user32::GetDlgItem(p ${HWND}, i ${AUTOMATIC_BOX}) p .r0"
      ; 0xF0 BM_GETCHECK; 2 SMTO_ABORTIFHUNG: a hung copy is not waited for
      ; (and does not end either, which stops the installer).
      System::Call "user32::SendMessageTimeoutW(p r0, i 0xF0, p 0, p 0, i 2, i ${ANSWER_TIMEOUT}, *p 0 r1) p .r0"
      ${If} $0 <> 0
      ${AndIf} $1 = ${BST_CHECKED}
        StrCpy $EndedMode "auto"
      ${EndIf}
    ${EndIf}
    Pop $1
    Pop $0
  ${EndIf}
!macroend
; --- end of restarting a copy (the section is below the start-at-logon ones) ---

; Ends every running copy the way Windows ends programs at log-off, so that
; each writes its settings: WM_QUERYENDSESSION, then WM_ENDSESSION, both with
; ENDSESSION_CLOSEAPP, then a wait for the process to end. Never kills it.
; $0 is 0 when no copy runs any more, 1 when one did not answer or end.
!macro DEFINE_END_RUNNING_COPIES PREFIX
Function ${PREFIX}EndRunningCopies
  Push $1
  Push $2
  Push $3
  Push $4
  StrCpy $0 0
  ${Do}
    FindWindow $1 "${MAIN_CLASS}"
    ${If} $1 = 0
      ${Break}
    ${EndIf}
    !insertmacro NOTE_MODE $1
    ; SYNCHRONIZE: enough to wait for it.
    System::Call "user32::GetWindowThreadProcessId(p r1, *i 0 r2) i"
    System::Call "kernel32::OpenProcess(i 0x00100000, i 0, i r2) p .r3"
    ; 0x11 WM_QUERYENDSESSION, 0x16 WM_ENDSESSION, lParam 1 ENDSESSION_CLOSEAPP,
    ; flags 2 SMTO_ABORTIFHUNG: a hung copy fails at once instead of blocking.
    System::Call "user32::SendMessageTimeoutW(p r1, i 0x11, p 0, p 1, i 2, i ${ANSWER_TIMEOUT}, *p 0 r4) p .r2"
    ${If} $2 = 0
    ${OrIf} $4 = 0
      StrCpy $0 1
    ${Else}
      System::Call "user32::SendMessageTimeoutW(p r1, i 0x16, p 1, p 1, i 2, i ${ANSWER_TIMEOUT}, *p 0) p"
      ${If} $3 <> 0
        System::Call "kernel32::WaitForSingleObject(p r3, i ${EXIT_TIMEOUT}) i .r2"
        ${If} $2 <> 0
          StrCpy $0 1
        ${EndIf}
      ${Else}
        ; Not ours to open: at least its window must go.
        StrCpy $2 0
        ${Do}
          System::Call "user32::IsWindow(p r1) i .r4"
          ${If} $4 = 0
          ${OrIf} $2 >= 50
            ${Break}
          ${EndIf}
          Sleep 100
          IntOp $2 $2 + 1
        ${Loop}
        ${If} $4 <> 0
          StrCpy $0 1
        ${EndIf}
      ${EndIf}
    ${EndIf}
    ${If} $3 <> 0
      System::Call "kernel32::CloseHandle(p r3)"
    ${EndIf}
  ${LoopUntil} $0 <> 0
  Pop $4
  Pop $3
  Pop $2
  Pop $1
FunctionEnd
!macroend
!insertmacro DEFINE_END_RUNNING_COPIES ""
!insertmacro DEFINE_END_RUNNING_COPIES "un."

; --- Beside the per-machine package (installer/wendax.wxs) --------------------
; An administrator may have installed Wendax for every user. Each user then
; has one Start-menu entry, and the user's own installation decides about
; start at logon (the program's machine-wide start gives way to it).
!define MSI_UPGRADE_CODE "{08C58001-EA4A-48AA-8F9B-BC7462E47F3F}"

; ${OUT} is 1 when Windows Installer knows a per-machine Wendax, else 0.
!macro MACHINE_PACKAGE_INSTALLED OUT
  Push $0
  Push $1
  ; 0 (ERROR_SUCCESS) for the first product of the upgrade code, in $1.
  System::Call 'msi::MsiEnumRelatedProductsW(w "${MSI_UPGRADE_CODE}", i 0, i 0, w .r1) i .r0'
  ${If} $0 = 0
    StrCpy $0 1
  ${Else}
    StrCpy $0 0
  ${EndIf}
  Pop $1
  Exch $0
  Pop ${OUT}
!macroend

; Removes the user's Start-menu shortcut if it starts this installation's
; program: the per-machine package's has the same name (and Wine's msiexec
; even puts it into the same folder).
!macro DELETE_OWN_SHORTCUT
  Push $0
  Push $1
  Push $2
  Push $3
  StrCpy $3 ""
  ; CLSID_ShellLink, CLSCTX_INPROC_SERVER, IID_IShellLinkW
  System::Call 'ole32::CoCreateInstance(g "{00021401-0000-0000-C000-000000000046}", p 0, i 1, g "{000214F9-0000-0000-C000-000000000046}", *p .r1) i .r0'
  ${If} $0 = 0
    ; IUnknown::QueryInterface (method 0) for IPersistFile
    System::Call '$1->0(g "{0000010B-0000-0000-C000-000000000046}", *p .r2) i .r0'
    ${If} $0 = 0
      ; IPersistFile::Load (method 5), then IShellLinkW::GetPath (method 3)
      ; with SLGP_RAWPATH; then both let go (Release, method 2).
      System::Call '$2->5(w "$SMPROGRAMS\Wendax.lnk", i 0) i .r0'
      ${If} $0 = 0
        System::Call '$1->3(w .r3, i ${NSIS_MAX_STRLEN}, p 0, i 4) i .r0'
        ${If} $0 <> 0
          StrCpy $3 ""
        ${EndIf}
      ${EndIf}
      System::Call '$2->2()'
    ${EndIf}
    System::Call '$1->2()'
  ${EndIf}
  ${If} $3 == "$INSTDIR\wendax.exe"
    Delete "$SMPROGRAMS\Wendax.lnk"
  ${EndIf}
  Pop $3
  Pop $2
  Pop $1
  Pop $0
!macroend
; --- end of beside the per-machine package ----------------------------------------

; Says that a copy did not end and stops with its exit code.
!macro STOP_FOR_RUNNING_COPY
  MessageBox MB_OK|MB_ICONSTOP "$(NoAnswer)" /SD IDOK
  SetErrorLevel ${STOP_RUNNING_COPY}
  Quit
!macroend

Section "$(ProgramSection)" SecProgram
  SectionIn RO
  ; Before anything is written: a copy that stays leaves all as it was.
  Call EndRunningCopies
  ${If} $0 <> 0
    !insertmacro STOP_FOR_RUNNING_COPY
  ${EndIf}
  ; An uninstall just before may still be deleting its uninstall.exe and
  ; folder, the names written next: that ends first.
  StrCpy $1 0
  ${Do}
    ; 0x00100000 SYNCHRONIZE
    System::Call 'kernel32::OpenMutexW(i 0x00100000, i 0, w "${CLEANUP_MUTEX}") p .r2'
    ${If} $2 = 0
      ${Break}
    ${EndIf}
    System::Call 'kernel32::CloseHandle(p r2)'
    ${If} $1 >= ${CLEANUP_TIMEOUT}
      ${Break}
    ${EndIf}
    IntOp $1 $1 + 100
    Sleep 100
  ${Loop}

  SetOutPath "$INSTDIR"
  File "${PAYLOAD}\wendax.exe"
  File "${PAYLOAD}\readme.txt"
  File "${PAYLOAD}\LICENSE.txt"
  WriteUninstaller "$INSTDIR\uninstall.exe"
  ; One entry per user: the per-machine package's serves when it is there.
  !insertmacro MACHINE_PACKAGE_INSTALLED $1
  ${If} $1 = 1
    !insertmacro DELETE_OWN_SHORTCUT
  ${Else}
    CreateShortcut "$SMPROGRAMS\Wendax.lnk" "$INSTDIR\wendax.exe" "" "$INSTDIR\wendax.exe" 0
  ${EndIf}

  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${DISPLAY_VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "URLInfoAbout" "${URL_ABOUT}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "HelpLink" "${URL_HELP}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "URLUpdateInfo" "${URL_UPDATES}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\wendax.exe"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  ; In place (_?=): the caller, Apps & features or winget, waits for the
  ; uninstall itself, not for a hand-over to a copy in %TEMP%.
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe" _?=$INSTDIR'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S _?=$INSTDIR'
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
  ; The size the pages showed (the installed files, KB).
  SectionGetSize ${SecProgram} $1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "EstimatedSize" $1
SectionEnd

; --- First run in the language of these pages ----------------------------------
; The program starts in German unless its settings say otherwise: with no
; language stored yet, it gets the one these pages were shown in, as the
; program stores it (the number as text: "0" German, "1" English). Any value
; already there, of whatever type, is the user's and stays.
Section "-First-run language"
  ; 0x80000001 HKEY_CURRENT_USER, 0xFFFF RRF_RT_ANY: 2 (ERROR_FILE_NOT_FOUND)
  ; only when there is no value at all.
  System::Call 'advapi32::RegGetValueW(p 0x80000001, w "${SETTINGS_KEY}\Window", w "Language", i 0xFFFF, p 0, p 0, p 0) i .r1'
  ${If} $1 = 2
    ${If} $LANGUAGE = ${LANG_GERMAN}
      WriteRegStr HKCU "${SETTINGS_KEY}\Window" "Language" "0"
    ${Else}
      WriteRegStr HKCU "${SETTINGS_KEY}\Window" "Language" "1"
    ${EndIf}
  ${EndIf}
SectionEnd
; --- end of first-run language ---------------------------------------------------

Section /o "$(LogonSection)" SecLogon
  WriteRegStr HKCU "${RUN_KEY}" "Wendax" '"$INSTDIR\wendax.exe" ac'
  ; Ticked here means wanted, also if it was switched off in Task Manager.
  DeleteRegValue HKCU "${APPROVED_KEY}" "Wendax"
  ; Running now as it would after the next logon, from a folder it does not
  ; hold; unless a copy was ended, which comes back as it ran.
  ${If} $EndedMode == ""
    !insertmacro START_BEHIND_PAGES "ac"
    StrCpy $CopyStarted 1
  ${EndIf}
SectionEnd

Section "-Logon off"
  ${IfNot} ${SectionIsSelected} ${SecLogon}
    DeleteRegValue HKCU "${RUN_KEY}" "Wendax"
    DeleteRegValue HKCU "${APPROVED_KEY}" "Wendax"
  ${EndIf}
SectionEnd

; The copy this installer ended starts again as it ran, with or without start
; at logon.
Section "-Restart the ended copy"
  ${If} $EndedMode != ""
    ${If} $EndedMode == "manual"
      !insertmacro START_BEHIND_PAGES ""
    ${Else}
      !insertmacro START_BEHIND_PAGES "$EndedMode"
    ${EndIf}
    StrCpy $CopyStarted 1
  ${EndIf}
SectionEnd

Function .onInit
  !if "${ARCH}" == "win64"
    ${IfNot} ${RunningX64}
      MessageBox MB_OK|MB_ICONSTOP "$(Needs64)" /SD IDOK
      SetErrorLevel ${STOP_WRONG_WINDOWS}
      Quit
    ${EndIf}
  !endif
  ${GetParameters} $R0
  ; No silent step back: an older version over a newer one only when asked.
  ClearErrors
  ReadRegStr $R2 HKCU "${UNINSTALL_KEY}" "DisplayVersion"
  ${IfNot} ${Errors}
  ${AndIf} $R2 != ""
    ${VersionCompare} "${DISPLAY_VERSION}" "$R2" $R1
    ClearErrors
    ${GetOptions} $R0 "/ALLOWDOWNGRADE" $R3
    ${If} $R1 = 2
    ${AndIf} ${Errors}
      MessageBox MB_OK|MB_ICONSTOP "$(Downgrade)" /SD IDOK
      SetErrorLevel ${STOP_DOWNGRADE}
      Quit
    ${EndIf}
  ${EndIf}
  ; Start at logon: the switch decides; without it the earlier choice stays.
  ClearErrors
  ${GetOptions} $R0 "/STARTATLOGON" $R1
  ${IfNot} ${Errors}
    ${If} $R1 == "=0"
      !insertmacro UnselectSection ${SecLogon}
    ${Else}
      !insertmacro SelectSection ${SecLogon}
    ${EndIf}
  ${Else}
    ClearErrors
    ReadRegStr $R1 HKCU "${RUN_KEY}" "Wendax"
    ${IfNot} ${Errors}
      !insertmacro SelectSection ${SecLogon}
    ${EndIf}
  ${EndIf}
FunctionEnd

; The finish page's box exists from its show callback on.
Function FinishShow
  FindWindow $0 "${MAIN_CLASS}"
  ${If} $CopyStarted == 1
  ${OrIf} $0 <> 0
    SendMessage $mui.FinishPage.Run ${BM_SETCHECK} ${BST_UNCHECKED} 0
    ShowWindow $mui.FinishPage.Run ${SW_HIDE}
  ${EndIf}
FunctionEnd

; The folder and components pages' size lines: what the program's files
; need and what the folder's drive has, as Explorer writes sizes, in the
; user's number format ("132 KB", "12,3 GB").
Function SpaceLines
  Push $0
  Push $1
  Push $2
  FindWindow $0 "#32770" "" $HWNDPARENT
  GetDlgItem $1 $0 1023
  ${If} $1 <> 0
    SectionGetSize ${SecProgram} $2
    System::Int64Op $2 * 1024
    Pop $2
    System::Call 'shlwapi::StrFormatByteSizeW(l r2, w .r2, i ${NSIS_MAX_STRLEN}) p'
    SendMessage $1 ${WM_SETTEXT} 0 "STR:$(SpaceRequired)$2"
  ${EndIf}
  GetDlgItem $1 $0 1024
  ${If} $1 <> 0
    ; The drive's root: the folder itself may not exist yet.
    StrCpy $2 $INSTDIR 3
    System::Call 'kernel32::GetDiskFreeSpaceExW(w r2, *l .r2, p 0, p 0) i .r0'
    ${If} $0 <> 0
      System::Call 'shlwapi::StrFormatByteSizeW(l r2, w .r2, i ${NSIS_MAX_STRLEN}) p'
      SendMessage $1 ${WM_SETTEXT} 0 "STR:$(SpaceAvailable)$2"
    ${Else}
      SendMessage $1 ${WM_SETTEXT} 0 "STR:"
    ${EndIf}
  ${EndIf}
  Pop $2
  Pop $1
  Pop $0
FunctionEnd

; Each change of the folder on its page: the drive may be another.
Function .onVerifyInstDir
  Call SpaceLines
FunctionEnd

; Ticked and left: unless a copy was started meanwhile.
Function RunFromFinishPage
  FindWindow $0 "${MAIN_CLASS}"
  ${If} $0 = 0
    Exec '"$INSTDIR\wendax.exe"'
  ${EndIf}
FunctionEnd

Section "-un.Program" UnSecProgram
  Call un.EndRunningCopies
  ${If} $0 <> 0
    !insertmacro STOP_FOR_RUNNING_COPY
  ${EndIf}
  ; Only what this installer put there: the folder may have been chosen by
  ; the user and hold other files, so it goes only when empty.
  SetOutPath "$TEMP"
  Delete "$INSTDIR\readme.txt"
  Delete "$INSTDIR\LICENSE.txt"
  Delete "$INSTDIR\uninstall.exe"
  ; The program file of a copy that just ended can stay busy a moment longer.
  StrCpy $1 0
  ${Do}
    Delete "$INSTDIR\wendax.exe"
    ${IfNot} ${FileExists} "$INSTDIR\wendax.exe"
    ${OrIf} $1 >= 30
      ${Break}
    ${EndIf}
    IntOp $1 $1 + 1
    Sleep 100
  ${Loop}
  RMDir "$INSTDIR"
  ; Run in place, this uninstaller cannot delete its own file while it runs:
  ; a hidden command processor deletes it, and the folder if then empty,
  ; once this process has ended (it tries every second for half a minute).
  ; It inherits a handle to a named mutex, which so lives exactly as long as
  ; it (and the ping it runs): an install at once after this one waits for
  ; its end rather than losing its new uninstall.exe, or folder, to it.
  ; Not for a folder whose name holds a %, which the command processor
  ; would read as a variable: there the file stays. No block after an "if"
  ; inside the loop, which Wine's command processor cannot skip: Windows'
  ; reads the rest of the loop's line as the first "if"'s, Wine's as two
  ; commands, and both then do the same.
  ${If} ${FileExists} "$INSTDIR\uninstall.exe"
    System::Call 'shlwapi::StrChrW(w "$INSTDIR", i 37) p .r1'
    ${If} $1 = 0
      System::Call 'kernel32::CreateMutexW(p 0, i 0, w "${CLEANUP_MUTEX}") p .r2'
      ; HANDLE_FLAG_INHERIT
      System::Call 'kernel32::SetHandleInformation(p r2, i 1, i 1)'
      ; STARTUPINFOW with STARTF_USESHOWWINDOW and SW_HIDE, PROCESS_INFORMATION.
      System::Call '*(i 68, p 0, p 0, p 0, i 0, i 0, i 0, i 0, i 0, i 0, i 0, i 1, &i2 0, &i2 0, p 0, p 0, p 0, p 0) p .r3'
      System::Call '*(p 0, p 0, i 0, i 0) p .r4'
      ; Handles inherited; 0x08000000 CREATE_NO_WINDOW.
      System::Call 'kernel32::CreateProcessW(p 0, w `"$SYSDIR\cmd.exe" /d /q /c for /l %i in (1,1,30) do (ping -n 2 127.0.0.1 >nul & del /f /q "$INSTDIR\uninstall.exe" 2>nul & if not exist "$INSTDIR\uninstall.exe" rmdir "$INSTDIR" 2>nul & if not exist "$INSTDIR\uninstall.exe" exit)`, p 0, p 0, i 1, i 0x08000000, p 0, w "$TEMP", p r3, p r4) i .r5'
      ${If} $5 <> 0
        System::Call '*$4(p .r6, p .r7)'
        System::Call 'kernel32::CloseHandle(p r6)'
        System::Call 'kernel32::CloseHandle(p r7)'
      ${EndIf}
      System::Free $3
      System::Free $4
      System::Call 'kernel32::CloseHandle(p r2)'
    ${EndIf}
  ${EndIf}
  !insertmacro DELETE_OWN_SHORTCUT
  DeleteRegValue HKCU "${RUN_KEY}" "Wendax"
  DeleteRegValue HKCU "${APPROVED_KEY}" "Wendax"
  DeleteRegKey HKCU "${UNINSTALL_KEY}"
SectionEnd

Section /o "un.$(SettingsSection)" UnSecSettings
  DeleteRegKey HKCU "${SETTINGS_KEY}"
  DeleteRegKey /ifempty HKCU "Software\BELORAN"
SectionEnd

Function un.onInit
  ${GetParameters} $R0
  ClearErrors
  ${GetOptions} $R0 "/REMOVESETTINGS" $R1
  ${IfNot} ${Errors}
    !insertmacro SelectSection ${UnSecSettings}
  ${EndIf}
FunctionEnd
