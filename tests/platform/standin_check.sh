#!/usr/bin/env bash
# The stand-in check: a stand-in (a definition that keeps a link whole until its area is built)
# must never win silently over a real definition.
#
#   standin_check.sh NM READELF CONTROLLER --tree LIB... --apps LIB...
#
# Stand-ins live only in files named *_standins.cpp, each symbol in one such file. From the
# object files of the libraries (--tree: the libraries built from runtime/ and app/; --apps:
# every application library, fixtures included) and the symbols of the linked controller,
# this fails, naming both definitions, when
#   - a weak definition stands outside a stand-in file;
#   - one symbol is stood in by two stand-in files;
#   - an application library holds a stand-in and a real definition of the same symbol (the
#     linker takes whichever member it meets first);
#   - a strong stand-in has a real definition in the tree (a duplicate or a silent winner);
#   - the controller links a weak stand-in of a symbol that the tree defines for real.
# Its last line is the number of stand-ins still linked into the controller.
# Inline functions and template instances (COMDAT group members) are not definitions of
# anyone's own and are left aside.
set -euo pipefail

nm_tool=$1
readelf_tool=$2
controller=$3
shift 3

tree=()
apps=()
list=none
for a in "$@"; do
  case "$a" in
    --tree) list=tree ;;
    --apps) list=apps ;;
    *) if [ "$list" = tree ]; then tree+=("$a"); else apps+=("$a"); fi ;;
  esac
done

for f in "$controller" "${tree[@]}" "${apps[@]}"; do
  [ -f "$f" ] || { echo "standin_check: missing $f (build first)"; exit 1; }
done

# One line per defined global symbol of every object: kind lib member symbol bind comdat.
objects() {
  local kind=$1 lib=$2
  "$readelf_tool" -SsW "$lib" | awk -v kind="$kind" -v lib="$(basename "$lib")" '
    /^File: / {
      member = $2; sub(/^.*\(/, "", member); sub(/\)$/, "", member)
      delete group; next
    }
    /^ *\[ *[0-9]+\]/ {
      line = $0; sub(/^ *\[ */, "", line); sub(/\]/, "", line)
      n = split(line, f, " ")
      # idx name type address offset size es [flags] link info align
      if (n == 11 && f[8] ~ /G/) group[f[1]] = 1
      next
    }
    /^ *[0-9]+: [0-9a-f]+ / {
      if (NF < 8) next
      bind = $5; ndx = $7; name = $8
      if (ndx == "UND" || ndx == "ABS") next
      if (bind != "GLOBAL" && bind != "WEAK" && bind != "UNIQUE") next
      comdat = (bind == "UNIQUE" || (ndx in group)) ? 1 : 0
      print kind, lib, member, name, bind, comdat
    }'
}

{
  for l in "${tree[@]}"; do objects tree "$l"; done
  for l in "${apps[@]}"; do objects app "$l"; done
  "$nm_tool" --defined-only "$controller" | awk '{ print "exe", "-", "-", $3, $2, 0 }'
} | awk -v exe="$(basename "$controller")" '
  function standin(m) { return m ~ /_standins\.[A-Za-z+]+\.o(bj)?$/ }
  function where(lib, m) { return lib "(" m ")" }
  function fail(text) { if (!(text in said)) { said[text] = 1; print "FAIL: " text; ++failures } }
  $1 == "exe" { exe_type[$4] = $5; next }
  $6 == 1 { next }
  {
    kind = $1; lib = $2; m = $3; sym = $4; bind = $5
    if (standin(m)) {
      if ((sym in si_member) && si_member[sym] != m)
        fail(sym " is stood in twice: " si_where[sym] " and " where(lib, m))
      si_member[sym] = m; si_where[sym] = where(lib, m); si_bind[sym] = bind
      in_lib_si[lib, sym] = where(lib, m)
    } else {
      if (bind == "WEAK")
        fail("weak definition of " sym " in " where(lib, m) " outside a *_standins file")
      if (kind == "tree" && !(sym in real)) real[sym] = where(lib, m)
      if (kind == "app") in_lib_real[lib, sym] = where(lib, m)
    }
  }
  END {
    for (k in in_lib_si) {
      if (k in in_lib_real) {
        split(k, p, SUBSEP)
        fail(p[1] ": " p[2] " has a stand-in in " in_lib_si[k] " and a real definition in " in_lib_real[k])
      }
    }
    for (sym in si_bind) {
      if (!(sym in real)) continue
      if (si_bind[sym] != "WEAK")
        fail(sym ": strong stand-in in " si_where[sym] " while " real[sym] " defines it")
      else if ((sym in exe_type) && exe_type[sym] ~ /^[WV]$/)
        fail(exe ": " sym " resolves to the stand-in in " si_where[sym] " while " real[sym] " defines it")
    }
    linked = 0
    for (sym in si_bind) {
      if (!(sym in exe_type)) continue
      t = exe_type[sym]
      if (si_bind[sym] == "WEAK" ? t ~ /^[WV]$/ : t ~ /^[A-Z]$/) {
        file = si_member[sym]; sub(/\.o(bj)?$/, "", file)
        ++per_file[file]; ++linked
      }
    }
    for (f in per_file) printf "  %s: %d linked\n", f, per_file[f] | "sort"
    close("sort")
    if (failures > 0) printf "%d stand-in fault(s)\n", failures
    printf "stand-ins linked into %s: %d\n", exe, linked
    exit failures > 0 ? 1 : 0
  }' | c++filt
