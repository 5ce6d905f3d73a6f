#!/usr/bin/env python3
"""Loads show reports with hostile labels and transmitter models in headless
Chromium and checks that no script ran, no element came from the texts, and
every text shows exactly as written.

usage: show_report_in_browser.py TAVIX_REPORT_SAMPLE WORK_FOLDER
"""
import html.parser
import json
import os
import pathlib
import shutil
import subprocess
import sys

HOSTILE = [
    "<script>document.body.setAttribute('data-pwned','script')</script>",
    "\"><img src=x onerror=\"document.body.setAttribute('data-pwned','img')\">",
    "'><svg onload='document.body.setAttribute(`data-pwned`,`svg`)'>",
    "</td></tr></table><script>document.body.setAttribute('data-pwned','table')</script>",
    "Drums & Bass <b>bold</b> &amp; &lt;",
    "Gesang \u00e4 \u2014 mic's \"lead\"",
]


class Cells(html.parser.HTMLParser):
    """Collects the text of every table cell and every element name in the body."""

    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.cells, self.tags, self.body_attrs = [], [], {}
        self._cell = None

    def handle_starttag(self, tag, attrs):
        self.tags.append(tag)
        if tag == "body":
            self.body_attrs = dict(attrs)
        if tag == "td":
            self._cell = ""

    def handle_endtag(self, tag):
        if tag == "td" and self._cell is not None:
            self.cells.append(self._cell)
            self._cell = None

    def handle_data(self, data):
        if self._cell is not None:
            self._cell += data


def chromium():
    for name in ("chromium", "chromium-browser"):
        path = shutil.which(name)
        if path:
            return path
    sys.exit("chromium is not installed")


def main():
    sample, work = sys.argv[1], pathlib.Path(sys.argv[2])
    work.mkdir(parents=True, exist_ok=True)

    state = {
        "generatedMs": 1772701625000,
        "maker": "norvane.example",
        "channels": [
            {"index": i, "channelName": text, "txModel": text, "minBatteryBars": 2,
             "minBatteryMinutes": 30, "txLossCount": 1, "interferenceCount": 0, "prep": 2}
            for i, text in enumerate(HOSTILE)
        ],
        "events": [
            {"timeMs": 1772701626000 + i, "channel": i, "type": 3, "channelName": text}
            for i, text in enumerate(HOSTILE)
        ],
    }
    state_file, report = work / "state.json", work / "report.html"
    state_file.write_text(json.dumps(state), encoding="utf-8")
    subprocess.run([sample, str(state_file), str(report)], check=True)

    flags = ["--headless", "--disable-gpu", "--no-first-run", "--user-data-dir=" + str(work / "profile"),
             "--virtual-time-budget=2000", "--dump-dom"]
    if os.geteuid() == 0:
        flags.insert(0, "--no-sandbox")
    dom = subprocess.run([chromium(), *flags, report.as_uri()], check=True, capture_output=True,
                         text=True, timeout=120).stdout

    parsed = Cells()
    parsed.feed(dom)
    failures = []

    if "data-pwned" in parsed.body_attrs:
        failures.append("a script from a text ran: " + parsed.body_attrs["data-pwned"])
    for tag in ("script", "img", "svg", "b"):
        if tag in parsed.tags:
            failures.append("a <%s> element came from a text" % tag)

    for i, text in enumerate(HOSTILE):
        row = parsed.cells[8 * i: 8 * i + 8]
        if row[1:3] != [text, text]:
            failures.append("channel row %d shows %r" % (i + 1, row[1:3]))
    events = parsed.cells[8 * len(HOSTILE):]
    for i, text in enumerate(HOSTILE):
        if events[4 * i + 3: 4 * i + 4] != [text]:
            failures.append("event row %d shows %r" % (i + 1, events[4 * i + 3: 4 * i + 4]))

    if failures:
        print("\n".join(failures))
        return 1
    print("show report: %d hostile texts shown as written, no script ran" % len(HOSTILE))
    return 0


if __name__ == "__main__":
    sys.exit(main())
