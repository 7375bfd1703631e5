#!/usr/bin/python3
"""Takes screenshots of the page as a player sees it: the title, a board (at its sixth question)
and the answer list after a quick perfect game of 初級, at a desktop size (1280 x 800) and a
phone's (390 x 844 at 3 device pixels a CSS pixel), in Chromium, Firefox ESR and WebKitGTK.
Serves the built site itself on 127.0.0.1. Needs Debian's python3-selenium, chromium,
chromium-driver, firefox-esr, webkit2gtk-driver and xvfb; run with Debian's own python3.

    docs/web-screenshots.py SITE OUT-DIR [chromium|firefox|webkit ...]
    (SITE: the folder scripts/web.sh prints; run WebKitGTK under xvfb-run)

Prints what each run found: the window caption, the start message, the end message and the
answer list's first line, and anything the page wrote to the console; a run that stops short
fails. Firefox is driven over WebDriver BiDi by the few lines of WebSocket below (Debian
packages no geckodriver); WebKitGTK has no device emulation, so its phone is a narrow window.
"""
import base64
import functools
import http.server
import json
import os
import pathlib
import re
import shutil
import socket
import struct
import subprocess
import sys
import tempfile
import threading
import time

ROOT = pathlib.Path(__file__).resolve().parent.parent
SIZES = {"desktop": (1280, 800, 1.0), "phone": (390, 844, 3.0)}


def stage_answers():
    """The readings of 初級 and their kanji, from the stage table, to play a perfect game."""
    table = (ROOT / "core/modQuizData.cpp").read_text(encoding="utf-8")
    stage = table.split("kStage0Words")[1].split("};")[0]
    return {yomi: kanji for kanji, yomi in re.findall(r'\{ "([^"]+)", "([^"]+)" \}', stage)}


class Selenium:
    """Chromium or WebKitGTK through Selenium."""

    def __init__(self, engine, size):
        from selenium import webdriver

        width, height, ratio = SIZES[size]
        if engine == "webkit":
            options = webdriver.WebKitGTKOptions()
            options.binary_location = "/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser"
            options.add_argument("--automation")
            self.driver = webdriver.WebKitGTK(options=options)
            self.driver.set_window_size(width, height)
        else:
            options = webdriver.ChromeOptions()
            options.binary_location = "/usr/bin/chromium"
            for flag in ("--headless=new", "--no-sandbox", "--hide-scrollbars"):
                options.add_argument(flag)
            options.add_experimental_option("mobileEmulation", {"deviceMetrics": {
                "width": width, "height": height, "pixelRatio": ratio,
                "touch": size == "phone"}})
            options.set_capability("goog:loggingPrefs", {"browser": "ALL"})
            self.driver = webdriver.Chrome(options=options)
        self.engine = engine

    def open(self, url):
        self.driver.get(url)

    def js(self, expression):
        return self.driver.execute_script("return " + expression)

    def click(self, selector):
        from selenium.webdriver.common.by import By

        # A real click: the browser lets a page start its sound only from one.
        self.driver.find_element(By.CSS_SELECTOR, selector).click()

    def shot(self, path):
        self.driver.save_screenshot(str(path))

    def console(self):
        return [] if self.engine == "webkit" else [e["message"] for e in self.driver.get_log("browser")]

    def quit(self):
        self.driver.quit()


class Firefox:
    """Firefox ESR over WebDriver BiDi, on a WebSocket of its own."""

    def __init__(self, size):
        width, height, self.ratio = SIZES[size]
        self.viewport = {"width": width, "height": height}
        self.profile = tempfile.mkdtemp(prefix="kf-firefox-")
        with socket.socket() as probe:
            probe.bind(("127.0.0.1", 0))
            port = probe.getsockname()[1]
        self.process = subprocess.Popen(
            ["firefox-esr", "--headless", "--no-remote", "--profile", self.profile,
             "--remote-debugging-port", str(port), "about:blank"],
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        for _ in range(150):
            try:
                self.socket = socket.create_connection(("127.0.0.1", port))
                break
            except OSError:
                time.sleep(0.2)
        key = base64.b64encode(os.urandom(16)).decode()
        self.socket.sendall((f"GET /session HTTP/1.1\r\nHost: 127.0.0.1:{port}\r\n"
                             "Upgrade: websocket\r\nConnection: Upgrade\r\n"
                             f"Sec-WebSocket-Key: {key}\r\nSec-WebSocket-Version: 13\r\n\r\n")
                            .encode())
        self.buffer = b""
        while b"\r\n\r\n" not in self.buffer:
            self.buffer += self.socket.recv(4096)
        self.buffer = self.buffer.split(b"\r\n\r\n", 1)[1]
        self.last_id, self.logs = 0, []
        self.command("session.new", capabilities={})
        self.command("session.subscribe", events=["log.entryAdded"])
        self.context = self.command("browsingContext.getTree")["contexts"][0]["context"]

    def send(self, message):
        data, mask = json.dumps(message).encode(), os.urandom(4)
        length = len(data)
        if length < 126:
            header = bytes([0x81, 0x80 | length])
        elif length < 65536:
            header = bytes([0x81, 0x80 | 126]) + struct.pack(">H", length)
        else:
            header = bytes([0x81, 0x80 | 127]) + struct.pack(">Q", length)
        self.socket.sendall(header + mask + bytes(b ^ mask[i % 4] for i, b in enumerate(data)))

    def receive(self):
        def need(count):
            while len(self.buffer) < count:
                self.buffer += self.socket.recv(65536)

        need(2)
        length, start = self.buffer[1] & 0x7F, 2
        if length == 126:
            need(4)
            length, start = struct.unpack(">H", self.buffer[2:4])[0], 4
        elif length == 127:
            need(10)
            length, start = struct.unpack(">Q", self.buffer[2:10])[0], 10
        need(start + length)
        data, self.buffer = self.buffer[start:start + length], self.buffer[start + length:]
        return json.loads(data)

    def command(self, method, **params):
        self.last_id += 1
        self.send({"id": self.last_id, "method": method, "params": params})
        while True:
            message = self.receive()
            if message.get("method") == "log.entryAdded":
                self.logs.append(message["params"].get("text"))
            elif message.get("id") == self.last_id:
                if message.get("type") == "error":
                    raise RuntimeError(message)
                return message["result"]

    def open(self, url):
        self.command("browsingContext.setViewport", context=self.context,
                     viewport=self.viewport, devicePixelRatio=self.ratio)
        self.command("browsingContext.navigate", context=self.context, url=url, wait="complete")

    def js(self, expression):
        result = self.command("script.evaluate", expression=expression,
                              target={"context": self.context}, awaitPromise=True,
                              userActivation=True)
        return result.get("result", {}).get("value")

    def click(self, selector):
        self.js(f"document.querySelector({json.dumps(selector)}).click()")

    def shot(self, path):
        data = self.command("browsingContext.captureScreenshot", context=self.context)["data"]
        pathlib.Path(path).write_bytes(base64.b64decode(data))

    def console(self):
        return self.logs

    def quit(self):
        self.process.terminate()
        self.process.wait()
        shutil.rmtree(self.profile, ignore_errors=True)


def play(url, out, engine, size, answers):
    page = Firefox(size) if engine == "firefox" else Selenium(engine, size)

    def text(element):
        return page.js(f"document.getElementById('{element}').textContent")

    def wait(expression, seconds=30):
        end = time.time() + seconds
        while time.time() < end:
            if page.js(expression):
                return
            time.sleep(0.05)
        raise TimeoutError(f"{engine} {size}: the page stopped short at {expression}")

    def shot(name):
        time.sleep(1.0)  # WebKitGTK paints a moment after the change under Xvfb
        page.shot(out / f"{engine}-{size}-{name}.png")

    box_open = "document.getElementById('msgbox').open"
    try:
        page.open(url)
        wait("document.getElementById('lblBestScore0').textContent.startsWith('最高得点：1')")
        shot("title")
        page.click("#cmdLevel0")
        wait(box_open)
        start = text("msgbox-text")
        page.click("#msgbox-ok")
        for question in range(30):
            wait(f"document.getElementById('lblShutsudai').textContent === '{question + 1}問目'")
            if question == 5:
                shot("board")
            kanji = json.dumps(answers[text("lblYomi")])
            place = page.js(f"[...document.querySelectorAll('#board button')]"
                            f".findIndex((b) => b.textContent === {kanji})")
            page.click(f"#board button:nth-child({place + 1})")
        wait(box_open)
        end = text("msgbox-text").replace("\n", " / ")
        page.click("#msgbox-ok")
        wait("document.getElementById('txtAnswer').value")
        shot("answers")
        first = page.js("document.getElementById('txtAnswer').value.split('\\n')[2]")
        print(f"{engine} {size}: {page.js('document.title')} | {start} | {end} | {first}")
        for line in page.console():
            print(f"{engine} {size} console: {line}")
    finally:
        page.quit()


def main():
    site, out = pathlib.Path(sys.argv[1]), pathlib.Path(sys.argv[2])
    engines = sys.argv[3:] or ["chromium"]
    out.mkdir(parents=True, exist_ok=True)

    class Quiet(http.server.SimpleHTTPRequestHandler):
        def log_message(self, *args):
            pass

    server = http.server.ThreadingHTTPServer(
        ("127.0.0.1", 0), functools.partial(Quiet, directory=str(site)))
    threading.Thread(target=server.serve_forever, daemon=True).start()
    url = f"http://127.0.0.1:{server.server_address[1]}/"
    answers = stage_answers()
    for engine in engines:
        for size in SIZES:
            play(url, out, engine, size, answers)
    server.shutdown()


if __name__ == "__main__":
    main()
