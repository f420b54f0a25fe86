#!/usr/bin/env bash
# Downloads Debian's source packages of the image libraries that the Linux
# build links (libjpeg-turbo and tiff, the versions installed here, with
# their Debian patches) and unpacks them, patched, for the Windows build:
#   FOLDER/src/libjpeg-turbo-VERSION, FOLDER/src/tiff-VERSION
#   FOLDER/src/sources.cmake   (the two folders, for CMake)
# FOLDER is build/third_party unless given. apt works in FOLDER/apt alone: its
# own lists, cache and a deb-src source list made from the machine's own apt
# sources, so the system's apt state is left as it is; apt checks every
# download against the archive's signed index. A package already unpacked
# is not fetched again, and when both are there nothing is run at all.
set -euo pipefail

folder=$(realpath -m "${1:-build/third_party}")
packages=(libjpeg-turbo:libjpeg62-turbo-dev tiff:libtiff-dev)

# The Debian version of the source package behind an installed binary package.
installed_source_version() {
  local status version
  status=$(dpkg-query -W -f='${Status}' "$1" 2>/dev/null || true)
  if [[ $status != "install ok installed" ]]; then
    echo "fetch-windows-sources: $1 is not installed (tools/install-deps.sh installs it)" >&2
    return 1
  fi
  dpkg-query -W -f='${source:Version}' "$1"
}

# A deb-src entry for every deb entry of the machine's apt sources: one-line
# entries go to $1.list, deb822 stanzas (all their fields kept, the key and
# the options among them) to $1.sources.
write_source_entries() {
  local out=$1 list parts
  eval "$(apt-config shell list Dir::Etc::SourceList/f parts Dir::Etc::SourceParts/d)"
  : >"$out.list"
  : >"$out.sources"
  local one_line=()
  [[ -f $list ]] && one_line+=("$list")
  for f in "$parts"*.list; do [[ -f $f ]] && one_line+=("$f"); done
  if ((${#one_line[@]})); then
    sed -nE 's/^[[:space:]]*deb([[:space:]])/deb-src\1/p' "${one_line[@]}" |
      sort -u >>"$out.list"
  fi
  for f in "$parts"*.sources; do
    [[ -f $f ]] || continue
    awk '
      function flush() {
        if (types ~ /(^|[[:space:]])deb([[:space:]]|$)/ && enabled !~ /^[[:space:]]*no/) {
          printf "Types: deb-src\n%s\n", fields
        }
        types = ""; enabled = ""; fields = ""; field = ""
      }
      /^#/ { next }
      /^[[:space:]]*$/ { flush(); next }
      /^[[:space:]]/ { if (field != "types" && field != "enabled") fields = fields $0 "\n"; next }
      {
        field = tolower(substr($0, 1, index($0, ":") - 1))
        value = substr($0, index($0, ":") + 1)
        if (field == "types") types = value
        else if (field == "enabled") enabled = tolower(value)
        else fields = fields $0 "\n"
      }
      END { flush() }
    ' "$f" >>"$out.sources"
  done
  if [[ ! -s $out.list && ! -s $out.sources ]]; then
    echo "fetch-windows-sources: no apt sources found in $list or $parts" >&2
    return 1
  fi
}

# Downloads one source package into the current folder: the version installed
# here or, when the archive no longer serves that one, its newest other Debian
# revision of the same upstream version. Prints the Debian version it got.
fetch_source() {
  local source=$1 version=$2 candidate
  if "${apt[@]}" source --download-only "$source=$version" >&2; then
    echo "$version"
    return
  fi
  for candidate in $("${apt_cache[@]}" showsrc "$source" | sed -n 's/^Version: //p' |
    sort -u | sort -r -V); do
    [[ $candidate != "$version" && ${candidate%-*} == "${version%-*}" ]] || continue
    echo "fetch-windows-sources: $source $version cannot be had; taking $candidate" >&2
    if "${apt[@]}" source --download-only "$source=$candidate" >&2; then
      echo "$candidate"
      return
    fi
  done
  echo "fetch-windows-sources: no source package of $source ${version%-*} can be had" >&2
  return 1
}

wanted=()
for entry in "${packages[@]}"; do
  source=${entry%%:*}
  version=$(installed_source_version "${entry#*:}")
  found=$(cat "$folder/src/$source.requested" 2>/dev/null || true)
  if [[ $found != "$version "* || ! -f $folder/src/$source-${found#* }/.unpacked ]]; then
    wanted+=("$source=$version")
  fi
done

if ((${#wanted[@]})); then
  apt_dir=$folder/apt
  mkdir -p "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial" "$apt_dir/parts" \
    "$folder/downloads" "$folder/src"
  rm -f "$apt_dir/parts/"*
  write_source_entries "$apt_dir/parts/shifrodel-src"
  options=(-o Dir::State::Lists="$apt_dir/lists"
    -o Dir::Etc::SourceList=/dev/null
    -o Dir::Etc::SourceParts="$apt_dir/parts"
    -o Dir::Cache="$apt_dir/cache"
    -o Dir::Cache::archives="$apt_dir/cache/archives"
    -o APT::Sandbox::User="$(id -un)")
  apt=(apt-get -q "${options[@]}")
  apt_cache=(apt-cache "${options[@]}")
  echo "fetch-windows-sources: fetching ${wanted[*]} into $folder"
  "${apt[@]}" update
  for want in "${wanted[@]}"; do
    source=${want%%=*}
    version=${want#*=}
    got=$(cd "$folder/downloads" && fetch_source "$source" "$version")
    target=$folder/src/$source-${got#*:}
    rm -rf "$folder/src/$source-"*
    # apt checked the files against the signed index; dpkg-source applies the
    # Debian patches.
    dpkg-source --no-check -x "$folder/downloads/${source}_${got#*:}.dsc" "$target" >/dev/null
    touch "$target/.unpacked"
    echo "$version ${got#*:}" >"$folder/src/$source.requested"
  done
fi

# The folders of the installed versions' sources, as fetched.
for source in libjpeg-turbo tiff; do
  found=$(cat "$folder/src/$source.requested")
  declare "dir_${source//-/_}=$folder/src/$source-${found#* }"
done
cat >"$folder/src/sources.cmake.new" <<EOF
set(SHIFRODEL_LIBJPEG_TURBO_SOURCE "$dir_libjpeg_turbo")
set(SHIFRODEL_TIFF_SOURCE "$dir_tiff")
EOF
if cmp -s "$folder/src/sources.cmake.new" "$folder/src/sources.cmake"; then
  rm "$folder/src/sources.cmake.new"
else
  mv "$folder/src/sources.cmake.new" "$folder/src/sources.cmake"
fi
