#!/usr/bin/env python3
"""Promissory notes to PDF, start to end, against the floor of writing the same PDF.

Runs each binary (mode PROMISSORIA, the working folders of promissory_run.py) and the floor
program bench/pdf_floor.cpp (the same PDF written by a plain program with no layout, data set
or INI file: the pattern is the tool's own output of the same notes) in turns, so that a busy
machine slows them alike, and prints each run and the medians of wall time, processor time
and peak memory, with each time as a share of the floor's.

  python3 bench/pdf_writer_bench.py [--runs N] [--count C ...] [--floor build/bench/pdf_floor]
      name=binary[:source] ...

The last binary named gives the floor its pattern.
"""

import argparse
import os
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import promissory_run  # noqa: E402


def run_floor(floor, pattern, pages, count, out):
    start = time.perf_counter()
    child = subprocess.Popen([floor, pattern, str(pages), str(count), out])
    _, status, usage = os.wait4(child.pid, 0)
    seconds = time.perf_counter() - start
    if status != 0:
        sys.exit(f'{floor} failed (status {status})')
    return seconds, usage.ru_utime + usage.ru_stime, usage.ru_maxrss / 1024, os.path.getsize(out)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split('\n')[0])
    parser.add_argument('--runs', type=int, default=5)
    parser.add_argument('--count', type=int, action='append')
    parser.add_argument('--floor', default=os.path.join(promissory_run.SOURCE,
                                                        'build/bench/pdf_floor'))
    parser.add_argument('binaries', nargs='+', help='name=binary[:source]')
    args = parser.parse_args()
    binaries = []
    for given in args.binaries:
        name, _, rest = given.partition('=')
        binary, _, source = rest.partition(':')
        binaries.append((name, os.path.abspath(binary),
                         os.path.abspath(source or promissory_run.SOURCE)))

    with tempfile.TemporaryDirectory(prefix='pdf-writer-bench-') as work:
        for count in args.count or [50000]:
            folders = {}
            for name, _, source in binaries:
                folders[name] = os.path.join(work, f'{name}-{count}')
                promissory_run.make_folder(folders[name], source, count)
            last = binaries[-1][0]
            promissory_run.run(binaries[-1][1], folders[last])
            pattern = os.path.join(work, 'pattern.pdf')
            os.replace(os.path.join(folders[last], 'dados/promissoria.pdf'), pattern)
            pages = int(subprocess.run(['pdfinfo', pattern], capture_output=True, text=True)
                        .stdout.split('Pages:')[1].split()[0])
            floor_out = os.path.join(work, 'floor.pdf')
            results = {name: [] for name, _, _ in binaries}
            results['floor'] = []
            for n in range(args.runs):
                for name, binary, _ in binaries:
                    results[name].append(promissory_run.run(binary, folders[name]))
                results['floor'].append(run_floor(args.floor, pattern, pages, count, floor_out))
                for name in results:
                    r = results[name][-1]
                    print(f'{count:6d} {name:8s} run {n + 1}: {r[0]:.3f} s (cpu {r[1]:.3f} s)  '
                          f'peak {r[2]:.1f} MiB  pdf {r[3] / 1024:.0f} KiB', flush=True)
            floor = statistics.median(r[0] for r in results['floor'])
            for name in results:
                wall = statistics.median(r[0] for r in results[name])
                cpu = statistics.median(r[1] for r in results[name])
                peak = statistics.median(r[2] for r in results[name])
                print(f'{count:6d} {name:8s} median of {args.runs}: {wall:.3f} s '
                      f'(cpu {cpu:.3f} s)  peak {peak:.1f} MiB  x{wall / floor:.2f} the floor',
                      flush=True)


if __name__ == '__main__':
    main()
