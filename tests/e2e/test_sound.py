"""The graph heard: «Прослушать график» (P on the surface) played into a sound server of the
test's own, a PulseAudio server with one null sink whose monitor is recorded, and the recorded
sweep's pitch and balance measured here; and the same command with no sound server at all,
which is said in the readout while the window keeps answering."""

import math
import os
import shutil
import socket
import subprocess
import sys
import tempfile
import unittest

from rentcalc_e2e import DEADLINE, INPUTS, SUMMA, Atspi, E2eError, Rentcalc, descendants, \
    wait_until

RATE = 44100
FRAME = 4  # 16-bit stereo
# n = 30, rate 10 %, payment 1000, growth 2 %, 12 a year, step 0.5: 61 rising values
TYPED = ["30", "10", "1000", "2", "12", "0.5"]
GRID = [j * 0.5 for j in range(61)]
SWEEP_SECONDS = 3.0
NO_DEVICE = "Звуковое устройство не найдено"


def value(k, i=0.10, rent=1000.0, q=1.02, p=12.0):
    return rent * (q ** (k * p) - (1 + i) ** k) / (q - (1 + i) ** (1 / p))


def expected_pitch(k):
    """220 Hz at the smallest value, 880 Hz at the largest, the logarithm linear between."""
    low, high = value(GRID[0]), value(GRID[-1])
    return 220.0 * 4 ** ((value(k) - low) / (high - low))


def frames_of(data):
    """(left, right) pairs of the raw recording."""
    count = len(data) // FRAME
    samples = memoryview(data[:count * FRAME]).cast("h")
    return [(samples[2 * f], samples[2 * f + 1]) for f in range(count)]


def pitch(frames, start, end):
    """The rising zero crossings of the channels' sum over frames [start, end), each placed
    between its two samples, counted over the time they span."""
    first = last = None
    crossings = 0
    for f in range(start + 1, end):
        a = frames[f - 1][0] + frames[f - 1][1]
        b = frames[f][0] + frames[f][1]
        if a < 0 <= b:
            t = (f - 1 + a / (a - b)) / RATE
            first = t if first is None else first
            last = t
            crossings += 1
    return (crossings - 1) / (last - first) if crossings >= 2 else 0.0


def loudness(frames, channel, start, end):
    return math.sqrt(sum(frames[f][channel] ** 2 for f in range(start, end)) / (end - start))


class SoundServer:
    """A PulseAudio server of the test's own: one null sink, the default, in a private runtime
    directory, started in the foreground with no configuration of the system's (it runs as root
    on CI, where a system-wide server is neither wanted nor allowed)."""

    def __init__(self):
        self.dir = tempfile.mkdtemp(prefix="rentcalc-pulse-")
        os.chmod(self.dir, 0o700)
        self.socket = os.path.join(self.dir, "native")
        config = os.path.join(self.dir, "config.pa")
        with open(config, "w", encoding="utf-8") as out:
            out.write("load-module module-null-sink sink_name=recorded rate=44100 channels=2\n"
                      "set-default-sink recorded\n"
                      f"load-module module-native-protocol-unix auth-anonymous=1 "
                      f"socket={self.socket}\n")
        self.env = dict(os.environ, XDG_RUNTIME_DIR=self.dir, HOME=self.dir,
                        PULSE_SERVER=f"unix:{self.socket}")
        self.log = open(os.path.join(self.dir, "server.log"), "w", encoding="utf-8")
        self.proc = subprocess.Popen(
            ["pulseaudio", "--daemonize=no", "--exit-idle-time=-1", "--use-pid-file=no",
             "--disallow-exit", "-n", "-F", config],
            env=self.env, stdin=subprocess.DEVNULL, stdout=self.log, stderr=subprocess.STDOUT,
            start_new_session=True)
        self.recorder = None
        wait_until(self.answers, DEADLINE, lambda: f"the sound server to answer ({self.tail()})",
                   interval=0.1)

    def tail(self):
        with open(self.log.name, encoding="utf-8", errors="replace") as log:
            return log.read()[-600:]

    def answers(self):
        if self.proc.poll() is not None:
            raise E2eError(f"the sound server ended: {self.tail()}")
        return subprocess.run(["pactl", "info"], env=self.env, stdin=subprocess.DEVNULL,
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                              timeout=DEADLINE).returncode == 0

    def record(self):
        """Starts recording the sink's monitor into a file; returns the file's name."""
        self.recording = os.path.join(self.dir, "recorded.raw")
        self.out = open(self.recording, "wb")
        self.recorder = subprocess.Popen(
            ["parec", "--device=recorded.monitor", "--format=s16le", f"--rate={RATE}",
             "--channels=2", "--latency-msec=10", "--raw"],
            env=self.env, stdin=subprocess.DEVNULL, stdout=self.out, stderr=subprocess.DEVNULL,
            start_new_session=True)
        # the recording has begun once it has grown
        wait_until(lambda: os.path.getsize(self.recording) > 0, DEADLINE, "parec's first bytes")
        return self.recording

    def restart_recording(self):
        self.recorder.terminate()
        self.recorder.wait(timeout=DEADLINE)
        self.out.close()
        self.record()

    def stop(self):
        for proc in (self.recorder, self.proc):
            if proc is not None and proc.poll() is None:
                proc.terminate()
                try:
                    proc.wait(timeout=DEADLINE)
                except subprocess.TimeoutExpired:
                    proc.kill()
                    proc.wait()
        self.log.close()
        if self.recorder is not None:
            self.out.close()
        shutil.rmtree(self.dir, ignore_errors=True)


def draw_and_focus(app):
    app.key("ctrl+g")
    wait_until(lambda: all(app.read(n) == "" for n in INPUTS), DEADLINE, "ctrl+g")
    for name, text in zip(INPUTS, TYPED):
        app.fill(name, text)
    return focus_surface(app, click_ok=True)


def focus_surface(app, click_ok):
    """With click_ok, OK draws the graph of the fields anew, in the same mode; then the focus
    goes to the surface."""
    if click_ok:
        app.click(app.button())
        wait_until(lambda: app.read(SUMMA) not in ("", "0"), DEADLINE,
                   "the graph's largest value")
    # the button has the focus after its click; the surface is the next Tab stop
    app.key("Tab")
    surface = app.drawing_surface()
    wait_until(lambda: app.has_focus(surface), DEADLINE, "the focus on the surface")
    return surface


def labels(app):
    return [a.get_name() for a in descendants(app.frame)
            if a.get_role() == Atspi.Role.LABEL and Atspi.StateType.SHOWING in
            set(a.get_state_set().get_states())]


def loud(frame):
    return abs(frame[0]) + abs(frame[1]) > 500


class SweepHeardTest(unittest.TestCase):
    def setUp(self):
        self.server = SoundServer()
        self.addCleanup(self.server.stop)
        self.app = Rentcalc(extra_env={"PULSE_SERVER": f"unix:{self.server.socket}",
                                       "XDG_RUNTIME_DIR": self.server.dir})
        self.addCleanup(self.app.kill)
        self.app.start()
        draw_and_focus(self.app)
        self.recording = self.server.record()

    def recorded(self):
        with open(self.recording, "rb") as data:
            return frames_of(data.read())

    def sweep_started(self):
        """P pressed: the frame where the sweep starts to sound in the recording."""
        self.app.key("p")
        return wait_until(lambda: next((f for f, frame in enumerate(self.recorded())
                                        if loud(frame)), None),
                          DEADLINE, "the sweep to sound in the recording")

    def fell_silent(self):
        """The recording's last half second is silent."""
        frames = self.recorded()
        return len(frames) >= RATE // 2 and not any(map(loud, frames[-(RATE // 2):]))

    def recorded_until(self, start, seconds):
        """The recording once it holds `seconds` after `start`."""
        wanted = start + int(seconds * RATE)
        wait_until(lambda: len(self.recorded()) >= wanted, DEADLINE + seconds,
                   f"{seconds:g} s of the sweep in the recording")
        return self.recorded()[:wanted]

    def test_the_sweep_rises_from_left_to_right_in_pitch(self):
        start = self.sweep_started()
        # the whole sweep, and 200 ms for the program's and the server's buffers to drain
        frames = self.recorded_until(start, SWEEP_SECONDS + 0.2)
        wanted = len(frames)
        # each grid value sounds for an equal share of the sweep, and the click marks where
        # the last one starts, the largest value's; louder than the tone in either speaker
        share = SWEEP_SECONDS / len(GRID)
        loudest = max(range(start, wanted), key=lambda f: max(map(abs, frames[f])))
        click = (loudest - start) / RATE
        self.assertLess(abs(click - (len(GRID) - 1) * share), 0.02,
                        f"the loudest sample at {click:.4f} s")
        # A loaded machine may lose a few milliseconds of the recording, or of the program's
        # stream as it starts: the first half of the sweep is timed from where it starts to
        # sound, the second from the click.
        def frame_at(index, part):
            if index < len(GRID) // 2:
                return start + int((index + part) * share * RATE)
            return loudest + int((index - len(GRID) + 1 + part) * share * RATE)
        heard = []
        for quarter in (0.0, 0.25, 0.5, 0.75, 1.0):
            index = min(int(quarter * len(GRID)), len(GRID) - 1)
            # the middle of its share, away from the fades, the click and its neighbours
            measured = pitch(frames, frame_at(index, 0.3), frame_at(index, 0.7))
            meant = expected_pitch(GRID[index])
            heard.append(f"{quarter:g}: n = {GRID[index]:g}, {measured:.1f} Hz "
                         f"(the mapping {meant:.1f} Hz)")
            self.assertLess(abs(measured / meant - 1), 0.01, heard[-1])
        print("\n-- the recorded sweep at its quarter points: " + "; ".join(heard), flush=True)
        # from the left speaker to the right one
        first = frame_at(0, 0.3), frame_at(0, 0.7)
        last = frame_at(len(GRID) - 1, 0.3), frame_at(len(GRID) - 1, 0.7)
        self.assertLess(loudness(frames, 1, *first), 0.05 * loudness(frames, 0, *first))
        self.assertLess(loudness(frames, 0, *last), 0.05 * loudness(frames, 1, *last))
        # and silence after it
        after = loudest + int((share + 0.05) * RATE)
        self.assertLess(loudness(frames, 0, after, wanted) + loudness(frames, 1, after, wanted),
                        50)

    def test_each_step_of_the_walk_sounds_its_point(self):
        # the step's sound is on from the start, with a device found; each key's tone is
        # heard alone, from a silent recording
        for key, k, channel in [("End", 30.0, 1), ("Home", 0.0, 0)]:
            with self.subTest(key):
                self.app.key(key)
                start = wait_until(lambda: next((f for f, frame in enumerate(self.recorded())
                                                 if loud(frame)), None),
                                   DEADLINE, f"{key}'s tone in the recording")
                frames = self.recorded_until(start, 0.2)
                measured, meant = pitch(frames, start + 441, start + 3087), expected_pitch(k)
                print(f"\n-- {key}: n = {k:g}, {measured:.1f} Hz (the mapping {meant:.1f} Hz)",
                      flush=True)
                self.assertLess(abs(measured / meant - 1), 0.01)
                # 80 ms, then silence; on the side where the point stands
                self.assertFalse(any(map(loud, frames[start + int(0.09 * RATE):])))
                self.assertLess(loudness(frames, 1 - channel, start, start + 3087),
                                0.05 * loudness(frames, channel, start, start + 3087))
                wait_until(self.fell_silent, DEADLINE, "the tone's end")
                self.server.restart_recording()

    def test_esc_p_again_a_mode_change_and_a_new_graph_each_stop_the_sweep(self):
        # each way to stop it, pressed as soon as the sweep is heard: whatever the machine's
        # load delays, the sweep's last half second, loud when it plays on, is then silent
        ways = [("Esc", lambda: self.app.key("Escape")),
                ("P again", lambda: self.app.key("p")),
                ("a mode change", lambda: self.app.key("ctrl+i")),
                ("a new graph", lambda: focus_surface(self.app, click_ok=True))]
        for name, stop in ways:
            with self.subTest(name):
                try:
                    start = self.sweep_started()
                    stop()
                    frames = self.recorded_until(start, SWEEP_SECONDS + 0.2)
                    tail = next((f for f in range(start + int(2.5 * RATE), len(frames))
                                 if loud(frames[f])), None)
                    self.assertIsNone(tail, f"{name}: the sweep still sounds at "
                                      f"{((tail or 0) - start) / RATE:.3f} s")
                finally:
                    # the next way starts from a silent recording and a graph with the focus,
                    # whatever became of this one
                    self.app.key("Escape")
                    if name == "a mode change":
                        draw_and_focus(self.app)
                    wait_until(self.fell_silent, DEADLINE + SWEEP_SECONDS, "the sweep's end")
                    self.server.restart_recording()


class NoSoundServerTest(unittest.TestCase):
    def test_without_a_sound_server_the_readout_says_so_and_the_window_answers(self):
        missing = tempfile.mkdtemp(prefix="rentcalc-no-pulse-")
        self.addCleanup(lambda: shutil.rmtree(missing, ignore_errors=True))
        app = Rentcalc(extra_env={"PULSE_SERVER": f"unix:{missing}/native"})
        self.addCleanup(app.kill)
        app.start()
        surface = draw_and_focus(app)
        app.key("p")
        wait_until(lambda: NO_DEVICE in labels(app), DEADLINE,
                   lambda: f"{NO_DEVICE!r} in the readout (labels {labels(app)})")
        self.assertEqual(surface.get_name(), "График: " + NO_DEVICE)
        # the walk goes on, silent
        app.key("Right")
        wait_until(lambda: any(t.startswith("n = 0.5 — ") for t in labels(app)), DEADLINE,
                   lambda: f"the walk's next point in the readout (labels {labels(app)})")
        app.key("p")
        wait_until(lambda: NO_DEVICE in labels(app), DEADLINE,
                   lambda: f"{NO_DEVICE!r} in the readout again (labels {labels(app)})")

    def test_a_sound_server_that_never_answers_is_said_as_none(self):
        # a socket that takes connections and never reads from them
        folder = tempfile.mkdtemp(prefix="rentcalc-silent-pulse-")
        self.addCleanup(lambda: shutil.rmtree(folder, ignore_errors=True))
        silent = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        self.addCleanup(silent.close)
        silent.bind(os.path.join(folder, "native"))
        silent.listen(16)
        app = Rentcalc(extra_env={"PULSE_SERVER": f"unix:{folder}/native"})
        self.addCleanup(app.kill)
        app.start()
        draw_and_focus(app)
        app.key("p")
        wait_until(lambda: NO_DEVICE in labels(app), DEADLINE,
                   lambda: f"{NO_DEVICE!r} in the readout (labels {labels(app)})")
        app.key("Right")
        wait_until(lambda: any(t.startswith("n = 0.5 — ") for t in labels(app)), DEADLINE,
                   lambda: f"the walk's next point in the readout (labels {labels(app)})")


if __name__ == "__main__":
    try:
        unittest.main(argv=sys.argv, verbosity=2)
    except E2eError as error:
        sys.exit(f"e2e: {error}")
