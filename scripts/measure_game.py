#!/usr/bin/env python3
"""Measures the whole game as a running process, from outside.

For each display (SDL's dummy video driver, and a virtual X server when Xvfb
is installed) the game is started several times in a 1280x960 window from a
fresh copy of its folder, and each run gives:

  window   ms from the start of the process to its first present (the
           window shown), seen by the present probe loaded with LD_PRELOAD
  frame    ms to the second present: the game's first frame
  window cpu, frame cpu  processor ms the process had used by then
           (unlike the wall times, hardly changed by other load on the
           machine)
  cpu      the process's share of one core (user + system time of all its
           threads, from /proc) over a stretch of running: on the title
           (from 2.5 s), on the menu (from 10 s, the title having given way
           by itself) and, under the virtual X server, in the first level,
           reached by a click
  xserver  the X server's share of a core over the same stretches
  rss      the process's peak resident memory (MB)
  stop     ms from SIGTERM to the end of the process (the signal ends the
           frame's wait; the game saves, closes and exits)
  stop cpu processor ms the process used for that (its last tick counted
           from /proc, the rest from the exit's own accounting: +-10 ms)
  flips    frames a second over the run, as the game counts them with
           VANTREL_VIDEO_INFO, or else as the probe counts the presents

Medians are printed with the smallest and largest value.

  scripts/measure_game.py [--game build/game] [--probe LIB] [--runs 5]
                          [--seconds 5] [--display dummy|xvfb|both]
                          [--present surface|texture|texture16]
"""
import argparse
import os
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import threading
import time

TICK = os.sysconf("SC_CLK_TCK")


def cpu_seconds(pid):
    """User + system seconds of a process and all its threads."""
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / TICK


def peak_rss_mb(pid):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("VmHWM:"):
                return int(line.split()[1]) / 1024.0
    return 0.0


class Game:
    """One run of the game in a scratch copy of its folder."""

    def __init__(self, game_dir, probe, env):
        self.work = tempfile.mkdtemp(prefix="vantrel-measure-")
        for name in os.listdir(game_dir):
            src = os.path.join(game_dir, name)
            if name in ("Games.bin", "Log.txt"):
                continue
            if os.path.isdir(src):
                os.symlink(src, os.path.join(self.work, name))
            else:
                shutil.copy(src, self.work)
        # The player's folder of this run alone (builds that know one).
        home = os.path.join(self.work, "home")
        os.mkdir(home)
        env = dict(env, VANTREL_VIDEO_INFO="1", VANTREL_HOME=home)
        if probe:
            env["LD_PRELOAD"] = probe
        self.presents = []
        self.cpu = []
        self.rate = None
        self.probe_count = None
        self.end = None
        self.start = time.monotonic()
        self.proc = subprocess.Popen(
            ["./vantrel", "--windowed"], cwd=self.work, env=env,
            stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
        self.reader = threading.Thread(target=self._read, daemon=True)
        self.reader.start()

    def _read(self):
        for line in self.proc.stderr:
            if line.startswith("probe: presents"):
                self.probe_count = int(line.split()[2])
                self.end = time.monotonic()
            elif line.startswith("probe: present"):
                self.presents.append((time.monotonic() - self.start) * 1000.0)
                self.cpu.append(float(line.split()[3]))
            elif line.startswith("video: ") and line.rstrip().endswith("a second"):
                self.rate = float(line.split()[-3])

    def wait_presents(self, count, timeout=20.0):
        end = time.monotonic() + timeout
        while len(self.presents) < count and time.monotonic() < end:
            time.sleep(0.002)
        return self.presents[:count] if len(self.presents) >= count else None

    def stop(self):
        """SIGTERM; answers the ms until the process has ended, the
        processor ms it used for that, and its peak memory."""
        rss = peak_rss_mb(self.proc.pid)
        cpu_before = cpu_seconds(self.proc.pid)
        t = time.monotonic()
        self.proc.send_signal(signal.SIGTERM)
        usage = None
        end = t + 20
        while time.monotonic() < end:
            pid, status, usage = os.wait4(self.proc.pid, os.WNOHANG)
            if pid:
                break
            time.sleep(0.0005)
        else:
            self.proc.kill()
            pid, status, usage = os.wait4(self.proc.pid, 0)
        stop_ms = (time.monotonic() - t) * 1000.0
        self.proc.returncode = os.waitstatus_to_exitcode(status)
        stop_cpu = (usage.ru_utime + usage.ru_stime - cpu_before) * 1000.0
        self.reader.join(timeout=2)
        shutil.rmtree(self.work, ignore_errors=True)
        return stop_ms, max(stop_cpu, 0.0), rss


def share(pids, seconds):
    """Each process's share of a core over the given time."""
    before = [cpu_seconds(p) for p in pids]
    t = time.monotonic()
    time.sleep(seconds)
    after = [cpu_seconds(p) for p in pids]
    wall = time.monotonic() - t
    return [(a - b) / wall * 100.0 for a, b in zip(after, before)]


def xdo(*args, display):
    return subprocess.run(["xdotool", *args], env=dict(os.environ, DISPLAY=display),
                          capture_output=True, text=True).stdout.strip()


def click(display, win, x, y, settle):
    """A click at a point of the game's 640x480 screen in a 1280x960 window."""
    xdo("mousemove", "--window", win, str(x * 2 + 1), str(y * 2 + 1), display=display)
    time.sleep(0.15)
    xdo("mousedown", "1", display=display)
    time.sleep(0.1)
    xdo("mouseup", "1", display=display)
    time.sleep(settle)


def run_once(game_dir, probe, env, seconds, xvfb_pid=None, display=None):
    g = Game(game_dir, probe, env)
    result = {}
    presents = g.wait_presents(2)
    if presents:
        result["window"], result["frame"] = presents
        result["window cpu"] = g.cpu[0]
        result["frame cpu"] = g.cpu[1]
    pids = [g.proc.pid] + ([xvfb_pid] if xvfb_pid else [])

    def measure(name, length):
        shares = share(pids, length)
        result["cpu " + name] = shares[0]
        if xvfb_pid:
            result["xserver " + name] = shares[1]

    # The title after its first moments; it gives way to the menu by itself
    # after 7.5 s.
    time.sleep(max(0.0, 2.5 - (time.monotonic() - g.start)))
    measure("title", min(seconds, 4.5))
    time.sleep(max(0.0, 10.0 - (time.monotonic() - g.start)))
    measure("menu", seconds)
    if xvfb_pid:
        win = xdo("search", "--onlyvisible", "--name", "^Vantrel$", display=display)
        win = win.splitlines()[-1] if win else ""
        if win:
            click(display, win, 560, 463, 4.0)   # start the selected level
            xdo("mousemove", "--window", win, "1200", "920", display=display)
            time.sleep(1.0)
            measure("level", seconds)
    result["stop"], result["stop cpu"], result["rss"] = g.stop()
    if g.rate is not None:
        result["flips"] = g.rate
    elif g.probe_count and g.end and presents:
        # A build that does not count its flips presents at every one.
        result["flips"] = g.probe_count / (g.end - g.start - presents[1] / 1000.0)
    return result


def report(title, runs):
    print(f"\n{title} ({len(runs)} runs; median [min - max])")
    keys = []
    for r in runs:
        for k in r:
            if k not in keys:
                keys.append(k)
    units = {"window": "ms", "frame": "ms", "window cpu": "ms", "frame cpu": "ms", "stop": "ms",
             "stop cpu": "ms",
             "rss": "MB", "flips": "a second"}
    for k in keys:
        values = [r[k] for r in runs if k in r]
        unit = units.get(k, "% of a core")
        print(f"  {k:14s} {statistics.median(values):8.1f} {unit:12s}"
              f" [{min(values):.1f} - {max(values):.1f}]")


def free_display():
    n = 91
    while os.path.exists(f"/tmp/.X{n}-lock") or os.path.exists(f"/tmp/.X11-unix/X{n}"):
        n += 1
    return f":{n}"


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    build = os.path.join(os.path.dirname(here), "build")
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--game", default=os.path.join(build, "game"))
    ap.add_argument("--probe", default=os.path.join(build, "benchmarks", "libpresent_probe.so"))
    ap.add_argument("--runs", type=int, default=5)
    ap.add_argument("--seconds", type=float, default=5.0)
    ap.add_argument("--display", choices=["dummy", "xvfb", "both"], default="both")
    ap.add_argument("--present", choices=["surface", "texture", "texture16"],
                    help="a way of presenting other than the game's own choice")
    args = ap.parse_args()
    args.game = os.path.abspath(args.game)
    if not os.path.exists(os.path.join(args.game, "vantrel")):
        sys.exit(f"no game in {args.game} (build it first)")
    probe = os.path.abspath(args.probe) if os.path.exists(args.probe) else None
    if not probe:
        print("(no present probe: start-up times are not measured)")
    base = dict(os.environ, SDL_AUDIODRIVER="dummy", VANTREL_WINDOW_SIZE="1280x960")
    base.pop("VANTREL_PRESENT", None)
    if args.present:
        base["VANTREL_PRESENT"] = args.present

    if args.display in ("dummy", "both"):
        env = dict(base, SDL_VIDEODRIVER="dummy")
        runs = [run_once(args.game, probe, env, args.seconds) for _ in range(args.runs)]
        report("SDL's dummy video driver, 1280x960 window", runs)

    if args.display in ("xvfb", "both"):
        if not shutil.which("Xvfb") or not shutil.which("xdotool"):
            print("\n(Xvfb or xdotool missing: no virtual X server figures)")
            return
        display = free_display()
        xvfb = subprocess.Popen(["Xvfb", display, "-screen", "0", "1920x1080x24", "-nolisten",
                                 "tcp"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        try:
            for _ in range(50):
                if os.path.exists(f"/tmp/.X11-unix/X{display[1:]}"):
                    break
                time.sleep(0.1)
            time.sleep(0.5)
            env = dict(base, SDL_VIDEODRIVER="x11", DISPLAY=display)
            runs = [run_once(args.game, probe, env, args.seconds, xvfb.pid, display)
                    for _ in range(args.runs)]
            report("Virtual X server (Xvfb 1920x1080x24), 1280x960 window", runs)
        finally:
            xvfb.terminate()
            xvfb.wait()


if __name__ == "__main__":
    main()
