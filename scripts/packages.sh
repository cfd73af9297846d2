# Sourced by the set-up scripts. install_missing PACKAGE… installs those of the Debian packages that
# are not installed yet; as_root COMMAND… runs a command as root (through sudo when not root).

as_root() {
  if [ "$(id -u)" -eq 0 ]; then
    env DEBIAN_FRONTEND=noninteractive "$@"
  else
    sudo env DEBIAN_FRONTEND=noninteractive "$@"
  fi
}

install_missing() {
  local missing=() p
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ "${#missing[@]}" -gt 0 ] || return 0
  if [ "$(id -u)" -ne 0 ] && ! command -v sudo >/dev/null; then
    echo "Missing packages: ${missing[*]}. Run this as root (no sudo here)." >&2
    return 1
  fi
  as_root apt-get update
  as_root apt-get install -y --no-install-recommends "${missing[@]}"
}
