# SPDX-License-Identifier: MIT
# shellcheck shell=bash
# Subordinate user and group ids for the builds and tests that run in user
# namespaces (sbuild --chroot-mode=unshare, autopkgtest's unshare testbed):
# both map a range of ids from /etc/subuid and /etc/subgid, root's as well,
# and fail when the user running them has none. Sourced, not run.

# Gives user $1 a range of 65536 subordinate user and group ids unless it has
# one already, each range after every range given so far. Run by another user
# than root, only checks that $1 has both ranges.
ensure_subids() {
  local user=$1 file start
  if [ "$(id -u)" -ne 0 ]; then
    for file in /etc/subuid /etc/subgid; do
      grep -q "^$user:" "$file" 2>/dev/null ||
        fail "$user has no range in $file, which root can add: usermod --add-subuids/--add-subgids"
    done
    return 0
  fi
  # Two scripts starting at once must not hand out the same range.
  exec 8>/run/lock/chokecalc-subids.lock
  flock 8
  for file in /etc/subuid /etc/subgid; do
    [ -e "$file" ] || : >"$file"
    if ! grep -q "^$user:" "$file"; then
      start=$(awk -F: 'BEGIN { end = 100000 }
        NF == 3 && $2 + $3 > end { end = $2 + $3 }
        END { print end }' "$file")
      if [ "$file" = /etc/subuid ]; then
        usermod --add-subuids "$start-$((start + 65535))" "$user"
      else
        usermod --add-subgids "$start-$((start + 65535))" "$user"
      fi
      echo "gave $user the subordinate ids $start-$((start + 65535)) in $file"
    fi
  done
  exec 8>&-
}
