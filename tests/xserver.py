#!/usr/bin/python3
"""The one place that starts an X server for the tests, CI and benchmarks:
Xvfb on a free display number picked at random, optionally with openbox.

As a module (the Python suites):

    with XServer(1280, 1024, wm=True) as x:
        subprocess.run([...], env=x.env())
        x.kill()          # the display lost at once (SIGKILL to Xvfb)

As a command (shell scripts): starts the server, runs the command with
DISPLAY set, stops the server and exits with the command's status.

    python3 tests/xserver.py [--size 1280x1024] [--wm] -- command [args...]

Every process started here is stopped by its own pid, also when the command
fails or the script is interrupted. Standard library only; needs Xvfb
(Debian: xvfb), and with --wm openbox and wmctrl."""

import argparse
import os
import random
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import time

START_TIMEOUT = 30.0  # seconds for Xvfb (and openbox) to come up on a busy machine


class XServerError(RuntimeError):
    pass


def stop_process(proc, grace=5.0):
    """Ends a process we started, by its pid, and reaps it."""
    if proc is None or proc.poll() is not None:
        return
    try:
        proc.terminate()
        proc.wait(grace)
    except subprocess.TimeoutExpired:
        proc.kill()
        proc.wait(grace)
    except ProcessLookupError:
        pass


def _lock_pid(n):
    """The pid in display n's lock file, 0 when it has none, None without one."""
    try:
        with open("/tmp/.X%d-lock" % n) as f:
            return int(f.read().strip() or 0)
    except FileNotFoundError:
        return None
    except (OSError, ValueError):
        return 0


def _taken(n):
    """Whether display n belongs to a server. A lock whose process is gone
    (an Xvfb killed outright leaves its lock and socket behind) does not
    count: the X server itself takes such a lock over."""
    lock = "/tmp/.X%d-lock" % n
    try:
        with open(lock) as f:
            pid = int(f.read().strip() or "0")
    except FileNotFoundError:
        return os.path.exists("/tmp/.X11-unix/X%d" % n) and _accepts(n)
    except (OSError, ValueError):
        return True
    if pid <= 0:
        return True
    try:
        os.kill(pid, 0)
    except ProcessLookupError:
        return _accepts(n)
    except PermissionError:
        pass
    return True


def _accepts(n):
    """Whether the server of display n accepts connections on its socket."""
    s = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
    try:
        s.settimeout(1.0)
        s.connect("/tmp/.X11-unix/X%d" % n)
        return True
    except OSError:
        return False
    finally:
        s.close()


class XServer:
    """Xvfb of `width` x `height` x 24 on a free display in 200..899, with
    openbox when `wm` is set. `display` is ":n" once started; `xvfb` and
    `openbox` are the processes; `workdir` a private folder (logs, openbox's
    configuration) removed at stop()."""

    def __init__(self, width=1280, height=1024, wm=False, workdir=None):
        self.width, self.height, self.wm = width, height, wm
        self.workdir = tempfile.mkdtemp(prefix="x-", dir=workdir)
        self.xvfb = None
        self.openbox = None
        self.display = None

    def env(self, base=None):
        """`base` (default: this process's environment) with DISPLAY set to
        this server and SDL's driver left to SDL."""
        e = dict(os.environ if base is None else base)
        e["DISPLAY"] = self.display
        e.pop("SDL_VIDEODRIVER", None)
        return e

    def start(self):
        if shutil.which("Xvfb") is None:
            raise XServerError("Xvfb not found (Debian package xvfb)")
        for n in random.sample(range(200, 900), 700):
            if _taken(n):
                continue
            log = open(os.path.join(self.workdir, "xvfb-%d.log" % n), "wb")
            proc = subprocess.Popen(
                ["Xvfb", ":%d" % n, "-screen", "0", "%dx%dx24" % (self.width, self.height),
                 "-nolisten", "tcp", "-noreset"],
                stdin=subprocess.DEVNULL, stdout=log, stderr=subprocess.STDOUT)
            log.close()
            end = time.monotonic() + START_TIMEOUT
            while proc.poll() is None and not _accepts(n) and time.monotonic() < end:
                time.sleep(0.02)
            if proc.poll() is None and _accepts(n):
                self.xvfb, self.display = proc, ":%d" % n
                break
            stop_process(proc)  # somebody took the number meanwhile: the next one
        else:
            raise XServerError("no free X display number between 200 and 899")
        if self.wm:
            try:
                self._start_wm()
            except BaseException:
                self.stop()
                raise
        return self

    def _start_wm(self):
        cfg = os.path.join(self.workdir, "config")
        os.makedirs(cfg, exist_ok=True)
        env = dict(self.env(), XDG_CONFIG_HOME=cfg, HOME=self.workdir)
        log = open(os.path.join(self.workdir, "openbox.log"), "wb")
        self.openbox = subprocess.Popen(["openbox", "--sm-disable"], env=env, stdin=subprocess.DEVNULL,
                                        stdout=log, stderr=subprocess.STDOUT)
        log.close()
        end = time.monotonic() + START_TIMEOUT
        while True:
            if self.openbox.poll() is not None:
                raise XServerError("openbox ended at start, status %s" % self.openbox.returncode)
            r = subprocess.run(["wmctrl", "-m"], env=self.env(), stdin=subprocess.DEVNULL,
                               stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True, timeout=10)
            if r.returncode == 0 and "openbox" in r.stdout.lower():
                return
            if time.monotonic() > end:
                raise XServerError("openbox did not manage the screen within %.0f s" % START_TIMEOUT)
            time.sleep(0.05)

    def kill(self):
        """Takes the display away at once: SIGKILL to Xvfb (and openbox);
        then the lock file and socket the killed server could not remove."""
        for p in (self.xvfb, self.openbox):
            if p is not None and p.poll() is None:
                p.kill()
                p.wait()
        if self.xvfb is not None and self.display:
            n = int(self.display[1:])
            if _lock_pid(n) == self.xvfb.pid:
                for path in ("/tmp/.X%d-lock" % n, "/tmp/.X11-unix/X%d" % n):
                    try:
                        os.unlink(path)
                    except FileNotFoundError:
                        pass

    def stop(self):
        stop_process(self.openbox)
        stop_process(self.xvfb)
        self.openbox = self.xvfb = None
        shutil.rmtree(self.workdir, ignore_errors=True)

    def __enter__(self):
        return self.start()

    def __exit__(self, *exc):
        self.stop()


def main(argv):
    ap = argparse.ArgumentParser(
        description="Runs a command with DISPLAY set to a private Xvfb (optionally with openbox).")
    ap.add_argument("--size", default="1280x1024", help="screen size, WIDTHxHEIGHT (default 1280x1024)")
    ap.add_argument("--wm", action="store_true", help="also run openbox as the window manager")
    ap.add_argument("command", nargs=argparse.REMAINDER, help="-- command [args...]")
    args = ap.parse_args(argv)
    cmd = args.command[1:] if args.command[:1] == ["--"] else args.command
    if not cmd:
        ap.error("no command given")
    try:
        w, h = (int(v) for v in args.size.lower().split("x"))
    except ValueError:
        ap.error("bad --size %r (WIDTHxHEIGHT)" % args.size)
    child = None

    def on_signal(sig, frame):
        if child is not None and child.poll() is None:
            child.send_signal(sig)
        raise KeyboardInterrupt

    for sig in (signal.SIGINT, signal.SIGTERM, signal.SIGHUP):
        signal.signal(sig, on_signal)
    x = XServer(w, h, wm=args.wm)
    try:
        x.start()
        child = subprocess.Popen(cmd, env=x.env())
        return child.wait()
    except XServerError as e:
        print("xserver.py: %s" % e, file=sys.stderr)
        return 1
    except KeyboardInterrupt:
        if child is not None:
            stop_process(child)
        return 130
    finally:
        x.stop()


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
