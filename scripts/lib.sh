# Sourced by the scripts that build, test and measure Wendax: the pieces they
# share.

lib_scripts=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

# The count line every testing script ends with, and that test.sh adds up.
summary_line() { echo "$1 passed, $2 failed"; }

# Reads the last count line of the text on stdin into $summary_passed and
# $summary_failed. Fails, leaving both at 0, when there is none.
read_summary() {
  local line
  line=$(grep -E '^[0-9]+ passed, [0-9]+ failed$' | tail -1)
  summary_passed=0 summary_failed=0
  [ -n "$line" ] || return 1
  summary_passed=${line%% *}
  line=${line#* passed, }
  summary_failed=${line%% *}
}

# Reads the counts of a ctest log's closing line ("97% tests passed, 1 tests
# failed out of 40") into $summary_passed and $summary_failed. Fails, leaving
# both at 0, when the log has none.
read_ctest_summary() {
  local line total
  line=$(grep -E '^[0-9]+% tests passed, [0-9]+ tests? failed out of [0-9]+' "$1" | tail -1)
  summary_passed=0 summary_failed=0
  [ -n "$line" ] || return 1
  total=${line##* out of }
  total=${total%% *}
  line=${line#*passed, }
  summary_failed=${line%% *}
  summary_passed=$((total - summary_failed))
}

# Wine trees whose server and display end with the script, however it ends.
wine_trees=()
stop_wine_trees() {
  local t
  for t in "${wine_trees[@]}"; do
    [ ! -d "$t/wine" ] || "$lib_scripts/winerun" "$t" --stop >/dev/null 2>&1
  done
  return 0
}
stop_wine_on_exit() {
  wine_trees+=("$@")
  trap stop_wine_trees EXIT
  trap 'exit 130' INT TERM
}

# Makes DIR a tree that winerun gives a Wine prefix of the bitness of TRIPLE
# (i686-w64-mingw32 or x86_64-w64-mingw32) from its start: winerun takes the
# bitness from the compiler a tree's cache names.
wine_tree() {
  mkdir -p "$1" && echo "CMAKE_CXX_COMPILER:FILEPATH=/usr/bin/$2-g++" >"$1/CMakeCache.txt"
}

# The compiler triple of a Windows build tree. (Its cache names the compiler
# only in its tools' paths: the toolchain files set the compiler itself.)
tree_triple() {
  if grep -q 'i686-w64-mingw32' "$1/CMakeCache.txt"; then echo i686-w64-mingw32; else echo x86_64-w64-mingw32; fi
}

# The programs of a tree run on the user's display when there is one, else on
# the tree's own Xvfb. Call before `winerun TREE --start`; the display is
# exported by wine_display_ready once the tree has started.
wine_display_choose() {
  if [ -n "${DISPLAY:-}" ]; then export WINERUN_DISPLAY=$DISPLAY; else unset WINERUN_DISPLAY; fi
}
wine_display_ready() {
  [ -n "${WINERUN_DISPLAY:-}" ] || export DISPLAY=:$(cat "$1/wine/display")
}

# The command-line settings of this tree's configure preset NAME, for a source
# tree SRC that may not have it (an earlier version measured beside this one):
# the same build, without the preset. One per line: generator, toolchain file
# (in SRC) and cache variables, as cmake takes them.
preset_flags() {
  python3 - "$1" "$2" "$lib_scripts/../CMakePresets.json" <<'PY'
import json, sys
name, src = sys.argv[1:3]
presets = {p["name"]: p for p in json.load(open(sys.argv[3]))["configurePresets"]}
def chain(n):
    parents = presets[n].get("inherits", [])
    for parent in [parents] if isinstance(parents, str) else parents:
        yield from chain(parent)
    yield presets[n]
flags = {}
for p in chain(name):
    if "generator" in p: flags["-G"] = p["generator"]
    if "toolchainFile" in p: flags["-DCMAKE_TOOLCHAIN_FILE="] = p["toolchainFile"].replace("${sourceDir}", src)
    for key, value in p.get("cacheVariables", {}).items(): flags[f"-D{key}="] = value
print("\n".join(k + v for k, v in flags.items()))
PY
}
