# Sourced by the setup scripts: installs the Debian packages a build or test
# needs. Not a program of its own.

# zarnel_install_packages <package>...: installs those not yet installed
# (apt-get update first); as a user who cannot install, names them and fails.
zarnel_install_packages() {
  local p missing=()
  for p in "$@"; do dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p"); done
  [ ${#missing[@]} -eq 0 ] && return 0
  if [ "$(id -u)" -ne 0 ]; then
    echo "setup: installing the missing packages (${missing[*]}) needs root: run this as root, or have them installed first." >&2
    return 1
  fi
  apt-get update -qq
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
}
