#!/usr/bin/env bash
# Measures the running program as a player runs it, on an X server of its own (Xvfb, Mesa's
# software OpenGL) with sound going to SDL's disk driver: a new game is started and played to the
# right, with jumps, for SECONDS (60 by default) on a screen of WIDTHxHEIGHT (1920x1080), after
# a warm-up. Reports the rates of its own title line, the frames it presented, the main thread's
# CPU time per presented frame, the audio blocks queued and dropped, and its memory.
#   tools/measure-play.sh [SECONDS] [WIDTHxHEIGHT]
# BUILD_DIR names another build folder to measure (built by its owner), build/release by default.
# SOUND=pulse plays to a sound server of the script's own (PulseAudio with a null sink, whose
# monitor is recorded) instead of SDL's disk driver, so that the device keeps real time whatever
# the machine's load and a dropped block is the program's own.
# RUN_AHEAD=1 or 2 sets the pause menu's input lag reduction to that many frames before the
# measurement (rewind is on, as it is by default).
# The upload of a frame and the drawing of one are measured on their own by
# build/release/tests/render/presentation_benchmark.
# The machine's load is printed too: the figures mean little on a busy machine.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-60}
screen=${2:-1920x1080}
build=${BUILD_DIR:-build/release}
if [ -z "${BUILD_DIR:-}" ]; then
  cmake --preset release >/dev/null
  cmake --build --preset release --target farrowdell background_picture play_counters >/dev/null
fi

work=$(mktemp -d)
xvfb_pid=""
game_pid=""
server_pid=""
recorder_pid=""
cleanup() {
  [ -n "$game_pid" ] && kill -KILL "$game_pid" 2>/dev/null || true
  [ -n "$recorder_pid" ] && kill "$recorder_pid" 2>/dev/null || true
  [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 "${screen}x24" -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
exec 3>&-
for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=":$(head -n1 "$work/display")"

sound=(SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/sound.raw")
if [ "${SOUND:-disk}" = pulse ]; then
  mkdir -p "$work/pulse"
  pulse=(HOME="$work/pulse" XDG_RUNTIME_DIR="$work/pulse" PULSE_RUNTIME_PATH="$work/pulse"
         XDG_CONFIG_HOME="$work/pulse" PULSE_SERVER="unix:$work/pulse/native")
  env "${pulse[@]}" pulseaudio --daemonize=no --exit-idle-time=-1 --system=false -n --use-pid-file=false \
    --disable-shm=true --load="module-native-protocol-unix auth-anonymous=1 socket=$work/pulse/native" \
    --load="module-null-sink sink_name=measured" >"$work/pulse/server.log" 2>&1 &
  server_pid=$!
  for _ in $(seq 100); do env "${pulse[@]}" pactl info >/dev/null 2>&1 && break; sleep 0.1; done
  env "${pulse[@]}" parec --device=measured.monitor --format=s16le --rate=44100 --channels=2 --raw \
    >"$work/sound.raw" 2>/dev/null &
  recorder_pid=$!
  sound=("${pulse[@]}" SDL_AUDIODRIVER=pulseaudio)
fi

echo "machine: $(nproc) cores, load average before: $(cut -d' ' -f1-3 /proc/loadavg)"
env LD_PRELOAD="$PWD/$build/tools/play-measure/libplay_counters.so" PLAY_COUNTERS="$work/counters" \
  XDG_DATA_HOME="$work/data" "${sound[@]}" \
  "$build/farrowdell/farrowdell" >"$work/output" 2>&1 &
game_pid=$!

hold() { xdotool keydown "$1"; sleep "$2"; xdotool keyup "$1"; }
sleep 6
hold Return 0.5
sleep 5
# "Rewind and Lag", sixth in the pause menu; its list's items are off, 1 frame, 2 frames.
if [ -n "${RUN_AHEAD:-}" ]; then
  hold Escape 0.3
  for _ in $(seq 5); do hold Down 0.15; done
  hold Return 0.2
  hold Down 0.15
  hold Return 0.2
  for _ in $(seq "$RUN_AHEAD"); do hold Down 0.15; done
  hold Return 0.2
  hold Escape 0.3
  sleep 2
fi

# Main thread CPU time in clock ticks: fields 14 and 15 of its stat line.
main_ticks() { awk '{print $14 + $15}' "/proc/$game_pid/task/$game_pid/stat"; }
process_ticks() { awk '{print $14 + $15}' "/proc/$game_pid/stat"; }
# The 68000 thread's CPU time, found by its name.
m68k_ticks() {
  for task in /proc/"$game_pid"/task/*; do
    if [ "$(cat "$task/comm")" = "Emulator_68K" ]; then awk '{print $14 + $15}' "$task/stat"; return; fi
  done
  echo 0
}
status_kb() { awk -v key="$1:" '$1 == key {print $2}' "/proc/$game_pid/status"; }
counter() { sed -n "s/.*$1=\([0-9]*\).*/\1/p" "$work/counters"; }

start_time=$(date +%s.%N)
start_main=$(main_ticks)
start_process=$(process_ticks)
start_m68k=$(m68k_ticks)
start_frames=$(counter frames)
start_flushes=$(counter flushes)
start_queued=$(counter queued)
start_sound=$(stat -c %s "$work/sound.raw")
start_hwm=$(status_kb VmHWM)
min_rss=$(status_kb VmRSS)
max_rss=$min_rss
: >"$work/titles"
xdotool keydown Right
for second in $(seq "$seconds"); do
  sleep 1
  xdotool search --name '^Window FPS' getwindowname >>"$work/titles" 2>/dev/null || true
  rss=$(status_kb VmRSS)
  [ "$rss" -lt "$min_rss" ] && min_rss=$rss
  [ "$rss" -gt "$max_rss" ] && max_rss=$rss
  [ $((second % 2)) -eq 0 ] && hold a 0.3
done
xdotool keyup Right
end_time=$(date +%s.%N)
end_main=$(main_ticks)
end_process=$(process_ticks)
end_m68k=$(m68k_ticks)
end_frames=$(counter frames)
end_flushes=$(counter flushes)
end_queued=$(counter queued)
end_sound=$(stat -c %s "$work/sound.raw")
end_hwm=$(status_kb VmHWM)
echo "machine: load average after: $(cut -d' ' -f1-3 /proc/loadavg)"

kill -TERM "$game_pid"
status=0
wait "$game_pid" || status=$?
game_pid=""

ticks=$(getconf CLK_TCK)
frames=$((end_frames - start_frames))
calc() { awk "BEGIN { printf \"$1\", $2 }"; }
elapsed=$(calc '%.3f' "$end_time - $start_time")
awk -F' :: ' '
  { for (i = 1; i <= 4; ++i) { split($i, part, ": "); v = part[2] + 0; name[i] = part[1];
      sum[i] += v; if (n == 0 || v < low[i]) low[i] = v; if (n == 0 || v > high[i]) high[i] = v } ++n }
  END { for (i = 1; i <= 4; ++i) printf "title %-10s mean %6.2f  min %6.2f  max %6.2f  (%d samples)\n", name[i], sum[i] / n, low[i], high[i], n }' \
  "$work/titles"
echo "presented frames: $frames in $elapsed s = $(calc '%.2f' "$frames / $elapsed") per second"
# Mesa's software renderer draws on threads of its own: the whole process's CPU time is given too.
echo "main thread CPU: $(calc '%.2f' "($end_main - $start_main) * 1000 / $ticks / $frames") ms per presented frame" \
  "($(calc '%.0f' "($end_main - $start_main) * 100 / $ticks / $elapsed")% of a core)"
echo "whole process CPU: $(calc '%.2f' "($end_process - $start_process) * 1000 / $ticks / $frames") ms per presented frame" \
  "($(calc '%.0f' "($end_process - $start_process) * 100 / $ticks / $elapsed")% of a core)"
m68k_ms=$(calc '%.2f' "($end_m68k - $start_m68k) * 1000 / $ticks / $frames")
m68k_share=$(calc '%.0f' "($end_m68k - $start_m68k) * 100 / $ticks / $elapsed")
echo "68000 thread CPU: $m68k_ms ms per presented frame ($m68k_share% of a core; run-ahead ${RUN_AHEAD:-0})"
flushes=$((end_flushes - start_flushes))
queued=$((end_queued - start_queued))
echo "audio blocks: $flushes full, $queued queued, $((flushes - queued)) dropped"
# The disk driver plays in real time as its thread is scheduled: on a busy machine it falls behind
# the clock the program queues by, and the queue's limit then drops blocks. The sound server's
# null sink keeps real time; its monitor's recording is what it played.
echo "audio device: played $(calc '%.2f' "($end_sound - $start_sound) / 176400") s of sound in $elapsed s"
echo "memory: peak RSS $start_hwm kB at the start of the measurement, $end_hwm kB at its end; RSS between $min_rss and $max_rss kB"
echo "exit status after SIGTERM: $status"
