#!/usr/bin/env python3
"""The real program, start to PDF: mode PROMISSORIA on the sample notes repeated.

Each binary gets a working folder made from its own source tree (examples/ and the layouts
of layouts/, since the layout format may differ between versions) with `count` notes: the
sample notes of examples/dados/promissoria.ini cycled, each with its own number. The runs
alternate between the binaries, so that a busy machine slows them alike; each run's wall
time (start-up included), processor time, peak memory and page count are printed, then the
medians and each binary's time as a share of the first's. The peak memory is the program's
own maximum resident set as /usr/bin/time reports it: the program is started from that small
process, since a child forked from this script would count this script's pages too. Binaries
whose PDFs differ in page count are not comparable, and the run says so.

  python3 bench/promissory_run.py [--runs N] [--count C ...] [name=binary[:source] ...]

Without binaries: now=build/vuzuveva with this source tree. To measure against an older
commit, build it in a worktree of its own and name both, for example
  git worktree add /tmp/base 317e582 && (cd /tmp/base && scripts/build)
  python3 bench/promissory_run.py --runs 7 --count 10000 --count 50000 \\
      base=/tmp/base/build/vuzuveva:/tmp/base now=build/vuzuveva
"""

import argparse
import os
import re
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.path.dirname(HERE)


def make_folder(folder, source, count):
    shutil.copytree(os.path.join(source, 'examples'), folder)
    layouts = os.path.join(source, 'layouts')
    for name in os.listdir(layouts):
        shutil.copy(os.path.join(layouts, name), os.path.join(folder, 'dados'))
    sample = open(os.path.join(source, 'examples/dados/promissoria.ini'), 'rb').read()
    notes, logo = sample.split(b'[LOGO]')
    bodies = re.split(rb'\[DOC\d+\]\r?\n', notes)[1:]
    with open(os.path.join(folder, 'input.ini'), 'wb') as out:
        for n in range(1, count + 1):
            body = re.sub(rb'numero=[^\r\n]*', b'numero=%06d/%d' % (n, count),
                          bodies[(n - 1) % len(bodies)])
            out.write(b'[DOC%d]\r\n' % n + body)
        out.write(b'[LOGO]' + logo)


def run(binary, folder):
    shutil.copy(os.path.join(folder, 'input.ini'), os.path.join(folder, 'dados/promissoria.ini'))
    pdf = os.path.join(folder, 'dados/promissoria.pdf')
    if os.path.exists(pdf):
        os.remove(pdf)
    env = dict(os.environ, QT_QPA_PLATFORM='offscreen',
               VUZUVEVA_JOURNAL=os.path.join(folder, 'journal.txt'))
    runtime = os.path.join(folder, 'runtime')
    os.makedirs(runtime, mode=0o700, exist_ok=True)
    env['XDG_RUNTIME_DIR'] = runtime
    usage = os.path.join(folder, 'usage.txt')
    start = time.perf_counter()
    status = subprocess.run(['/usr/bin/time', '-f', '%M %U %S', '-o', usage, binary,
                             'PROMISSORIA'], cwd=folder, env=env, stdout=subprocess.DEVNULL,
                            stderr=subprocess.DEVNULL).returncode
    seconds = time.perf_counter() - start
    if status != 0 or not os.path.exists(pdf):
        sys.exit(f'{binary} wrote no PDF (status {status}); see {folder}/journal.txt')
    peak_kib, user, system = open(usage).read().split()[-3:]
    return (seconds, float(user) + float(system), int(peak_kib) / 1024, os.path.getsize(pdf),
            pages(pdf))


def pages(pdf):
    info = subprocess.run(['pdfinfo', pdf], capture_output=True, text=True).stdout
    return next((int(line.split()[1]) for line in info.splitlines()
                 if line.startswith('Pages:')), 0)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split('\n')[0])
    parser.add_argument('--runs', type=int, default=5)
    parser.add_argument('--count', type=int, action='append')
    parser.add_argument('binaries', nargs='*', help='name=binary[:source]')
    args = parser.parse_args()
    binaries = []
    for given in args.binaries or [f'now={os.path.join(SOURCE, "build/vuzuveva")}']:
        name, _, rest = given.partition('=')
        binary, _, source = rest.partition(':')
        binaries.append((name, os.path.abspath(binary), os.path.abspath(source or SOURCE)))

    with tempfile.TemporaryDirectory(prefix='promissory-run-') as work:
        for count in args.count or [10000]:
            folders = {}
            for name, _, source in binaries:
                folders[name] = os.path.join(work, f'{name}-{count}')
                make_folder(folders[name], source, count)
            results = {name: [] for name, _, _ in binaries}
            for n in range(args.runs):
                for name, binary, _ in binaries:
                    result = run(binary, folders[name])
                    results[name].append(result)
                    print(f'{count:6d} {name:8s} run {n + 1}: {result[0]:.3f} s '
                          f'(cpu {result[1]:.3f} s)  peak {result[2]:.1f} MiB  '
                          f'pdf {result[3] / 1024:.0f} KiB, {result[4]} pages', flush=True)
            page_counts = {r[4] for runs in results.values() for r in runs}
            if len(page_counts) > 1:
                print(f'{count:6d} not comparable: the PDFs differ in page count '
                      f'{sorted(page_counts)}', flush=True)
            first = statistics.median(r[0] for r in results[binaries[0][0]])
            for name, _, _ in binaries:
                wall = statistics.median(r[0] for r in results[name])
                cpu = statistics.median(r[1] for r in results[name])
                peak = statistics.median(r[2] for r in results[name])
                print(f'{count:6d} {name:8s} median of {args.runs}: {wall:.3f} s '
                      f'(cpu {cpu:.3f} s)  peak {peak:.1f} MiB  x{first / wall:.2f} '
                      f'as fast as {binaries[0][0]}', flush=True)


if __name__ == '__main__':
    main()
