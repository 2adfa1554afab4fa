# Sourced by winerun and run.sh: what every Wendax Wine prefix gets once it is
# booted. Expects WINEPREFIX and a quiet() that runs a command into a log.

# Every program of the prefix inside one virtual desktop (on a bare X server
# another process's maximized window does not stay maximized), no crash dialog.
wendax_prefix_settings() {
  quiet wine regedit /S "$(winepath -w "$(dirname "${BASH_SOURCE[0]}")/wine-prefix.reg" 2>/dev/null)"
}

# Debian's Wine does not look in fonts-wine's folder: without its Tahoma and
# Marlett, texts come out wider than on Windows and caption buttons as letters.
wendax_link_fonts() {
  local f fonts=$WINEPREFIX/drive_c/windows/Fonts
  [ -d "$fonts" ] || return 0
  for f in /usr/share/wine/fonts/*; do
    [ -e "$fonts/${f##*/}" ] || ln -s "$f" "$fonts/${f##*/}"
  done
}
