#!/usr/bin/python3
"""Takes screenshots of the page as a player sees it: the title, a board (at its sixth question)
and the answer list after a quick perfect game of 初級, at a desktop size (1280 x 800) and a
phone's (390 x 844 at 3 device pixels a CSS pixel), in Chromium and in WebKitGTK (under Xvfb).
Serves the built site itself on 127.0.0.1. Needs Debian's python3-selenium, chromium,
chromium-driver, webkit2gtk-driver and xvfb; run with Debian's own python3.

    docs/web-screenshots.py SITE OUT-DIR [chromium|webkit ...]
    (SITE: the folder scripts/web.sh prints; WebKitGTK runs under xvfb-run)

Prints what each run found: the window caption, the start message, the end message and the
answer list's first line; a run that stops short fails.
"""
import functools
import http.server
import pathlib
import re
import sys
import threading
import time

from selenium import webdriver
from selenium.webdriver.common.by import By

ROOT = pathlib.Path(__file__).resolve().parent.parent
SIZES = {"desktop": (1280, 800, 1.0), "phone": (390, 844, 3.0)}


def stage_answers():
    """The readings of 初級 and their kanji, from the stage table, to play a perfect game."""
    table = (ROOT / "core/modQuizData.cpp").read_text(encoding="utf-8")
    stage = table.split("kStage0Words")[1].split("};")[0]
    return {yomi: kanji for kanji, yomi in re.findall(r'\{ "([^"]+)", "([^"]+)" \}', stage)}


def browser(engine, size):
    width, height, ratio = SIZES[size]
    if engine == "webkit":
        options = webdriver.WebKitGTKOptions()
        options.binary_location = "/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser"
        options.add_argument("--automation")
        driver = webdriver.WebKitGTK(options=options)
        # WebKitGTK has no device emulation: the phone is a narrow window at one pixel a pixel.
        driver.set_window_size(width, height)
        return driver
    options = webdriver.ChromeOptions()
    options.binary_location = "/usr/bin/chromium"
    for flag in ("--headless=new", "--no-sandbox", "--hide-scrollbars"):
        options.add_argument(flag)
    options.add_experimental_option(
        "mobileEmulation",
        {"deviceMetrics": {"width": width, "height": height, "pixelRatio": ratio,
                           "touch": size == "phone"}})
    return webdriver.Chrome(options=options)


def play(url, out, engine, size, answers):
    driver = browser(engine, size)
    find = functools.partial(driver.find_element, By.ID)

    def wait(condition, seconds=30):
        end = time.time() + seconds
        while time.time() < end:
            try:
                if condition():
                    return
            except Exception:  # the element is not there yet
                pass
            time.sleep(0.05)
        raise TimeoutError(f"{engine} {size}: the page stopped short")

    def box_open():
        return find("msgbox").get_attribute("open") is not None

    def shot(name):
        time.sleep(1.0)  # WebKitGTK paints a moment after the change under Xvfb
        driver.save_screenshot(str(out / f"{engine}-{size}-{name}.png"))

    try:
        driver.get(url)
        wait(lambda: find("lblBestScore0").text.startswith("最高得点：1"))
        shot("title")
        find("cmdLevel0").click()
        wait(box_open)
        start = find("msgbox-text").text
        find("msgbox-ok").click()
        board = driver.find_elements(By.CSS_SELECTOR, "#board button")
        for question in range(30):
            wait(lambda: find("lblShutsudai").text == f"{question + 1}問目")
            if question == 5:
                shot("board")
            kanji = answers[find("lblYomi").text]
            next(button for button in board if button.text == kanji).click()
        wait(box_open)
        end = find("msgbox-text").text.replace("\n", " / ")
        find("msgbox-ok").click()
        wait(lambda: find("txtAnswer").get_attribute("value"))
        shot("answers")
        first = find("txtAnswer").get_attribute("value").split("\n")[2]
        print(f"{engine} {size}: {driver.title} | {start} | {end} | {first}")
    finally:
        driver.quit()


def main():
    site, out = pathlib.Path(sys.argv[1]), pathlib.Path(sys.argv[2])
    engines = sys.argv[3:] or ["chromium"]
    out.mkdir(parents=True, exist_ok=True)

    class Quiet(http.server.SimpleHTTPRequestHandler):
        def log_message(self, *args):
            pass

    handler = functools.partial(Quiet, directory=str(site))
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    url = f"http://127.0.0.1:{server.server_address[1]}/"
    answers = stage_answers()
    for engine in engines:
        for size in SIZES:
            play(url, out, engine, size, answers)
    server.shutdown()


if __name__ == "__main__":
    main()
