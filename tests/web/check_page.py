#!/usr/bin/python3
"""Drives the page in headless Chromium by selenium and holds what it shows and
gives against the native program's runs on the same files. (check_page_tasks.mjs
drives the visitors' tasks in Chromium and Firefox.)

usage: check_page.py SITE_DIR NATIVE_PROGRAM

Each case is reported on a line of its own; the last line counts the cases that
passed and failed, and the exit status is 1 when any failed. The screenshots and
the timings are left in SITE_DIR.
"""

import base64
import http.server
import json
import os
import pathlib
import re
import shutil
import subprocess
import sys
import tempfile
import threading
import time

from selenium import webdriver
from selenium.common.exceptions import TimeoutException
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys
from selenium.webdriver.support.ui import WebDriverWait

SOURCE = pathlib.Path(__file__).resolve().parents[2]
EDIT_NAME = "DEMO.ARY"
WAIT_SECONDS = 60

# The data files applied through the page: (case, file name, bytes).
APPLIED = [
    ("every keyword", "SETTINGS.DAT", (SOURCE / "examples/settings.dat").read_bytes()),
    ("one setting empties the keys", "TAB.DAT", b"tab = 8\n"),
    ("warnings only", "WARN.DAT",
     b"color = 15\nbcolor = &1FF\ncolor = A\nwwrap = &121\nf1 =ab  \nsf1 =x^ y\n"),
    ("CR LF line ends and comments", "CRLF.DAT",
     b"; keys\r\nf1 =^[[A^M\r\nf2 =\r\nf3 =exit^M\r\nfcolor = &4E ; red\r\n"),
    ("the F key area full", "FULL.DAT",
     b"".join(b"f%d =%s\n" % (key, b"k" * 7) for key in range(1, 11))),
    ("a name of lower-case letters", "lower.dat", b"insert = 1\nindent = 0\nwwrap = 0\n"),
    ("a name without an extension", "KEYS", b"sf1 =^[^[\nsf2 =q\n"),
]
# Lines that a run refuses, dropped on the page: (case, file name, bytes).
REFUSED = ("refused lines, dropped", "BAD.DAT", b"tab = 6\ncolor = 15\nwwrap=72\nf2 =cls^M\n")
# The page's controls in the order that Tab visits them, with an edit file, but
# the setting controls.
FOCUS_ORDER = ["edit-input", "try-demo", "edit-settings", "copy-settings", "data-input",
               "code-page", "data-text", "undo", "keys-ask", "diff", "copy-diff", "download-edit",
               "download-data", "forget"]
# Typed in the page's editor, key by key.
TYPED = "tab = 8\nblink = 0\nf1 =dir^M\n"


class Native:
    """The native program on files in a folder of its own."""

    def __init__(self, program, folder):
        self.program = program
        self.folder = folder

    def run(self, *args):
        return subprocess.run([self.program, *args], cwd=self.folder, capture_output=True,
                              check=False)

    def put(self, name, data):
        (self.folder / name).write_bytes(data)

    def take(self, name):
        return (self.folder / name).read_bytes()


class Results:
    def __init__(self):
        self.passed = 0
        self.failed = 0

    def case(self, name, problems):
        if problems:
            self.failed += 1
            print(f"FAIL {name}")
            for problem in problems:
                print(f"     {problem}")
        else:
            self.passed += 1
            print(f"ok   {name}")


def start_browser(downloads):
    options = webdriver.ChromeOptions()
    options.binary_location = "/usr/bin/chromium"
    for flag in ["--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
                 "--disable-background-networking", "--disable-component-update",
                 "--disable-sync", "--window-size=1200,2400",
                 f"--user-data-dir={tempfile.mkdtemp(prefix='customizer-chromium-')}"]:
        options.add_argument(flag)
    if os.getuid() == 0:
        options.add_argument("--no-sandbox")
    options.set_capability("goog:loggingPrefs", {"performance": "ALL", "browser": "ALL"})
    driver = webdriver.Chrome(service=Service("/usr/bin/chromedriver"), options=options)
    set_downloads(driver, downloads)
    # The browser's own start page made requests before the page was opened.
    requests_made(driver)
    return driver


def set_downloads(driver, folder):
    driver.execute_cdp_cmd("Page.setDownloadBehavior",
                           {"behavior": "allow", "downloadPath": str(folder)})


def wait(driver, condition, what):
    try:
        return WebDriverWait(driver, WAIT_SECONDS).until(lambda d: condition())
    except TimeoutException:
        console = [entry["message"] for entry in driver.get_log("browser")]
        raise AssertionError(f"timed out waiting for {what}; the console: {console}") from None


def requests_made(driver):
    """The URLs of every request the page made since the last call."""
    urls = []
    for entry in driver.get_log("performance"):
        message = json.loads(entry["message"])["message"]
        if message["method"] == "Network.requestWillBeSent":
            urls.append(message["params"]["request"]["url"])
    return urls


def open_page(driver, url):
    driver.get(url)
    wait(driver, lambda: driver.execute_script("return document.body.dataset.ready === 'true'"),
         "the module")


def choose(driver, input_id, path):
    # Emptied first, so that choosing the same file again is a change.
    driver.execute_script("document.getElementById(arguments[0]).value = '';", input_id)
    driver.find_element(By.ID, input_id).send_keys(str(path))


def settled(driver):
    """Whether the page has checked the text it shows."""
    return driver.execute_script(
        "return document.body.dataset.busy === undefined"
        " && document.getElementById('check-summary').textContent !== ''")


def editor_text(driver):
    return driver.execute_script("return window.dataEditor.state.doc.toString()")


def marked_lines(driver):
    """The editor's lines marked in its gutter: {line number: 'error' or 'warning'}."""
    return {int(number): kind for number, kind in driver.execute_script(
        "const top = (e) => Math.round(e.getBoundingClientRect().top);"
        "const numbers = new Map([...document.querySelectorAll("
        " '.cm-lineNumbers .cm-gutterElement')].map((e) => [top(e), e.textContent]));"
        "return [...document.querySelectorAll('.cm-gutter-lint .cm-gutterElement')]"
        " .filter((e) => e.querySelector('.cm-lint-marker'))"
        " .map((e) => [numbers.get(top(e)), e.querySelector('.cm-lint-marker-error')"
        " ? 'error' : 'warning']);")}


def drop(driver, zone_id, name, data):
    """Drops a file of `name` holding `data` on the drop zone `zone_id`."""
    driver.execute_script(
        "const [zone, name, coded] = arguments;"
        "const bytes = Uint8Array.from(atob(coded), (c) => c.charCodeAt(0));"
        "const files = new DataTransfer();"
        "files.items.add(new File([bytes], name));"
        "document.getElementById(zone).dispatchEvent("
        " new DragEvent('drop', {dataTransfer: files, bubbles: true, cancelable: true}));",
        zone_id, name, base64.b64encode(data).decode())


def choose_edit(driver, path):
    driver.execute_script("document.getElementById('edit-status').textContent = '';")
    choose(driver, "edit-input", path)
    wait(driver, lambda: driver.find_element(By.ID, "edit-status").text != "", "the edit file")


def choose_data(driver, folder, name, data, dropped=False):
    """Gives the page the data file `name` holding `data`, chosen or dropped, and
    keeps it in `folder` for the native runs."""
    path = folder / name
    path.write_bytes(data)
    driver.execute_script("document.getElementById('check-summary').textContent = '';")
    if dropped:
        drop(driver, "data-section", name, data)
    else:
        choose(driver, "data-input", path)
    wait(driver, lambda: settled(driver), "--check")


def shown_rows(driver):
    """The page's rows of settings and keys: (keyword, value cell's text)."""
    return driver.execute_script(
        "return [...document.querySelectorAll('#settings tr[data-keyword]')].map("
        " (row) => [row.dataset.keyword, row.cells[1].textContent]);")


def shown_value_problems(driver, shown_text):
    """The page's rows against --show's lines: each line's value (or its comment)
    stands in the row of its keyword, in --show's order."""
    problems = []
    rows = shown_rows(driver)
    lines = shown_text.split("\n")[1:-1]
    if len(rows) != len(lines):
        problems.append(f"{len(rows)} rows shown for {len(lines)} lines of --show")
    for (keyword, cell), line in zip(rows, lines):
        if line.startswith("; "):
            expected_keyword, expected = line[2:].split(": ", 1)
        else:
            expected_keyword, value = line.split("=", 1)
            expected_keyword, expected = expected_keyword.rstrip(), value.strip()
        # A value's comment (the colours' names) stands apart from it.
        if keyword != expected_keyword or not all(part in cell for part in expected.split(" ; ")):
            problems.append(f"row {keyword!r} {cell!r} for --show's {line!r}")
    return problems


def downloaded(folder, name):
    path = folder / name
    deadline = time.monotonic() + WAIT_SECONDS
    while time.monotonic() < deadline:
        if path.exists() and not list(folder.glob("*.crdownload")):
            return path.read_bytes()
        time.sleep(0.05)
    raise AssertionError(f"no download of {name}")


def download_problems(driver, work, native, case, data_name):
    """Downloads both files and holds them against the native run's, with no
    option for the keys, as the page runs without a choice."""
    problems = []
    native.put(EDIT_NAME, DEMO_IMAGE)
    native.put(data_name, (work / data_name).read_bytes())
    applied = native.run(EDIT_NAME, data_name)
    if applied.returncode != 0:
        return [f"the native run ended with {applied.returncode}: {applied.stdout!r}"]
    expected_edit = native.take(EDIT_NAME)
    expected_data = native.run("--show", EDIT_NAME).stdout
    folder = work / "downloads" / case.replace(" ", "-")
    folder.mkdir(parents=True)
    set_downloads(driver, folder)
    driver.find_element(By.ID, "download-edit").click()
    got_edit = downloaded(folder, EDIT_NAME)
    driver.find_element(By.ID, "download-data").click()
    got_data = downloaded(folder, "DEMO.DAT")
    if got_edit != expected_edit:
        differing = sum(a != b for a, b in zip(got_edit, expected_edit))
        problems.append(f"edit file: {len(got_edit)} bytes, {differing} differ from the native run's")
    if got_data != expected_data:
        problems.append(f"data file {got_data!r} is not --show's {expected_data!r}")
    return problems


def check_diagnostics(driver, work, native, data_name):
    """The page's list and notes against the native --check's lines."""
    problems = []
    native.put(data_name, (work / data_name).read_bytes())
    checked = native.run("--check", data_name).stdout.decode().split("\n")[:-1]
    listed = [item.get_property("textContent")
              for item in driver.find_elements(By.CSS_SELECTOR, "#notes li")]
    if listed != checked[:-1]:
        problems.append(f"listed {listed} for --check's {checked[:-1]}")
    if driver.find_element(By.ID, "check-summary").text != checked[-1]:
        problems.append(f"summary is not {checked[-1]!r}")
    expected = {}
    for line in checked[:-1]:
        number, kind = line.split(":")[1], line.split(": ")[1]
        if number.isdigit() and expected.get(int(number)) != "error":
            expected[int(number)] = kind
    marked = marked_lines(driver)
    if marked != expected:
        problems.append(f"the lines marked are {marked}, not {expected}")
    return problems


# The code pages that the browser's C library converts; the others are named as
# missing by --codepage=list.
BROWSER_CODE_PAGES = {437: "\u00c4", 850: "\u00d8", 866: "\u0416", 932: "\u30bf"}


def module_run(driver, args, files=None):
    """Runs the program in the page's worker with `args`, after putting `files`
    (name: bytes) there; returns its status, its output and the files' bytes."""
    return driver.execute_async_script(
        """const [args, files, done] = arguments;
        const put = Object.entries(files).map(([name, bytes]) => [name, Uint8Array.from(bytes)]);
        window.programRun({args, put, take: Object.keys(files)}).then((answer) => {
          const taken = {};
          for (const [name, bytes] of Object.entries(answer.files)) taken[name] = Array.from(bytes);
          const text = (bytes) => new TextDecoder().decode(bytes ?? new Uint8Array());
          done([answer.status, text(answer.out) + text(answer.err), taken]);
        });""",
        args, {name: list(data) for name, data in (files or {}).items()})


def code_page_problems(driver):
    """--codepage=list names the code pages the module lacks, and each one it has
    stores a character of its own as the native program does and shows it back."""
    problems = []
    status, listed, _ = module_run(driver, ["--codepage=list"])
    for line in listed.splitlines():
        number = int(line.split()[0])
        missing = line.endswith("(this system cannot convert it)")
        if missing == (number in BROWSER_CODE_PAGES):
            problems.append(f"--codepage=list says {line!r}")
    for number, character in BROWSER_CODE_PAGES.items():
        line = f"f1 ={character}\\dos~^M"
        status, said, files = module_run(
            driver, ["-C", str(number), EDIT_NAME, "CP.DAT"],
            {EDIT_NAME: DEMO_IMAGE, "CP.DAT": (line + "\n").encode()})
        stored = bytes(files[EDIT_NAME][0x2726:0x2726 + 10])
        expected = character.encode("cp932" if number == 932 else f"cp{number}") + b"\\dos~\r\0"
        if status != 0 or not stored.startswith(expected):
            problems.append(f"{number}: status {status}, {said!r}, stored {stored!r}")
        status, shown, _ = module_run(driver, ["--show", "-C", str(number), EDIT_NAME])
        if line not in shown.splitlines():
            problems.append(f"{number}: --show gives no {line!r}")
    status, said, _ = module_run(driver, ["-C", "437", EDIT_NAME, "CP.DAT"],
                                 {"CP.DAT": "f1 =\u20ac\n".encode()})
    if status != 255 or "\"\u20ac\" is not in code page 437" not in said:
        problems.append(f"the euro in 437: status {status}, {said!r}")
    return problems


def module_problems(requested, loaded, left):
    """Whether the page's requests `requested` loaded the module `loaded` and not
    the module `left`."""
    names = [url.rsplit("/", 1)[-1] for url in requested]
    problems = [] if loaded in names else [f"{loaded} was not loaded"]
    return problems + ([f"{left} was loaded"] if left in names else [])


def main():
    site = pathlib.Path(sys.argv[1]).resolve()
    program = str(pathlib.Path(sys.argv[2]).resolve())
    results = Results()
    work = pathlib.Path(tempfile.mkdtemp(prefix="customizer-check-web-"))
    native = Native(program, work / "native")
    native.folder.mkdir()
    global DEMO_IMAGE
    subprocess.run([SOURCE / "tools/make-demo-image", work / EDIT_NAME], check=True)
    DEMO_IMAGE = (work / EDIT_NAME).read_bytes()
    site_url = site.as_uri() + "/"
    driver = start_browser(work)
    timings = {}
    try:
        opened = time.monotonic()
        open_page(driver, site_url + "index.html")
        choose(driver, "edit-input", work / EDIT_NAME)
        wait(driver, lambda: driver.find_element(By.ID, "settings").is_displayed(), "settings")
        timings["page opened to edit file shown (ms)"] = round(
            (time.monotonic() - opened) * 1000)
        timings["in the page: module ready, edit file shown (ms since navigation)"] = [
            round(driver.execute_script(
                f"return performance.getEntriesByName('{mark}')[0].startTime"))
            for mark in ("module ready", "edit file shown")]
        requested = requests_made(driver)
        results.case("the module with SIMD where the browser has it",
                     module_problems(requested, "customizer-simd.js", "customizer.js"))

        native.put(EDIT_NAME, DEMO_IMAGE)
        shown = native.run("--show", EDIT_NAME).stdout.decode()
        results.case("the blank demo image's settings are --show's",
                     shown_value_problems(driver, shown))

        for case, name, data in APPLIED:
            choose_data(driver, work, name, data)
            problems = check_diagnostics(driver, work, native, name)
            if driver.find_element(By.ID, "download-edit").get_property("disabled"):
                problems.append("no download offered")
            else:
                problems += download_problems(driver, work, native, case, name)
            results.case(f"applied: {case}", problems)

        # The demo image customised, chosen as the edit file: its settings and
        # colours as --show reads them.
        native.put(EDIT_NAME, DEMO_IMAGE)
        native.put("SETTINGS.DAT", APPLIED[0][2])
        native.run(EDIT_NAME, "SETTINGS.DAT")
        driver.execute_script("document.getElementById('edit-status').textContent = '';")
        drop(driver, "edit-section", EDIT_NAME, native.take(EDIT_NAME))
        wait(driver, lambda: driver.find_element(By.ID, "edit-status").text != "", "the drop")
        shown = native.run("--show", EDIT_NAME).stdout.decode()
        problems = shown_value_problems(driver, shown)
        colours = dict(shown_rows(driver))
        for keyword, words in re.findall(r"^(\w+) = &[0-9A-F]{2} ; (.*)$", shown, re.M):
            if words not in colours.get(keyword, ""):
                problems.append(f"{keyword} shown as {colours.get(keyword)!r}, not {words}")
        swatch = driver.execute_script(
            "const s = getComputedStyle(document.querySelector("
            "'tr[data-keyword=bcolor] .swatch')); return [s.color, s.backgroundColor];")
        if swatch != ["rgb(255, 255, 255)", "rgb(0, 0, 170)"]:
            problems.append(f"bcolor's swatch is {swatch}")
        results.case("a customised image dropped: its settings and colours are --show's",
                     problems)
        driver.save_screenshot(str(site / "screenshot-demo.png"))

        # Its settings taken into the editor reproduce it.
        driver.find_element(By.ID, "edit-settings").click()
        wait(driver, lambda: settled(driver), "the settings' check")
        editor = editor_text(driver)
        problems = [] if editor == shown else [f"the editor holds {editor!r}"]
        if "no setting" not in driver.find_element(By.ID, "diff-status").text:
            problems.append("a change is shown for the file's own settings")
        results.case("the shown settings put in the editor change nothing", problems)

        # By the keyboard alone: Tab goes through the controls in the page's order,
        # the change among them, and each of them is labelled.
        driver.find_element(By.ID, "data-text").send_keys(Keys.CONTROL, Keys.END)
        driver.find_element(By.ID, "data-text").send_keys("tab = 8\n")
        wait(driver, lambda: "tab = 8" in driver.find_element(By.ID, "diff").text, "the change")
        driver.execute_script("document.getElementById(arguments[0]).focus();", FOCUS_ORDER[0])
        focused = [FOCUS_ORDER[0]]
        # The setting controls stand between the text and the change, in their own order.
        while focused[-1] != FOCUS_ORDER[-1] and len(focused) < 200:
            ActionChains(driver).send_keys(Keys.TAB).perform()
            focused.append(driver.execute_script("return document.activeElement.id"))
        outside = [id for id in focused if not id.startswith("control")]
        problems = [] if outside == FOCUS_ORDER else [f"Tab goes through {outside}"]
        if focused[focused.index("data-text") + 1:focused.index("undo")][:2] != [
                "controls-summary", "control-tab"]:
            problems.append("Tab does not go from the text to the controls")
        unlabelled = driver.execute_script(
            "return [...document.querySelectorAll('input, textarea, button')].filter("
            " (control) => control.labels.length === 0 && !control.textContent.trim()"
            ").map((control) => control.id).concat("
            " document.getElementById('data-text').getAttribute('aria-label') ? [] : ['data-text']);")
        problems += [f"{control} has no label" for control in unlabelled]
        results.case("keyboard and labels", problems)

        # On a phone's screen, an edit file with a long key string fits its width.
        native.put(EDIT_NAME, DEMO_IMAGE)
        native.put("LONG.DAT", APPLIED[0][2] + b"sf3 =" + b"x" * 150 + b"\n")
        native.run(EDIT_NAME, "LONG.DAT")
        driver.set_window_size(390, 2400)
        driver.execute_script("document.getElementById('edit-status').textContent = '';")
        drop(driver, "edit-section", EDIT_NAME, native.take(EDIT_NAME))
        wait(driver, lambda: driver.find_element(By.ID, "edit-status").text != "", "the drop")
        widths = driver.execute_script(
            "return [document.documentElement.scrollWidth, window.innerWidth];")
        results.case("fits a phone's width", [] if widths[0] <= widths[1] else
                     [f"the page is {widths[0]} pixels wide in a window of {widths[1]}"])
        driver.save_screenshot(str(site / "screenshot-phone.png"))
        driver.set_window_size(1200, 2400)

        # Typed key by key, each line checked as it comes.
        choose_edit(driver, work / EDIT_NAME)
        textarea = driver.find_element(By.ID, "data-text")
        textarea.send_keys(Keys.CONTROL, "a")
        textarea.send_keys(Keys.DELETE)
        textarea.send_keys("tab = 6")
        wait(driver, lambda: marked_lines(driver) == {1: "error"}, "the typed line's error")
        textarea.send_keys(Keys.CONTROL, "a")
        textarea.send_keys(Keys.DELETE)
        textarea.send_keys(TYPED)
        # The lines typed keep the name of the data file chosen before.
        typed_name = driver.find_element(By.ID, "data-name").text
        (work / typed_name).write_bytes(TYPED.encode())
        wait(driver, lambda: not driver.find_element(By.ID, "download-edit").get_property(
            "disabled") and "3 setting lines" in driver.find_element(By.ID, "check-summary").text,
             "the typed file's check")
        problems = check_diagnostics(driver, work, native, typed_name)
        results.case("typed in the editor", problems + download_problems(
            driver, work, native, "typed", typed_name))

        # Refused lines: their diagnostics beside them, and nothing offered.
        case, name, data = REFUSED
        choose_data(driver, work, name, data, dropped=True)
        problems = check_diagnostics(driver, work, native, name)
        for button in ("download-edit", "download-data"):
            if not driver.find_element(By.ID, button).get_property("disabled"):
                problems.append(f"{button} is offered")
        results.case(case, problems)
        driver.save_screenshot(str(site / "screenshot-refused.png"))

        # A file that is no edit file: refused with the program's reason.
        (work / "SHORT.ARY").write_bytes(b"x" * 100)
        native.put("SHORT.ARY", b"x" * 100)
        reason = native.run("--show", "SHORT.ARY").stderr.decode().strip()
        choose_edit(driver, work / "SHORT.ARY")
        status = driver.find_element(By.ID, "edit-status").text
        problems = [] if reason in status else [f"{status!r} does not give {reason!r}"]
        if driver.find_element(By.ID, "settings").is_displayed():
            problems.append("settings are shown")
        results.case("a file that is no edit file", problems)

        results.case("code pages in the browser: those its C library has round-trip",
                     code_page_problems(driver))

        outside = [url for url in requested + requests_made(driver)
                   if not (url.startswith(site_url) or url.startswith(("data:", "blob:")))]
        results.case("no request beyond the page's own files",
                     [f"requested {url}" for url in outside])
        errors = [entry["message"] for entry in driver.get_log("browser")
                  if entry["level"] == "SEVERE"]
        results.case("no error in the page's console", errors)

        # The same page from a static server on this machine.
        handler = lambda *args: http.server.SimpleHTTPRequestHandler(
            *args, directory=str(site))
        http.server.SimpleHTTPRequestHandler.log_message = lambda *args: None
        server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
        threading.Thread(target=server.serve_forever, daemon=True).start()
        served = f"http://127.0.0.1:{server.server_port}/"
        try:
            open_page(driver, served + "index.html")
            choose(driver, "edit-input", work / EDIT_NAME)
            wait(driver, lambda: driver.find_element(By.ID, "settings").is_displayed(),
                 "settings")
            outside = [url for url in requests_made(driver)
                       if not url.startswith((served, "data:", "blob:"))]
            results.case("served by a static server",
                         [f"requested {url}" for url in outside])
        finally:
            server.shutdown()

        # A browser without WebAssembly's SIMD, where no module that uses it is
        # valid: the page loads the module without, which runs as the native program.
        driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument",
                               {"source": "WebAssembly.validate = () => false;"})
        open_page(driver, site_url + "index.html")
        (work / "PLAIN.ARY").write_bytes(DEMO_IMAGE)
        choose_edit(driver, work / "PLAIN.ARY")
        problems = module_problems(requests_made(driver), "customizer.js", "customizer-simd.js")
        native.put(EDIT_NAME, DEMO_IMAGE)
        problems += shown_value_problems(driver, native.run("--show", EDIT_NAME).stdout.decode())
        case, name, data = APPLIED[3]
        choose_data(driver, work, name, data)
        problems += check_diagnostics(driver, work, native, name)
        results.case("the module without SIMD where the browser lacks it", problems)
    finally:
        driver.quit()

    timings["page.js bytes (the page's script and its editor)"] = len(
        (site / "page.js").read_bytes())
    for script in ("customizer.js", "customizer-simd.js"):
        module = (site / script).read_bytes()
        code = max(re.findall(rb"data:application/octet-stream;base64,([A-Za-z0-9+/=]*)",
                              module), key=len)
        timings[f"{script} bytes (the worker's source, the module's code inside)"] = len(module)
        timings[f"{script}: the module's WebAssembly code, bytes"] = len(
            base64.b64decode(code))
    (site / "check-web-timings.json").write_text(json.dumps(timings, indent=2) + "\n")
    for what, value in timings.items():
        print(f"     {what}: {value}")
    print(f"{results.passed} passed, {results.failed} failed")
    shutil.rmtree(work, ignore_errors=True)
    return 1 if results.failed else 0


if __name__ == "__main__":
    sys.exit(main())
