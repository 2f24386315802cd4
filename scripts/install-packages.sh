#!/usr/bin/env bash
# Installs the Debian packages of scripts/debian-packages.txt that are not installed yet: with
# apt-get as root, through sudo otherwise. Installs nothing when all are present.
set -euo pipefail
list="$(dirname "$0")/debian-packages.txt"
missing=()
while read -r package condition; do
  package="${package%%#*}"
  [ -n "$package" ] || continue
  condition="${condition%%#*}"
  condition="${condition//[[:space:]]/}"
  if [[ "$condition" == unless-command=* ]] && command -v "${condition#unless-command=}" >/dev/null; then
    continue
  fi
  if [ "$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null)" != "install ok installed" ]; then
    missing+=("$package")
  fi
done <"$list"
[ ${#missing[@]} -eq 0 ] && exit 0
echo "Installing ${missing[*]}" >&2
if [ "$(id -u)" = 0 ]; then
  as_root=()
elif command -v sudo >/dev/null; then
  as_root=(sudo)
else
  echo "setup: these packages are missing and neither root nor sudo can install them: ${missing[*]}" >&2
  exit 1
fi
export DEBIAN_FRONTEND=noninteractive
"${as_root[@]}" apt-get update -qq
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
