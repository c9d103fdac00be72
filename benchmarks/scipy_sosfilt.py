#!/usr/bin/python3
"""Times SciPy's sosfilt on the cases of `iir_sections_*` in benchmarks/filters.cpp.

The benchmarks run without Python, so they carry a plain C++ loop of the same recurrence as their yardstick. This script
tells how far that loop is from SciPy itself on this machine: compare its lines with the yardstick column of
`./check bench iir_sections`.

    benchmarks/scipy_sosfilt.py
"""

import time

import numpy as np
from scipy import signal

SAMPLES = 1_000_000
ORDERS = range(2, 21, 2)
ROUNDS = 30


def best_ms(function):
    best = float("inf")
    for _ in range(ROUNDS):
        start = time.process_time()
        function()
        best = min(best, time.process_time() - start)
    return best * 1e3


def main():
    tone = np.sin(np.arange(SAMPLES, dtype=np.float64))
    print("| order | sections | SciPy sosfilt, ms |")
    print("|---:|---:|---:|")
    for order in ORDERS:
        sections = signal.butter(order, 0.4, output="sos")
        print(f"| {order} | {len(sections)} | {best_ms(lambda: signal.sosfilt(sections, tone)):.3f} |")


if __name__ == "__main__":
    main()
