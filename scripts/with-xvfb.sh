#!/usr/bin/env bash
# Runs a command against a private virtual X server and passes its exit code through:
#   scripts/with-xvfb.sh command [arguments...]
# The command starts only once the server's socket exists and the server is known to be ours,
# so a program never races a server that is still starting.
set -u

if [ $# -eq 0 ]; then
	echo "usage: $0 command [arguments...]" >&2
	exit 2
fi

WAIT_TENTHS=${XVFB_WAIT_TENTHS:-150}
server=0
child=0
serverLog=$(mktemp)

stopAll() {
	if [ "$child" -ne 0 ]; then
		kill "$child" 2>/dev/null
		wait "$child" 2>/dev/null
		child=0
	fi
	if [ "$server" -ne 0 ]; then
		kill "$server" 2>/dev/null
		wait "$server" 2>/dev/null
		server=0
	fi
	rm -f "$serverLog"
}
trap stopAll EXIT
trap 'exit 129' HUP
trap 'exit 130' INT
trap 'exit 143' TERM

# True when display n is served by our server: its socket exists and its lock names our process.
ours() {
	[ -S "/tmp/.X11-unix/X$1" ] && [ "$(tr -d ' \n' <"/tmp/.X$1-lock" 2>/dev/null)" = "$server" ]
}

display=""
for n in $(seq 99 299); do
	if [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ]; then
		continue
	fi
	# -noreset: the server would otherwise reset when its last client leaves, and turn away
	# the next test's connection while it does.
	Xvfb ":$n" -screen 0 1024x768x24 -nolisten tcp -noreset >"$serverLog" 2>&1 &
	server=$!
	for ((i = 0; i < WAIT_TENTHS; ++i)); do
		if ours "$n"; then
			display=":$n"
			break
		fi
		# Another server took the number first: ours ends; try the next number.
		kill -0 "$server" 2>/dev/null || break
		sleep 0.1
	done
	if [ -n "$display" ]; then
		break
	fi
	if kill -0 "$server" 2>/dev/null; then
		echo "$0: Xvfb on :$n did not become ready within $((WAIT_TENTHS / 10)) s" >&2
		cat "$serverLog" >&2
		exit 1
	fi
	wait "$server" 2>/dev/null
	server=0
done

if [ -z "$display" ]; then
	echo "$0: no free display number for Xvfb" >&2
	cat "$serverLog" >&2
	exit 1
fi

# In the background, so that a signal to this script reaches the traps at once.
DISPLAY="$display" "$@" &
child=$!
wait "$child"
status=$?
child=0
exit "$status"
