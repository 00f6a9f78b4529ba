# Debian source packages for the Windows builds (sourced by build-windows.sh and
# build-windows-qt.sh): which versions apt's lists name, and fetching one into the cache. The
# archive does not always serve what its lists name (a security update's lists can come before
# its files, and a mirror can lag): a version that cannot be fetched is skipped for the next
# one down, and the caller says which it used.

# source_versions PACKAGE: the versions of a source package in apt's lists, newest first.
source_versions() {
  apt-cache showsrc --only-source "$1" 2>/dev/null | awk '/^Version:/ {print $2}' |
    sort -V -r -u
}

# source_dir CACHE PACKAGE VERSION: where that version's source files are kept.
source_dir() { echo "$1/src/$2-${3//[:+~]/_}"; }

# fetch_source CACHE PACKAGE VERSION: the .dsc and the files it names in source_dir (kept
# there, so that a rebuild needs no archive); false, leaving nothing behind, when the archive
# does not serve them. apt checks each file against the signed lists.
fetch_source() {
  local dir
  dir=$(source_dir "$1" "$2" "$3")
  [ -f "$dir/.fetched" ] && return 0
  rm -rf "$dir"
  mkdir -p "$dir"
  if (cd "$dir" && apt-get source -qq --download-only "$2=$3" >"$dir/.fetch.log" 2>&1); then
    touch "$dir/.fetched"
    return 0
  fi
  grep -h '^E:' "$dir/.fetch.log" | sed 's/^/   /' >&2 || true
  rm -rf "$dir"
  return 1
}

# unpack_source CACHE PACKAGE VERSION TREE: the fetched source unpacked into TREE (made anew).
unpack_source() {
  local dir
  dir=$(source_dir "$1" "$2" "$3")
  rm -rf "$4"
  dpkg-source -x --no-check --no-copy "$dir/${2}_${3#*:}.dsc" "$4" >/dev/null
}

# cached_library CACHE PACKAGE BUILD: sets library_prefix to the install folder
# (CACHE/PACKAGE-VERSION, marked by a .built file) of the newest version apt's lists name that
# is built there or can be fetched and built, by `BUILD TREE PREFIX VERSION` on the unpacked
# source; failing both, the newest one the cache holds built. Says which, and why when it is
# not the newest listed; false with the reason when there is none. The unpacked tree goes
# after the build (the fetched source stays); a failed build keeps it, with its log.
cached_library() {
  local cache=$1 pkg=$2 build=$3 version prefix tree="$1/src/$2-build" skipped=() start
  library_prefix=""
  for version in $(source_versions "$pkg"); do
    prefix="$cache/$pkg-${version//[:+~]/_}"
    if [ ! -f "$prefix/.built" ]; then
      if ! fetch_source "$cache" "$pkg" "$version"; then
        echo "   $pkg $version: the archive does not serve its source" >&2
        skipped+=("$version")
        continue
      fi
      echo "== Building $pkg $version for Windows into $prefix"
      start=$SECONDS
      rm -rf "$prefix"
      unpack_source "$cache" "$pkg" "$version" "$tree" || return 1
      if ! "$build" "$tree" "$prefix" "$version"; then
        echo "the build of $pkg $version failed: its tree and logs are in $tree" >&2
        return 1
      fi
      rm -rf "$tree"
      touch "$prefix/.built"
      echo "   $pkg: $((SECONDS - start)) s"
    fi
    [ ${#skipped[@]} -eq 0 ] ||
      echo "== $pkg: using $version, the newest that could be fetched (not ${skipped[*]})"
    library_prefix=$prefix
    return 0
  done
  local tried=${skipped[*]:-none listed}
  prefix=$(find "$cache" -mindepth 2 -maxdepth 2 -name .built -path "$cache/$pkg-[0-9]*" \
    -printf '%h\n' | sort -V | tail -n 1)
  if [ -n "$prefix" ]; then
    echo "== $pkg: no version in apt's lists can be fetched ($tried); using the one already" \
      "built: $prefix"
    library_prefix=$prefix
    return 0
  fi
  echo "no version of the source package $pkg can be fetched ($tried) and none is built in" \
    "$cache: try again when the archive serves it" >&2
  return 1
}
