#!/usr/bin/env bash
# The real program refuses a malformed command line or script with status 2 and a short reason,
# before it touches any save; a script that is a folder or never ends a line stops the same way
# instead of passing as empty or reading for ever.
#   refused_command_lines.sh GAME SOURCE_DIR
set -u
game="$1"
src="$2"
home="$(mktemp -d)"
trap 'rm -rf "$home"' EXIT
export XDG_DATA_HOME="$home/data" HOME="$home"

failures=0
# check STDIN REASON ARG...: the run ends with status 2 within 20 s, prints REASON, and prints
# less than 300 characters in all.
check() {
  local input="$1" reason="$2"
  shift 2
  local printed status
  printed="$(printf '%b' "$input" | timeout 20 "$game" "$@" 2>&1)"
  status=$?
  local show="$*"
  if [ "$status" -ne 2 ]; then
    echo "FAIL [$show]: status $status, not 2; printed: ${printed:0:300}"
    failures=$((failures + 1))
  elif [[ "$printed" != *"$reason"* ]]; then
    echo "FAIL [$show]: '$reason' not printed; printed: ${printed:0:300}"
    failures=$((failures + 1))
  elif [ "${#printed}" -ge 300 ]; then
    echo "FAIL [$show]: ${#printed} characters printed: ${printed:0:300}..."
    failures=$((failures + 1))
  fi
}

check '' '--save: the path is empty' --headless --frames 1 --save ''
check '' '--script: the path is empty' --headless --fresh --script ''
check '' '--seed: must be 0 or more' --headless --fresh --frames 1 --seed -1
check '' "--seed: '18446744073709551616' is not a whole number" --headless --fresh --frames 1 --seed 18446744073709551616
check '' "--seed: '99999999999999999999999999' is not a whole number" --headless --fresh --frames 1 --seed 99999999999999999999999999
check '' '--frames: must be 0 or more' --headless --fresh --frames -1
check '' "cannot open script '$src/tests': it is a folder" --headless --fresh --script "$src/tests"
check '' 'line 1: longer than 4096 characters' --headless --fresh --script /dev/zero
check '' '--report: the path is empty' --headless --fresh --frames 1 --report ''
check '' "cannot write the report in '$src/README.md': it is not a folder" --headless --fresh --frames 1 --report "$src/README.md"
check '' "cannot create the report folder '$src/README.md/report'" --headless --fresh --frames 1 --report "$src/README.md/report"
check '' '--autoplay-levels needs --autoplay' --headless --fresh --autoplay-levels 3
check '' '--autoplay plays by itself' --headless --fresh --autoplay --script -
check '' '--window and --headless cannot be used together' --headless --fresh --window --frames 1
check '' "--autoplay-levels: must be 0 or more" --headless --fresh --autoplay --autoplay-levels -2
check 'kv set a i +-5\nkv get a\n' "line 1: '+-5' is not a 32-bit integer" --headless --fresh --script -

# None of the refused runs wrote a save where the default one lives.
if [ -n "$(find "$home" -type f -print -quit)" ]; then
  echo "FAIL: a refused run wrote $(find "$home" -type f | head -3)"
  failures=$((failures + 1))
fi
[ "$failures" -eq 0 ] && echo "all refused"
exit $((failures > 0))
