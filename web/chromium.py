#!/usr/bin/python3
"""Headless Chromium for the web page: the page's DOM after it has run, or a
screenshot of it. Chromium is MSW_CHROMIUM if set, else chromium on PATH.

  chromium.py dom URL            print the DOM
  chromium.py screenshot URL PNG [WIDTHxHEIGHT]
"""
import os
import shutil
import subprocess
import sys
import tempfile

# Time the page has to load its WebAssembly and draw, in the browser's own
# virtual time; a page that is done earlier is dumped at once.
BUDGET_MS = 20000


def executable():
    exe = os.environ.get("MSW_CHROMIUM") or shutil.which("chromium") or shutil.which("chromium-browser")
    if not exe:
        sys.exit("chromium.py: chromium not found; install Debian's chromium or set MSW_CHROMIUM")
    return exe


def run(url, *args):
    """Chromium's standard output for url, on a fresh profile, offline."""
    with tempfile.TemporaryDirectory(prefix="msw-chromium-") as profile:
        cmd = [executable(), "--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
               "--disable-background-networking", "--disable-component-update", "--disable-sync",
               # No name resolves, so that nothing on the network can be reached.
               "--host-resolver-rules=MAP * ~NOTFOUND, EXCLUDE 127.0.0.1",
               "--user-data-dir=" + profile, *args, url]
        # Chromium's sandbox refuses to start as root.
        if os.geteuid() == 0:
            cmd.insert(1, "--no-sandbox")
        p = subprocess.run(cmd, capture_output=True, text=True, timeout=120, cwd=profile)
        if p.returncode != 0:
            raise RuntimeError("chromium failed (%d) on %s: %s" % (p.returncode, url, p.stderr.strip()))
        return p.stdout


def dom(url):
    """The DOM once the page has run, in virtual time: performance.now()
    stands still there, and the page's timings read 0."""
    return run(url, "--dump-dom", "--virtual-time-budget=%d" % BUDGET_MS)


def screenshot(url, png, size="1400x1000"):
    png = os.path.abspath(png)
    run(url, "--virtual-time-budget=%d" % BUDGET_MS, "--screenshot=" + png, "--window-size=" + size.replace("x", ","), "--hide-scrollbars")
    if not os.path.isfile(png):
        raise RuntimeError("chromium wrote no screenshot of " + url)


if __name__ == "__main__":
    a = sys.argv[1:]
    if len(a) == 2 and a[0] == "dom":
        sys.stdout.write(dom(a[1]))
    elif len(a) in (3, 4) and a[0] == "screenshot":
        screenshot(*a[1:])
    else:
        sys.exit(__doc__)
