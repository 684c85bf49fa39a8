#!/usr/bin/python3
"""Headless Chromium for the web page: a page to drive through the DevTools
protocol over a pipe, offline and on a fresh profile. Chromium is
MSW_CHROMIUM if set, else chromium on PATH.

  chromium.py screenshot URL PNG [WIDTHxHEIGHT]    the page once it has drawn,
                                                   the pointer on its first plot

serve_isolated(folder) serves a folder on 127.0.0.1 with the headers that
make its pages cross-origin isolated (shared memory with a Worker, and the
finer clock).
"""
import base64
import contextlib
import fcntl
import functools
import http.server
import json
import os
import select
import shutil
import subprocess
import sys
import tempfile
import threading
import time

class _Isolated(http.server.SimpleHTTPRequestHandler):
    def end_headers(self):
        self.send_header("Cross-Origin-Opener-Policy", "same-origin")
        self.send_header("Cross-Origin-Embedder-Policy", "require-corp")
        super().end_headers()

    def log_message(self, *args):
        pass


@contextlib.contextmanager
def serve_isolated(folder):
    """http://127.0.0.1:PORT/ for folder, cross-origin isolated, while the block runs."""
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), functools.partial(_Isolated, directory=folder))
    thread = threading.Thread(target=server.serve_forever, daemon=True)
    thread.start()
    try:
        yield "http://127.0.0.1:%d/" % server.server_address[1]
    finally:
        server.shutdown()
        server.server_close()
        thread.join()


def executable():
    exe = os.environ.get("MSW_CHROMIUM") or shutil.which("chromium") or shutil.which("chromium-browser")
    if not exe:
        sys.exit("chromium.py: chromium not found; install Debian's chromium or set MSW_CHROMIUM")
    return exe


def command(profile, *args):
    cmd = [executable(), "--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
           "--disable-background-networking", "--disable-component-update", "--disable-sync",
           "--disable-dev-shm-usage",
           # No name resolves, so that nothing on the network can be reached.
           "--host-resolver-rules=MAP * ~NOTFOUND, EXCLUDE 127.0.0.1",
           "--user-data-dir=" + profile, *args]
    # Chromium's sandbox refuses to start as root.
    if os.geteuid() == 0:
        cmd.insert(1, "--no-sandbox")
    return cmd


def above(fd, low):
    """fd moved to a descriptor number of at least low."""
    moved = fcntl.fcntl(fd, fcntl.F_DUPFD, low)
    os.close(fd)
    return moved


class Browser:
    """Chromium driven through the DevTools protocol on a pipe, in real time:
    messages are JSON, each ended by a NUL byte."""

    def __init__(self, size="1400x1000"):
        self._profile = tempfile.TemporaryDirectory(prefix="msw-chromium-")
        to_chromium, self._write = os.pipe()
        self._read, from_chromium = os.pipe()
        # Above 4, so that moving them to 3 and 4 overwrites neither (bash, not
        # sh, takes descriptors above 9).
        to_chromium, from_chromium = (above(fd, 10) for fd in (to_chromium, from_chromium))
        # Chromium reads the protocol on descriptor 3 and writes it on 4.
        cmd = command(self._profile.name, "--remote-debugging-pipe", "--window-size=" + size.replace("x", ","),
                      "--hide-scrollbars", "about:blank")
        self._log = open(os.path.join(self._profile.name, "chromium.log"), "w+")
        self._proc = subprocess.Popen(
            ["/bin/bash", "-c", 'exec "$0" "$@" 3<&%d 4>&%d' % (to_chromium, from_chromium), *cmd],
            pass_fds=(to_chromium, from_chromium), stdout=self._log, stderr=self._log, cwd=self._profile.name)
        os.close(to_chromium)
        os.close(from_chromium)
        self._id, self._buffer = 0, b""

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()

    def close(self):
        try:
            self.send("Browser.close", timeout=10)
        except Exception:
            self._proc.kill()
        try:
            self._proc.wait(timeout=20)
        except subprocess.TimeoutExpired:
            self._proc.kill()
            self._proc.wait()
        os.close(self._write)
        os.close(self._read)
        self._log.close()
        self._profile.cleanup()

    def send(self, method, params=None, session=None, timeout=60):
        self._id += 1
        message = {"id": self._id, "method": method, "params": params or {}}
        if session:
            message["sessionId"] = session
        os.write(self._write, json.dumps(message).encode() + b"\0")
        end = time.monotonic() + timeout
        while True:
            while b"\0" in self._buffer:
                line, self._buffer = self._buffer.split(b"\0", 1)
                reply = json.loads(line)
                if reply.get("id") == self._id:
                    if "error" in reply:
                        raise RuntimeError("%s: %s" % (method, reply["error"]))
                    return reply.get("result", {})
            left = end - time.monotonic()
            if left <= 0 or not select.select([self._read], [], [], left)[0]:
                raise TimeoutError("chromium did not answer " + method)
            chunk = os.read(self._read, 1 << 20)
            if not chunk:
                try:
                    status = "exit status %d" % self._proc.wait(timeout=10)
                except subprocess.TimeoutExpired:
                    status = "its pipe closed"
                self._log.seek(0)
                raise RuntimeError("%s stopped (%s): %s" % (self._proc.args[3], status,
                                                             self._log.read()[-2000:].strip()))
            self._buffer += chunk

    def open(self, url):
        target = self.send("Target.createTarget", {"url": url})["targetId"]
        session = self.send("Target.attachToTarget", {"targetId": target, "flatten": True})["sessionId"]
        return Tab(self, target, session)


# The page has run once its status or its error holds text.
DRAWN = "document.getElementById('msw-status').textContent || document.getElementById('msw-error').textContent"


class Tab:
    def __init__(self, browser, target, session):
        self._browser, self._target, self._session = browser, target, session

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self._browser.send("Target.closeTarget", {"targetId": self._target})

    def send(self, method, params=None, timeout=60):
        return self._browser.send(method, params, self._session, timeout)

    def evaluate(self, expression):
        r = self.send("Runtime.evaluate", {"expression": expression, "returnByValue": True, "awaitPromise": True})
        if "exceptionDetails" in r:
            raise RuntimeError("%s: %s" % (expression, r["exceptionDetails"]))
        return r["result"].get("value")

    def wait(self, expression, timeout=30):
        """Polls until expression is true; an expression that throws, on a page
        still loading, is not."""
        end = time.monotonic() + timeout
        while not self._true(expression):
            if time.monotonic() > end:
                raise TimeoutError("the page never made true: " + expression)
            time.sleep(0.02)

    def _true(self, expression):
        try:
            return self.evaluate("(() => { try { return !!(%s); } catch (e) { return false; } })()" % expression)
        except RuntimeError as e:
            # A cross-origin isolated page is moved into a process of its own
            # as it loads: until then it has no context to evaluate in.
            if "execution context" in str(e):
                return False
            raise

    def point(self, selector, fx=0.5, fy=0.5):
        """Moves the pointer to a fraction (fx, fy) of the element's box."""
        x, y = self.evaluate("(() => { const r = document.querySelector(%s).getBoundingClientRect();"
                             " return [r.left + %r * r.width, r.top + %r * r.height]; })()"
                             % (json.dumps(selector), fx, fy))
        self.send("Input.dispatchMouseEvent", {"type": "mouseMoved", "x": x, "y": y})

    def screenshot(self, png):
        data = self.send("Page.captureScreenshot", {"format": "png"})["data"]
        with open(png, "wb") as f:
            f.write(base64.b64decode(data))


def screenshot(url, png, size="1400x1000"):
    """The page once drawn, the pointer on the first plot and its values read out."""
    with Browser(size) as b, b.open(url) as tab:
        try:
            tab.wait(DRAWN)
        except TimeoutError:
            raise RuntimeError(url + ": no table and no message in 30 s; is it the page build/web/index.html?")
        if tab.evaluate("!!document.querySelector('#plot-fk .u-over')"):
            tab.point("#plot-fk .u-over", 0.3, 0.5)
        tab.screenshot(png)


if __name__ == "__main__":
    a = sys.argv[1:]
    if len(a) not in (3, 4) or a[0] != "screenshot":
        sys.exit(__doc__)
    try:
        screenshot(*a[1:])
    except (RuntimeError, TimeoutError, OSError) as e:
        sys.exit("chromium.py: %s" % e)
