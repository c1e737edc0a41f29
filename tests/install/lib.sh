# Shared by the install tests: a scratch dir and a way to run the game with the source tree's
# assets out of sight, so a run can only succeed with the assets it was installed with.
work=$(mktemp -d /tmp/sm-install.XXXXXX)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/cwd" "$work/empty"

fail() { echo "FAIL: $*" >&2; exit 1; }

# A private mount namespace hides the source tree from this run only, never from others working
# in it. The whole tree goes, not just its assets folder: an empty folder there would still
# count as an assets folder to the game.
if [ "$(id -u)" -eq 0 ]; then ns=(unshare --mount --propagation private)
else ns=(unshare --mount --propagation private --map-root-user); fi
if [ -d "${SM_SOURCE_ASSETS:-}" ] && "${ns[@]}" true 2>/dev/null; then
  can_hide=1
else
  can_hide=
  echo "note: no mount namespace here; the source assets stay visible to the game" >&2
fi

# play_hidden DIR CMD... runs CMD from DIR (outside the source tree) with the source tree hidden.
play_hidden() {
  local dir=$1; shift
  if [ -n "$can_hide" ]; then
    "${ns[@]}" bash -c 'mount --bind "$1" "$2" && cd "$3" && shift 3 && exec "$@"' _ \
      "$work/empty" "$(dirname "$SM_SOURCE_ASSETS")" "$dir" "$@"
  else
    (cd "$dir" && "$@")
  fi
}

# check_log DATA_DIR: the run left a log without missing-asset warnings.
check_log() {
  [ -f "$1/log.txt" ] || fail "no log.txt in $1"
  if grep -E "Assets: (no picture|no clip|cannot decode)" "$1/log.txt"; then
    fail "the installed game missed assets"
  fi
}
