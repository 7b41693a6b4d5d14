#!/bin/sh
# tests/windows/studio_interrupt.sh WINE TARQUEL.EXE DRAWING.svg
# Ctrl-C typed where the Windows build's studio runs under Wine, in a terminal (script's), once
# it has printed its address: the console's handler has the studio close as it should, with
# exit status 0. Skipped (77) where script is missing.
set -u
command -v script > /dev/null || { echo "script is missing: Ctrl-C is not tried"; exit 77; }
wine=$1 program=$2 drawing=$3
work=$(mktemp -d) || exit 1
trap 'rm -rf "$work"' EXIT
cp "$drawing" "$work/drawing.svg"
mkfifo "$work/keys"
(cd "$work" && script -qec "'$wine' '$program' studio drawing.svg" /dev/null < keys > out 2>&1; echo $? > status) &
exec 3> "$work/keys"
i=0
while [ $i -lt 1200 ] && ! grep -q 'Press Ctrl-C' "$work/out" 2> /dev/null && [ ! -f "$work/status" ]; do
  sleep 0.1; i=$((i + 1))
done
printf '\003' >&3
i=0
while [ $i -lt 300 ] && [ ! -f "$work/status" ]; do sleep 0.1; i=$((i + 1)); done
exec 3>&-
wait
if [ "$(cat "$work/status" 2> /dev/null)" != 0 ] || ! grep -q 'Tarquel Studio has closed' "$work/out"; then
  echo "the studio did not close on Ctrl-C (status $(cat "$work/status" 2> /dev/null)):"
  cat "$work/out"
  exit 1
fi
echo "the studio closed on Ctrl-C"
