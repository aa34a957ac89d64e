#!/usr/bin/env python3
"""The report viewer against the tools a shop could script instead, in one run on the same
files (median wall time of N runs, and the largest peak memory of a run):

- text reports (Windows-1252, pages of 66 lines) of 1 MB and 5 MB converted to PDF by
  "vuzuveva SUMARIO <file> P", by "enscript | ps2pdf" and by LibreOffice (headless);
- RTF reports of 1 MB and 5 MB converted by "vuzuveva SUMARIO <file> P" and by LibreOffice;
- the time to the first painted page of a 200-page PDF: the viewer opened on it (the whole
  process, bench/viewer_first_page.cpp) against "pdftoppm -f 1 -l 1".

Usage: python3 bench/viewer_bench.py [build dir (default build)] [runs (default 5)]
Build first: cmake --build build --target viewer_bench
"""
import os
import random
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

BUILD = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else "build")
RUNS = int(sys.argv[2]) if len(sys.argv) > 2 else 5
WORDS = ["PRODUTO", "ACUCAR", "CAF\xc9", "FEIJ\xc3O", "A\xc7\xc3O", "LIMPEZA", "BEBIDA", "PAPEL"]


def text_report(size, rng, form_feeds=True, page_count=0):
    """Pages of 66 lines (a heading and 65 item lines), a form feed after each (or none:
    enscript then breaks the pages every 66 lines itself); `size` bytes or `page_count`
    pages."""
    out = bytearray()
    page = 0
    while (page < page_count) if page_count else (len(out) < size):
        page += 1
        out += ("Relat\xf3rio de vendas \u2013 p\xe1gina %d\r\n" % page).encode("cp1252")
        for _ in range(65):
            words = " ".join(rng.choice(WORDS) for _ in range(3))
            line = "%06d %-40s %8d %12s \u20ac\r\n" % (
                rng.randint(0, 999999), words, rng.randint(1, 999),
                "{:,.2f}".format(rng.random() * 10000))
            out += line.encode("cp1252")
        if form_feeds:
            out += b"\x0c"
    return bytes(out)


def rtf_report(size, rng):
    out = bytearray(
        b"{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fmodern\\fcharset0 Courier New;}"
        b"{\\f1\\fswiss\\fcharset0 Arial;}}{\\colortbl;\\red0\\green0\\blue0;\\red200\\green0\\blue0;}\n")
    page = 0
    escaped = [w.encode("cp1252").decode("latin1") for w in WORDS]
    escaped = ["".join("\\'%02x" % ord(c) if ord(c) > 127 else c for c in w) for w in escaped]
    while len(out) < size:
        page += 1
        out += ("\\pard\\qc\\f1\\fs28\\b Relat\\'f3rio de vendas \\endash  p\\'e1gina %d\\b0\\par\n"
                % page).encode()
        for _ in range(60):
            words = " ".join(rng.choice(escaped) for _ in range(3))
            out += ("\\pard\\ql\\f0\\fs18 %06d %s {\\b %d} {\\cf2 %s \\'80}\\par\n" % (
                rng.randint(0, 999999), words, rng.randint(1, 999),
                "{:,.2f}".format(rng.random() * 10000))).encode()
        out += b"\\page\n"
    return bytes(out + b"}")


def run_once(command, cwd, env):
    """Wall time in seconds and peak memory in MB of one run (the process and its children)."""
    start = time.perf_counter()
    process = subprocess.Popen(command, cwd=cwd, env=env, stdout=subprocess.DEVNULL,
                               stderr=subprocess.DEVNULL, shell=isinstance(command, str))
    _, status, usage = os.wait4(process.pid, 0)
    elapsed = time.perf_counter() - start
    process.returncode = os.waitstatus_to_exitcode(status)
    if process.returncode != 0:
        raise SystemExit("failed (%d): %s" % (process.returncode, command))
    return elapsed, usage.ru_maxrss / 1024.0


def measure(command, cwd, env, check=None):
    times, peaks = [], []
    for _ in range(RUNS):
        elapsed, peak = run_once(command, cwd, env)
        times.append(elapsed)
        peaks.append(peak)
        if check:
            check()
    return statistics.median(times), max(peaks)


def pages(pdf):
    info = subprocess.run(["pdfinfo", pdf], capture_output=True, text=True).stdout
    return next((int(l.split()[1]) for l in info.splitlines() if l.startswith("Pages:")), 0)


def main():
    vuzuveva = os.path.join(BUILD, "vuzuveva")
    first_page = os.path.join(BUILD, "bench", "viewer_first_page")
    for tool in (vuzuveva, first_page):
        if not os.path.exists(tool):
            raise SystemExit("%s is missing: cmake --build %s --target viewer_bench" % (tool, BUILD))
    work = tempfile.mkdtemp(prefix="viewer-bench-")
    try:
        rng = random.Random(7)
        files = {}
        for name, maker, size in (("r1.txt", text_report, 1 << 20), ("r5.txt", text_report, 5 << 20),
                                  ("q1.rtf", rtf_report, 1 << 20), ("q5.rtf", rtf_report, 5 << 20),
                                  ("big.txt", text_report, 0)):
            # big.txt: 200 pages of 66 lines for the 200-page PDF.
            data = maker(size, rng) if size else text_report(0, rng, False, page_count=200)
            with open(os.path.join(work, name), "wb") as f:
                f.write(data)
            files[name] = len(data)
        env = dict(os.environ, QT_QPA_PLATFORM="offscreen",
                   VUZUVEVA_JOURNAL=os.path.join(work, "journal.txt"))
        profile = "-env:UserInstallation=file://" + os.path.join(work, "lo-profile")
        office = ["libreoffice", profile, "--headless", "--convert-to", "pdf", "--outdir",
                  os.path.join(work, "lo")]
        text_filter = ["--infilter=Text (encoded):MS_1252,CRLF,Liberation Mono,pt-BR"]
        subprocess.run(office + [os.path.join(work, "q1.rtf")], cwd=work, env=env,
                       capture_output=True)  # the first start makes LibreOffice's profile
        subprocess.run("enscript -q -B -L 66 --encoding=latin1 -p - big.txt | ps2pdf - big.pdf",
                       shell=True, cwd=work, check=True)
        print("200-page PDF: %d pages" % pages(os.path.join(work, "big.pdf")))

        rows = []
        for name in ("r1.txt", "r5.txt", "q1.rtf", "q5.rtf"):
            ours_pdf = os.path.join(work, name.split(".")[0].upper() + ".PDF")
            ours = measure([vuzuveva, "SUMARIO", name, "P"], work, env)
            row = {"file": name, "size": files[name] / 1048576, "ours": ours,
                   "pages": pages(ours_pdf)}
            if name.endswith(".txt"):
                row["enscript"] = measure(
                    "enscript -q -B -L 66 --encoding=latin1 -p - %s | ps2pdf - e.pdf" % name,
                    work, env)
                row["office"] = measure(office + text_filter + [name], work, env)
            else:
                row["office"] = measure(office + [name], work, env)
            rows.append(row)

        print("\nconversion to PDF, median of %d runs (seconds), peak memory (MB)" % RUNS)
        for row in rows:
            ours_t, ours_m = row["ours"]
            line = "%-7s %4.1f MB  %4d pages  vuzuveva %6.2f s %5.0f MB" % (
                row["file"], row["size"], row["pages"], ours_t, ours_m)
            if "enscript" in row:
                t, m = row["enscript"]
                line += " | enscript+ps2pdf %6.2f s %5.0f MB (x%.1f)" % (t, m, t / ours_t)
            t, m = row["office"]
            line += " | libreoffice %6.2f s %5.0f MB (x%.1f time, %.2f memory)" % (
                t, m, t / ours_t, ours_m / m)
            print(line)

        big = os.path.join(work, "big.pdf")
        ours = measure([first_page, big], work, env)
        poppler = measure(["pdftoppm", "-f", "1", "-l", "1", "-r", "96", "-png", big,
                           os.path.join(work, "page")], work, env)
        print("\nfirst painted page of a 200-page PDF, median of %d runs" % RUNS)
        print("viewer %.3f s %5.0f MB | pdftoppm -f 1 -l 1 %.3f s %5.0f MB (x%.2f)" % (
            ours[0], ours[1], poppler[0], poppler[1], poppler[0] / ours[0]))
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
