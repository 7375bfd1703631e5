#!/usr/bin/python3
"""What a screen reader sees of ことのは札.

Starts a copy of the program on a private X server (Xvfb) with a private D-Bus session and
the AT-SPI bus, then reads and drives it through the accessibility tree only: the title
window's labels and stage buttons, keyboard focus and Tab, a press of the 初級 button, the
start message box, and the game window's reading, counters and 36 board buttons.

usage: check_tree.py PROGRAM DATA_DIR

Every wait is bounded; the program, the X server and the bus are always ended.
"""

import os
import re
import select
import shutil
import signal
import subprocess
import sys
import tempfile
import time

WAIT = 30.0  # seconds: the longest any one step may take
POLL = 0.1

failures = []


def check(condition, what):
    print(("ok   " if condition else "FAIL ") + what, flush=True)
    if not condition:
        failures.append(what)
    return condition


class Fatal(Exception):
    pass


def wait_for(what, probe, limit=WAIT):
    """Polls probe() until it returns something true; returns that, or raises Fatal."""
    until = time.monotonic() + limit
    last_error = None
    while time.monotonic() < until:
        try:
            result = probe()
            if result:
                return result
        except Fatal:
            raise
        except Exception as error:  # the tree changes under our feet while windows come and go
            last_error = error
        time.sleep(POLL)
    raise Fatal("timed out after %gs waiting for %s%s" % (
        limit, what, " (last error: %s)" % last_error if last_error else ""))


def start_group(args, **kwargs):
    """A child in its own process group, so that it and whatever it starts can be ended."""
    return subprocess.Popen(args, start_new_session=True, **kwargs)


def end_group(process):
    """Ends a child started by start_group and everything left in its process group."""
    if process is None:
        return
    for sig in (signal.SIGTERM, signal.SIGKILL):
        try:
            os.killpg(process.pid, sig)
        except ProcessLookupError:
            break
        try:
            process.wait(5)
            break
        except subprocess.TimeoutExpired:
            continue
    try:
        os.killpg(process.pid, signal.SIGKILL)
    except ProcessLookupError:
        pass
    try:
        process.wait(5)
    except subprocess.TimeoutExpired:
        pass


def start_x_server():
    read_end, write_end = os.pipe()
    server = start_group(
        ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1280x1024x24", "-nolisten",
         "tcp", "-noreset"],
        pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write_end)
    number = b""
    until = time.monotonic() + WAIT
    while not number.endswith(b"\n"):
        left = until - time.monotonic()
        if left <= 0 or not select.select([read_end], [], [], left)[0]:
            break
        chunk = os.read(read_end, 64)
        if not chunk:
            break
        number += chunk
    os.close(read_end)
    if not number.strip().isdigit():
        end_group(server)
        raise Fatal("Xvfb did not start")
    return server, ":" + number.strip().decode()


def start_session_bus(env):
    bus = start_group(
        ["dbus-daemon", "--session", "--nofork", "--print-address=1"],
        env=env, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
    ready = select.select([bus.stdout], [], [], WAIT)[0]
    address = bus.stdout.readline().decode().strip() if ready else ""
    if not address:
        end_group(bus)
        raise Fatal("dbus-daemon did not start")
    return bus, address


# ---- the X server: with no window manager, nothing gives a window the keyboard focus ----

def focus_window_of(display_name, pid):
    """Gives the keyboard focus to the viewable top-level window of process pid, as a window
    manager would when the window is clicked. Returns whether there was one."""
    import ctypes

    x11 = ctypes.CDLL("libX11.so.6")
    ulong, c_int = ctypes.c_ulong, ctypes.c_int

    class Attributes(ctypes.Structure):
        _fields_ = [("x", c_int), ("y", c_int), ("width", c_int), ("height", c_int),
                    ("border_width", c_int), ("depth", c_int), ("visual", ctypes.c_void_p),
                    ("root", ulong), ("c_class", c_int), ("bit_gravity", c_int),
                    ("win_gravity", c_int), ("backing_store", c_int),
                    ("backing_planes", ulong), ("backing_pixel", ulong),
                    ("save_under", c_int), ("colormap", ulong), ("map_installed", c_int),
                    ("map_state", c_int), ("all_event_masks", ctypes.c_long),
                    ("your_event_mask", ctypes.c_long),
                    ("do_not_propagate_mask", ctypes.c_long),
                    ("override_redirect", c_int), ("screen", ctypes.c_void_p)]

    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x11.XDefaultRootWindow.restype = ulong
    x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
    x11.XInternAtom.restype = ulong
    x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, c_int]
    x11.XQueryTree.argtypes = [ctypes.c_void_p, ulong, ctypes.POINTER(ulong),
                               ctypes.POINTER(ulong), ctypes.POINTER(ctypes.POINTER(ulong)),
                               ctypes.POINTER(ctypes.c_uint)]
    x11.XGetWindowProperty.argtypes = [
        ctypes.c_void_p, ulong, ulong, ctypes.c_long, ctypes.c_long, c_int, ulong,
        ctypes.POINTER(ulong), ctypes.POINTER(c_int), ctypes.POINTER(ulong),
        ctypes.POINTER(ulong), ctypes.POINTER(ctypes.c_void_p)]
    x11.XGetWindowAttributes.argtypes = [ctypes.c_void_p, ulong, ctypes.POINTER(Attributes)]
    x11.XSetInputFocus.argtypes = [ctypes.c_void_p, ulong, c_int, ulong]
    x11.XFree.argtypes = [ctypes.c_void_p]
    x11.XSync.argtypes = [ctypes.c_void_p, c_int]
    x11.XCloseDisplay.argtypes = [ctypes.c_void_p]

    display = x11.XOpenDisplay(display_name.encode())
    if not display:
        return False
    try:
        root = x11.XDefaultRootWindow(display)
        pid_atom = x11.XInternAtom(display, b"_NET_WM_PID", 0)
        root_out, parent_out = ulong(), ulong()
        kids, count = ctypes.POINTER(ulong)(), ctypes.c_uint()
        if not x11.XQueryTree(display, root, ctypes.byref(root_out), ctypes.byref(parent_out),
                              ctypes.byref(kids), ctypes.byref(count)):
            return False
        windows = [kids[i] for i in range(count.value)]
        if kids:
            x11.XFree(kids)
        for window in windows:
            kind, fmt, items, after = ulong(), c_int(), ulong(), ulong()
            data = ctypes.c_void_p()
            if x11.XGetWindowProperty(display, window, pid_atom, 0, 1, 0, 6,  # XA_CARDINAL
                                      ctypes.byref(kind), ctypes.byref(fmt),
                                      ctypes.byref(items), ctypes.byref(after),
                                      ctypes.byref(data)) != 0 or not data:
                continue
            owner = ctypes.cast(data, ctypes.POINTER(ulong))[0] if items.value else None
            x11.XFree(data)
            attributes = Attributes()
            if owner != pid or not x11.XGetWindowAttributes(display, window,
                                                            ctypes.byref(attributes)):
                continue
            if attributes.map_state == 2:  # IsViewable
                x11.XSetInputFocus(display, window, 2, 0)  # RevertToParent, CurrentTime
                x11.XSync(display, 0)
                return True
        return False
    finally:
        x11.XCloseDisplay(display)


# ---- reading the tree ----

def children(node):
    return [node.getChildAtIndex(i) for i in range(node.childCount)]


def walk(node):
    yield node
    for child in children(node):
        if child is not None:
            yield from walk(child)


def role(node):
    return node.getRoleName()


def showing(node):
    import pyatspi
    return node.getState().contains(pyatspi.STATE_SHOWING)


def focused(node):
    import pyatspi
    return node.getState().contains(pyatspi.STATE_FOCUSED)


def the_app(desktop, pid):
    for app in children(desktop):
        if app is not None and app.get_process_id() == pid:
            app.clear_cache()
            return app
    return None


def windows(app):
    return [w for w in children(app) if w is not None and showing(w)]


def named(nodes, kind):
    return [n for n in nodes if role(n) == kind]


def press(node):
    action = node.queryAction()
    names = [action.getName(i) for i in range(action.nActions)]
    check("Press" in names, "%s '%s' offers the action Press (has %s)" % (role(node), node.name,
                                                                          names))
    action.doAction(names.index("Press") if "Press" in names else 0)


def main():
    program, data_dir = sys.argv[1], sys.argv[2]
    work = tempfile.mkdtemp(prefix="kf-a11y-")
    server = bus = game = None
    try:
        # The program and its data folder, as installed; the score file is made at start.
        shutil.copy2(program, os.path.join(work, "kotonohafuda"))
        os.mkdir(os.path.join(work, "data"))
        for name in os.listdir(data_dir):
            if name != "score.dat":
                shutil.copy2(os.path.join(data_dir, name), os.path.join(work, "data", name))
        runtime = os.path.join(work, "runtime")
        os.mkdir(runtime, 0o700)

        server, display = start_x_server()
        env = dict(os.environ)
        env.update(DISPLAY=display, XDG_RUNTIME_DIR=runtime, QT_QPA_PLATFORM="xcb",
                   SDL_AUDIODRIVER="dummy", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
        for inherited in ("DBUS_SESSION_BUS_ADDRESS", "AT_SPI_BUS_ADDRESS", "WAYLAND_DISPLAY"):
            env.pop(inherited, None)
        bus, address = start_session_bus(env)
        env["DBUS_SESSION_BUS_ADDRESS"] = address
        os.environ.update(DISPLAY=display, XDG_RUNTIME_DIR=runtime,
                          DBUS_SESSION_BUS_ADDRESS=address)

        game = start_group([os.path.join(work, "kotonohafuda")], env=env, cwd=work)
        print("program pid %d on display %s" % (game.pid, display), flush=True)

        import pyatspi  # only now: it finds the accessibility bus through the session bus
        desktop = pyatspi.Registry.getDesktop(0)

        # ---- the title window, once the splash has handed over ----
        def title_window():
            if game.poll() is not None:
                raise Fatal("the program ended early with status %d" % game.returncode)
            app = the_app(desktop, game.pid)
            for w in windows(app) if app else []:
                labels = [n.name for n in named(walk(w), "label")]
                if w.name == "ことのは札 Ver1.00" and "世界記録：110010" in labels:
                    return w
            return None

        title = wait_for("the title window with its scores", title_window)
        nodes = list(walk(title))
        labels = [n.name for n in named(nodes, "label")]
        buttons = named(nodes, "push button")
        print("title labels: %s" % labels)
        check(labels[:2] == ["ことのは札", "挑戦するステージを選んでください"],
              "the title and the prompt are read first")
        check([b.name for b in buttons] == ["初級", "上級", "おまけ"],
              "the three stage buttons are named by their stage")
        check(labels.count("最高得点：10000") == 3, "each stage's best score is read")
        for record in ("世界記録：110010", "世界記録：106466", "世界記録：107396"):
            check(record in labels, "the record score '%s' is read" % record)
        check("制作\u3000ことのは札制作チーム\u30002026" in labels, "the credit line is read")
        check(all(n.name for n in nodes if role(n) in ("label", "push button")),
              "no label or button of the title window is nameless")

        # ---- keyboard: focus starts on the first stage, Tab walks the three stages ----
        check(focus_window_of(display, game.pid), "the title window can take the focus")
        wait_for("the focus on 初級", lambda: focused(buttons[0]), limit=10)
        check(True, "the focus starts on 初級")
        for i in (1, 2, 0):
            pyatspi.Registry.generateKeyboardEvent(0xFF09, None, pyatspi.KEY_SYM)  # Tab
            try:
                wait_for("the focus on %s" % buttons[i].name, lambda: focused(buttons[i]),
                         limit=10)
                check(True, "Tab moves the focus to %s" % buttons[i].name)
            except Fatal as error:
                check(False, str(error))

        # ---- the stage button, pressed through the tree ----
        press(buttons[0])

        def start_box():
            app = the_app(desktop, game.pid)
            for w in windows(app) if app else []:
                for n in walk(w):
                    if role(n) == "alert":
                        return n
            return None

        box = wait_for("the start message box (role alert)", start_box)
        box_nodes = list(walk(box))
        box_texts = [n.name for n in box_nodes if role(n) == "label"]
        print("message box: '%s' %s" % (box.name, box_texts))
        check("初級ステージ開始！" in box_texts + [box.name, box.description],
              "the start message box reads 初級ステージ開始！")
        ok = named(box_nodes, "push button")
        check([b.name for b in ok] == ["OK"], "the message box has one button, OK")
        if ok:
            press(ok[0])

        # ---- the game window ----
        def game_window():
            app = the_app(desktop, game.pid)
            for w in windows(app) if app else []:
                if any(role(n) == "alert" for n in walk(w)):
                    return None
                found = list(walk(w))
                if "1問目" in [n.name for n in named(found, "label")]:
                    return w
            return None

        board_window = wait_for("the game window at question 1", game_window)
        nodes = list(walk(board_window))
        labels = [n.name for n in named(nodes, "label")]
        buttons = named(nodes, "push button")
        print("game labels: %s" % labels)
        check(labels[:2] == ["初級", "1問目"], "the stage and the question number are read")
        for fixed in ("最高得点", "得点", "加算点"):
            check(fixed in labels, "the caption '%s' is read" % fixed)
        check(labels.count("10000") == 1 and labels.count("0") == 1,
              "the best score 10000 and the score 0 are read")
        kana = re.compile("^[\u3041-\u309f\u30a0-\u30ff]+$")
        readings = [name for name in labels if kana.match(name) and name != "パス"]
        check(len(readings) == 1, "one reading in kana is asked (%s)" % readings)
        board = [b for b in buttons if b.name != "パス"]
        names = [b.name for b in board]
        print("board: %s" % " ".join(names))
        check(len(board) == 36, "the board has 36 buttons")
        kanji = re.compile("^[\u3005\u4e00-\u9fff]+$")
        check(all(kanji.match(n) for n in names), "every board button is named by its kanji")
        check(len(set(names)) == 36, "the 36 names differ")
        check("パス" in [b.name for b in buttons], "the pass button is named パス")
        # The title window that had the focus is gone; a window manager would hand it on.
        check(focus_window_of(display, game.pid), "the game window can take the focus")
        try:
            wait_for("the focus on the first board button", lambda: focused(board[0]), limit=10)
            check(True, "the focus starts on the first board button")
            pyatspi.Registry.generateKeyboardEvent(0xFF09, None, pyatspi.KEY_SYM)  # Tab
            wait_for("the focus on the second board button", lambda: focused(board[1]),
                     limit=10)
            check(True, "Tab moves the focus along the board's first row")
        except Fatal as error:
            check(False, str(error))

        # A board button pressed through the tree answers the question.
        press(board[0])
        wait_for("question 2", lambda: "2問目" in [
            n.name for n in named(walk(board_window), "label")])
        check(True, "pressing a board button moves on to question 2")
        # The focus is still on the second board button: Space answers with it.
        pyatspi.Registry.generateKeyboardEvent(0x20, None, pyatspi.KEY_SYM)  # space
        wait_for("question 3", lambda: "3問目" in [
            n.name for n in named(walk(board_window), "label")])
        check(True, "Space on the focused board button moves on to question 3")

        # A signal ends the program at once, quietly.
        game.send_signal(signal.SIGTERM)
        try:
            check(game.wait(WAIT) == 0, "SIGTERM ends the program with status 0")
        except subprocess.TimeoutExpired:
            check(False, "the program ends within %gs of SIGTERM" % WAIT)
    except Fatal as error:
        check(False, str(error))
    finally:
        for process in (game, bus, server):
            end_group(process)
        shutil.rmtree(work, ignore_errors=True)

    if failures:
        print("%d check(s) failed" % len(failures))
        return 1
    print("all checks passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
