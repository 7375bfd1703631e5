#!/usr/bin/python3
"""ことのは札 as a player sees it on a Wayland desktop.

Runs a copy of the program under weston's headless backend, with an X server beside it
(weston's Xwayland, as GNOME and KDE start it), again so but without Qt's Wayland plugin (as
the Debian package's own dependencies leave it), without an X server, and with DISPLAY naming
an X server that is not there (one that has ended, a forwarded display gone stale). Each run
has its own runtime folder, socket, session bus and program folder. It takes screenshots into
OUT_DIR and plays a whole game through the accessibility tree: the stage button, the start
message, thirty answers, the end message, the answer list and back to the title window. It
checks which window system the program chose, that it printed nothing (but, where DISPLAY
names no server, Qt's two lines that say so), and on native Wayland that the game window
stays the same window through the deal and that every window's app id is the id of the menu
entry, APP_ID.

usage: check_wayland.py PROGRAM DATA_DIR APP_ID OUT_DIR [xwayland|xwayland-bare|wayland|dead-x]

With no last argument every run is made, each in a process of its own (the accessibility
library keeps to the first session bus it meets), two at a time.
"""

import concurrent.futures
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time

sys.dont_write_bytecode = True  # nothing written into the source tree
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..",
                                "accessibility"))
from check_tree import (Fatal, check, end_group, failures, named, press, role,  # noqa: E402
                        showing, start_group, start_session_bus, the_app, wait_for, walk,
                        windows)

# xwayland-bare: as the Debian package's own dependencies leave it, without Qt's Wayland plugin.
# dead-x: DISPLAY names an X server that is not there.
MODES = ("xwayland", "xwayland-bare", "wayland", "dead-x")
QT_PLUGINS = "/usr/lib/x86_64-linux-gnu/qt6/plugins"
WAYLAND_DEBUG_LINE = re.compile(r"^\[\s*\d+\.\d+\]\s")


def read(path):
    try:
        with open(path, encoding="utf-8", errors="replace") as f:
            return f.read()
    except FileNotFoundError:
        return ""


def start_weston(runtime, socket, xwayland, log):
    # Without its animations, a screenshot shows no window that has already gone.
    config = os.path.join(runtime, "weston.ini")
    with open(config, "w") as f:
        f.write("[shell]\nanimation=none\nclose-animation=none\nstartup-animation=none\n")
    args = ["weston", "--backend=headless-backend.so", "--use-pixman", "--idle-time=0",
            "--socket=" + socket, "--debug", "--width=1024", "--height=768", "--log=" + log,
            "--config=" + config]
    if xwayland:
        # Xwayland binds its socket where every X server does, open to all as they make it.
        if not os.path.isdir("/tmp/.X11-unix"):
            os.mkdir("/tmp/.X11-unix")
            os.chmod("/tmp/.X11-unix", 0o1777)
        args.append("--xwayland")
    env = dict(os.environ, XDG_RUNTIME_DIR=runtime)
    for inherited in ("DISPLAY", "WAYLAND_DISPLAY"):
        env.pop(inherited, None)
    weston = start_group(args, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    wait_for("weston's socket", lambda: os.path.exists(os.path.join(runtime, socket)))
    display = None
    if xwayland:
        found = wait_for("Xwayland's display", lambda: re.search(
            r"xserver listening on display (:\d+)", read(log)))
        display = found.group(1)
    return weston, display


def dead_display():
    """An X display number with no server: no socket, named or abstract, and no lock. Far
    above the numbers Xvfb -displayfd and Xwayland take, which count up from 0."""
    listening = read("/proc/net/unix")
    for number in range(99, 200):
        socket = "/tmp/.X11-unix/X%d" % number
        if not (os.path.exists(socket) or os.path.exists("/tmp/.X%d-lock" % number)
                or re.search(r"@%s\b" % re.escape(socket), listening)):
            return ":%d" % number
    raise Fatal("no free X display number")


def hide_qt_wayland(work, folder):
    """Makes Qt load its plugins from a folder of links to the system's, but for the Wayland
    ones, as if qt6-wayland were not installed (qt.conf beside the program names it)."""
    plugins = os.path.join(work, "qt-plugins")
    for kind in os.listdir(QT_PLUGINS):
        if kind.startswith("wayland-"):
            continue
        os.makedirs(os.path.join(plugins, kind))
        for name in os.listdir(os.path.join(QT_PLUGINS, kind)):
            if "wayland" not in name:
                os.symlink(os.path.join(QT_PLUGINS, kind, name), os.path.join(plugins, kind, name))
    with open(os.path.join(folder, "qt.conf"), "w") as f:
        f.write("[Paths]\nPrefix = /usr\nPlugins = %s\n" % plugins)


def platform_plugins(pid):
    maps = read("/proc/%d/maps" % pid)
    return sorted(set(re.findall(r"/platforms/(libq[\w-]+)\.so", maps)))


class Shots:
    def __init__(self, env, work, out_dir, mode):
        self.env, self.work, self.out_dir, self.mode = env, work, out_dir, mode

    def take(self, name):
        time.sleep(1.0)  # for the compositor to draw what changed
        folder = tempfile.mkdtemp(dir=self.work)
        try:
            subprocess.run(["weston-screenshooter"], cwd=folder, env=self.env, timeout=15,
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        except subprocess.TimeoutExpired:
            pass
        files = os.listdir(folder)
        if check(len(files) == 1, "screenshot %s-%s" % (self.mode, name)):
            target = os.path.join(self.out_dir, "%s-%s.png" % (self.mode, name))
            shutil.move(os.path.join(folder, files[0]), target)
            print("     %s" % target, flush=True)


def windows_kept_until_captioned(log, windows):
    """On native Wayland: each window that opens as "Form1" (the title window, the game
    window) is still the same surface when it gets its caption, the game window after the
    deal. Hiding would destroy the surface and make a new one."""
    requests = re.findall(r'xdg_toplevel@(\d+)\.(set_title\("[^"]*"\)|destroy\(\))', log)
    opening, captioned = set(), 0
    for toplevel, request in requests:
        if request == 'set_title("Form1")':
            opening.add(toplevel)
        elif toplevel in opening and request == 'set_title("ことのは札 Ver1.00")':
            opening.discard(toplevel)
            captioned += 1
        elif toplevel in opening and request == "destroy()":
            return False
    return captioned == windows


def play(mode, program, data_dir, app_id, out_dir):
    xwayland = mode.startswith("xwayland")
    work = tempfile.mkdtemp(prefix="kf-wayland-")
    weston = bus = game = None
    try:
        folder = os.path.join(work, "program")
        os.makedirs(os.path.join(folder, "data"))
        shutil.copy2(program, os.path.join(folder, "kotonohafuda"))
        for name in os.listdir(data_dir):
            if name != "score.dat":
                shutil.copy2(os.path.join(data_dir, name), os.path.join(folder, "data", name))
        if mode == "xwayland-bare":
            hide_qt_wayland(work, folder)
        runtime = os.path.join(work, "runtime")
        os.mkdir(runtime, 0o700)
        socket = "kf-wayland-%d" % os.getpid()

        weston, display = start_weston(runtime, socket, xwayland, os.path.join(work, "weston.log"))
        if mode == "dead-x":
            display = dead_display()
        env = dict(os.environ)
        for inherited in ("DISPLAY", "QT_QPA_PLATFORM", "DBUS_SESSION_BUS_ADDRESS",
                          "AT_SPI_BUS_ADDRESS", "WAYLAND_DEBUG"):
            env.pop(inherited, None)
        env.update(WAYLAND_DISPLAY=socket, XDG_RUNTIME_DIR=runtime, XDG_SESSION_TYPE="wayland",
                   SDL_AUDIODRIVER="dummy", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
        if display:
            env["DISPLAY"] = display
        bus, address = start_session_bus(env)
        env["DBUS_SESSION_BUS_ADDRESS"] = address
        os.environ.update(XDG_RUNTIME_DIR=runtime, DBUS_SESSION_BUS_ADDRESS=address)
        shots = Shots(env, work, out_dir, mode)

        program_env = dict(env)
        if not xwayland:
            program_env["WAYLAND_DEBUG"] = "client"
        errors_path = os.path.join(work, "stderr.txt")
        with open(errors_path, "wb") as errors:
            game = start_group([os.path.join(folder, "kotonohafuda")], env=program_env,
                               cwd=folder, stdout=subprocess.DEVNULL, stderr=errors)
        print("%s: program pid %d, WAYLAND_DISPLAY=%s DISPLAY=%s" % (
            mode, game.pid, socket, display or "(none)"), flush=True)

        import pyatspi  # only now: it finds the accessibility bus through the session bus
        desktop = pyatspi.Registry.getDesktop(0)

        def labels_of(window):
            return [n.name for n in named(walk(window), "label")]

        def title_window():
            if game.poll() is not None:
                raise Fatal("the program ended early with status %d (%s)" % (
                    game.returncode, read(errors_path).strip()[-300:]))
            app = the_app(desktop, game.pid)
            for w in windows(app) if app else []:
                if w.name == "ことのは札 Ver1.00" and "世界記録：110010" in labels_of(w):
                    return w
            return None

        def message_box():
            app = the_app(desktop, game.pid)
            for w in windows(app) if app else []:
                for n in walk(w):
                    if role(n) == "alert":
                        return w, n
            return None

        def game_window(question):
            app = the_app(desktop, game.pid)
            for w in windows(app) if app else []:
                if any(role(n) == "alert" for n in walk(w)):
                    return None
                if "%d問目" % question in labels_of(w):
                    return w
            return None

        def answer_list():
            app = the_app(desktop, game.pid)
            for w in windows(app) if app else []:
                found = [b for b in named(walk(w), "push button") if b.name == "タイトルへ"]
                if found:
                    return found[0]
            return None

        title = wait_for("the title window", title_window)
        expected = ["libqxcb"] if xwayland else ["libqwayland-generic"]
        if mode == "dead-x":
            expected.append("libqxcb")  # tried first, and it stays loaded
        plugins = platform_plugins(game.pid)
        check(plugins == expected, "%s: the windows go to %s (loaded: %s)" % (
            mode, expected[0], plugins))
        shots.take("title")

        press([b for b in named(walk(title), "push button") if b.name == "初級"][0])
        window, box = wait_for("the start message", message_box)
        check(window.name == "ゲームスタート", "the start message is titled ゲームスタート")
        shots.take("start-message")
        press(named(walk(box), "push button")[0])

        board_window = wait_for("the game window at question 1", lambda: game_window(1))
        check(board_window.name == "ことのは札 Ver1.00", "the game window has its caption")
        shots.take("game")

        for question in range(1, 31):
            board = [b for b in named(walk(board_window), "push button")
                     if b.name != "パス" and showing(b)]
            action = board[question % len(board)].queryAction()
            action.doAction([action.getName(i) for i in range(action.nActions)].index("Press"))
            if question < 30:
                wait_for("question %d" % (question + 1),
                         lambda: "%d問目" % (question + 1) in labels_of(board_window))
        check(True, "thirty questions answered")

        window, box = wait_for("the end message", message_box)
        check(window.name == "ゲームオーバー", "the end message is titled ゲームオーバー")
        shots.take("end-message")
        press(named(walk(box), "push button")[0])

        back = wait_for("the answer list", answer_list)
        shots.take("answers")
        press(back)
        title = wait_for("the title window again", title_window)
        check(True, "back at the title window")
        try:
            wait_for("the title window alone", lambda: [
                w.name for w in windows(the_app(desktop, game.pid))] == [title.name], limit=10)
            check(True, "the game window and the answer list are gone")
        except Fatal as error:
            check(False, str(error))
        shots.take("title-again")
        if not xwayland:
            shutil.copy2(errors_path, os.path.join(out_dir, "%s-protocol.log" % mode))
            check(windows_kept_until_captioned(read(errors_path), 3),
                  "the title and game windows keep their surfaces: the deal makes no new one")
            ids = set(re.findall(r'set_app_id\("([^"]*)"\)', read(errors_path)))
            check(ids == {app_id}, "every window's app id is %s (%s)" % (app_id, ids))

        game.send_signal(signal.SIGTERM)
        try:
            check(game.wait(30) == 0, "SIGTERM ends the program with status 0")
        except subprocess.TimeoutExpired:
            check(False, "the program ends within 30s of SIGTERM")
        printed = [line for line in read(errors_path).splitlines()
                   if line.strip() and not WAYLAND_DEBUG_LINE.match(line)]
        if mode == "dead-x":
            # Qt says once that the X server did not answer, which the player should know.
            said = ["qt.qpa.xcb: could not connect to display %s" % display,
                    'qt.qpa.plugin: Could not load the Qt platform plugin "xcb" in "" even '
                    "though it was found."]
            check(printed[:2] == said, "Qt says the X server did not answer (%s)" % printed[:2])
            printed = printed[2:]
        check(not printed, "nothing printed (%s)" % printed[:5])
    except Fatal as error:
        check(False, "%s: %s" % (mode, error))
    finally:
        for process in (game, bus, weston):
            end_group(process)
        shutil.rmtree(work, ignore_errors=True)
    return 1 if failures else 0


def main():
    program, data_dir, app_id, out_dir = sys.argv[1:5]
    os.makedirs(out_dir, exist_ok=True)
    if len(sys.argv) > 5:
        return play(sys.argv[5], program, data_dir, app_id, out_dir)
    # Two runs at a time: each spends most of its time waiting for windows and screenshots.
    def run(mode):
        return subprocess.run([sys.executable, __file__] + sys.argv[1:5] + [mode],
                              stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    status = 0
    with concurrent.futures.ThreadPoolExecutor(max_workers=2) as pool:
        for done in pool.map(run, MODES):
            print(done.stdout, end="", flush=True)
            status |= done.returncode
    print("all checks passed" if status == 0 else "some checks failed")
    return status


if __name__ == "__main__":
    sys.exit(main())
