#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# autopkgtest's unshare runner (autopkgtest-virt-unshare, given the same
# options) in a network namespace of its own, which slirp4netns connects to
# the outside through this machine's ordinary sockets: the testbed reaches
# Debian's archive (name server 10.0.2.3, slirp4netns's forwarder), but not
# this machine's loopback nor its abstract Unix sockets. The unshare runner on
# its own shares the network namespace, and with it those sockets: an X
# client in the testbed asking for display :40 reaches an X server on this
# machine that has :40 (X clients try the abstract socket @/tmp/.X11-unix/X40
# first), and the testbed's Xvfb cannot take a display number that one here
# holds, whatever its private /tmp says. autopkgtest.sh names this script as
# the runner; it speaks autopkgtest's runner protocol on standard input and
# output, which go to autopkgtest-virt-unshare untouched.
#   testbed-virt.sh [autopkgtest-virt-unshare options]
set -euo pipefail
command -v slirp4netns >/dev/null || {
  echo "testbed-virt.sh: slirp4netns is not installed" >&2
  exit 1
}

log=$(mktemp)
runner=""
slirp=""
stop() {
  [ -z "$runner" ] || kill "$runner" 2>/dev/null || true
  [ -z "$slirp" ] || kill "$slirp" 2>/dev/null || true
  rm -f "$log"
}
trap stop EXIT
trap 'exit 143' TERM INT

# The runner waits in the new namespace until it has a default route, which
# slirp4netns --configure sets up last. A background job's standard input
# would be /dev/null without the explicit redirection.
exec 3<&0
unshare --net --fork -- sh -c '
  n=0
  until ip route show default | grep -q .; do
    n=$((n + 1))
    [ "$n" -lt 600 ] || { echo "testbed-virt.sh: no network in 60 s" >&2; exit 1; }
    sleep 0.1
  done
  exec autopkgtest-virt-unshare "$@"' sh "$@" <&3 &
runner=$!
exec 3<&-
# slirp4netns joins the runner's network namespace: only once it has one.
n=0
while [ "$(readlink "/proc/$runner/ns/net" 2>/dev/null)" = "$(readlink /proc/self/ns/net)" ]; do
  n=$((n + 1))
  [ "$n" -lt 100 ] || { echo "testbed-virt.sh: unshare made no network namespace" >&2; exit 1; }
  sleep 0.05
done
slirp4netns --configure --mtu=65520 --disable-host-loopback "$runner" tap0 \
  </dev/null >"$log" 2>&1 &
slirp=$!
status=0
wait "$runner" || status=$?
runner=""
if [ "$status" -ne 0 ]; then
  echo "testbed-virt.sh: the runner ended with status $status; slirp4netns said:" >&2
  cat "$log" >&2
fi
exit "$status"
