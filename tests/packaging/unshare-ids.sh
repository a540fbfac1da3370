# SPDX-License-Identifier: MIT
# Subordinate user and group ids for the builds and tests that run in user
# namespaces (sbuild --chroot-mode=unshare, autopkgtest's unshare testbed):
# both map a range of ids from /etc/subuid and /etc/subgid, root's as well,
# and fail when the user running them has none. Sourced, not run.

# Gives user $1 a range of 65536 subordinate user and group ids unless it has
# one already, each range after every range given so far. Needs root.
ensure_subids() {
  local user=$1 file start
  [ "$(id -u)" -eq 0 ] || return 0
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
