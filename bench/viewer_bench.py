#!/usr/bin/env python3
"""The report viewer against the tools a shop could script instead, in one run on the same
files. Each round runs every contender once, in turns, so that a busy machine slows them
alike; the medians of N rounds are printed with every contender's page count, and a
contender whose page count differs from ours is marked as not comparable.

- text reports (Windows-1252, pages of 66 lines ended by form feeds) of 1 MB and 5 MB
  converted to PDF by "vuzuveva SUMARIO <file> P", by "enscript | ps2pdf" (with as many
  lines per page as our pages hold, so that the form feeds break the pages alike) and by
  LibreOffice (headless);
- RTF reports of 1 MB and 5 MB converted by "vuzuveva SUMARIO <file> P" and by LibreOffice;
- the time to the first painted page of a 200-page PDF: the viewer opened on it (the whole
  process, bench/viewer_first_page.cpp) against "pdftoppm -f 1 -l 1".

Time is the wall time of the whole process, start-up included. Peak memory is the largest
resident set of the contender's own process as /usr/bin/time reports it (for the pipeline
"enscript | ps2pdf": of its largest process), never that of this script. Contenders that
are not installed (enscript, ps2pdf, libreoffice) are left out, saying so.

Usage: python3 bench/viewer_bench.py [build dir (default build)] [runs (default 5)] [MB ...]
  (MB: the sizes of the text and RTF reports, default 1 5)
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
SIZES_MB = sys.argv[3:] or ["1", "5"]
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
    """Wall time in seconds and peak memory in MB of one run of `command` (a list, or a
    shell line). The peak is the contender's own: /usr/bin/time starts it from a small
    process, while a child forked from this script would count this script's pages."""
    if isinstance(command, str):
        command = ["/bin/sh", "-c", command]
    with tempfile.NamedTemporaryFile("r", suffix=".peak") as peak:
        start = time.perf_counter()
        result = subprocess.run(["/usr/bin/time", "-f", "%M", "-o", peak.name] + command,
                                cwd=cwd, env=env, stdout=subprocess.DEVNULL,
                                stderr=subprocess.DEVNULL)
        elapsed = time.perf_counter() - start
        if result.returncode != 0:
            raise SystemExit("failed (%d): %s" % (result.returncode, command))
        return elapsed, int(peak.read().split()[-1]) / 1024.0


def measure_alternating(contenders, cwd, env):
    """Runs every contender (name -> command) once per round, in turns, RUNS rounds; answers
    name -> (median seconds, median peak MB)."""
    times = {name: [] for name in contenders}
    peaks = {name: [] for name in contenders}
    for _ in range(RUNS):
        for name, command in contenders.items():
            elapsed, peak = run_once(command, cwd, env)
            times[name].append(elapsed)
            peaks[name].append(peak)
    return {name: (statistics.median(times[name]), statistics.median(peaks[name]))
            for name in contenders}


def pages(pdf):
    info = subprocess.run(["pdfinfo", pdf], capture_output=True, text=True).stdout
    return next((int(l.split()[1]) for l in info.splitlines() if l.startswith("Pages:")), 0)


def main():
    vuzuveva = os.path.join(BUILD, "vuzuveva")
    first_page = os.path.join(BUILD, "bench", "viewer_first_page")
    for tool in (vuzuveva, first_page, "/usr/bin/time"):
        if not os.path.exists(tool):
            raise SystemExit("%s is missing (cmake --build %s --target viewer_bench; "
                             "/usr/bin/time is Debian's package time)" % (tool, BUILD))
    have_enscript = shutil.which("enscript") and shutil.which("ps2pdf")
    have_office = shutil.which("libreoffice")
    if not have_enscript:
        print("enscript or ps2pdf is not installed: that contender is left out")
    if not have_office:
        print("libreoffice is not installed: that contender is left out")
    work = tempfile.mkdtemp(prefix="viewer-bench-")
    try:
        rng = random.Random(7)
        files = {}
        sizes = [float(mb) for mb in SIZES_MB]
        reports = []
        for mb in sizes:
            label = ("%g" % mb).replace(".", "_")
            reports += [("r%s.txt" % label, text_report, int(mb * (1 << 20))),
                        ("q%s.rtf" % label, rtf_report, int(mb * (1 << 20)))]
        for name, maker, size in reports:
            data = maker(size, rng)
            with open(os.path.join(work, name), "wb") as f:
                f.write(data)
            files[name] = len(data)
        # 200 pages of 66 lines without form feeds, for the 200-page PDF.
        with open(os.path.join(work, "big.txt"), "wb") as f:
            f.write(text_report(0, rng, False, page_count=200))
        env = dict(os.environ, QT_QPA_PLATFORM="offscreen",
                   VUZUVEVA_JOURNAL=os.path.join(work, "journal.txt"))
        runtime = os.path.join(work, "runtime")
        os.mkdir(runtime, 0o700)
        env["XDG_RUNTIME_DIR"] = runtime
        profile = "-env:UserInstallation=file://" + os.path.join(work, "lo-profile")
        office_dir = os.path.join(work, "lo")
        office = ["libreoffice", profile, "--headless", "--convert-to", "pdf", "--outdir",
                  office_dir]
        text_filter = ["--infilter=Text (encoded):MS_1252,CRLF,Liberation Mono,pt-BR"]
        if have_office:  # the first start makes LibreOffice's profile
            subprocess.run(office + [os.path.join(work, reports[1][0])], cwd=work, env=env,
                           capture_output=True)

        # The lines our pages hold: big.txt has no form feeds, so we break it by page size.
        subprocess.run([vuzuveva, "SUMARIO", "big.txt", "P"], cwd=work, env=env, check=True,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        big_lines = 200 * 66
        lines_per_page = -(-big_lines // pages(os.path.join(work, "BIG.PDF")))
        print("our pages hold %d lines of a text report; enscript is given as many" %
              lines_per_page)
        enscript = "enscript -q -B -L %d --encoding=latin1 -p - %%s | ps2pdf - %%s" % lines_per_page

        rows = []
        for name, _, _ in reports:
            stem = name.split(".")[0]
            ours_pdf = os.path.join(work, stem.upper() + ".PDF")
            contenders = {"vuzuveva": [vuzuveva, "SUMARIO", name, "P"]}
            outputs = {"vuzuveva": ours_pdf}
            if name.endswith(".txt") and have_enscript:
                contenders["enscript+ps2pdf"] = enscript % (name, stem + "-e.pdf")
                outputs["enscript+ps2pdf"] = os.path.join(work, stem + "-e.pdf")
            if have_office:
                contenders["libreoffice"] = office + (text_filter if name.endswith(".txt")
                                                      else []) + [name]
                outputs["libreoffice"] = os.path.join(office_dir, stem + ".pdf")
            results = measure_alternating(contenders, work, env)
            rows.append((name, {c: results[c] + (pages(outputs[c]),) for c in contenders}))

        print("\nconversion to PDF, median of %d rounds: wall time (s), peak memory (MB), pages"
              % RUNS)
        for name, results in rows:
            ours_t, _, ours_pages = results["vuzuveva"]
            line = "%-7s %5.1f MB" % (name, files[name] / 1048576)
            for contender, (t, m, p) in results.items():
                line += " | %s %6.2f s %5.0f MB %4d pages" % (contender, t, m, p)
                if contender != "vuzuveva":
                    line += " (x%.1f time)" % (t / ours_t) if p == ours_pages else \
                        " (not comparable: other page count)"
            print(line)

        big = os.path.join(work, "big.pdf")
        subprocess.run(enscript % ("big.txt", "big.pdf") if have_enscript else
                       "cp BIG.PDF big.pdf", shell=True, cwd=work, check=True)
        results = measure_alternating(
            {"viewer": [first_page, big],
             "pdftoppm": ["pdftoppm", "-f", "1", "-l", "1", "-r", "96", "-png", big,
                          os.path.join(work, "page")]}, work, env)
        print("\nfirst painted page of a %d-page PDF, median of %d rounds" % (pages(big), RUNS))
        print("viewer %.3f s %5.0f MB | pdftoppm -f 1 -l 1 %.3f s %5.0f MB (x%.2f time)" % (
            results["viewer"][0], results["viewer"][1], results["pdftoppm"][0],
            results["pdftoppm"][1], results["pdftoppm"][0] / results["viewer"][0]))
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
