#!/usr/bin/python3
"""Rewrites the reference values beside this script from SciPy. The tests read those files and need no Python.

A line is one case: lists of numbers separated by ';', the arguments first. Complex numbers take two places.
"""
from pathlib import Path

import numpy as np
from scipy import signal, special
from scipy.signal import windows

BANDS = ["lowpass", "highpass", "bandpass", "bandstop"]
TUKEY, KAISER, GAUSS, DOLPH = 9, 15, 16, 17
PARAMETERS = {TUKEY: [0, 0.2, 1], KAISER: [0, 2.5, 20, 700], GAUSS: [2, 50], DOLPH: [1, 30, 100, 300]}


def thin(values, most=12):
    """Evenly spread samples of a long array; Thin() of the tests picks the same ones."""
    return values if len(values) <= most else [values[i * (len(values) - 1) // (most - 1)] for i in range(most)]


def pairs(roots):
    return np.asarray(roots, complex).view(float)


def parzen(n):
    """Our inner piece ends at a whole sample, which lifts two samples when 4 divides the length."""
    w = windows.parzen(n)
    if n % 4 == 0:
        w[[n // 4, n - 1 - n // 4]] += 8 / n**3
    return w


def window(kind, n, p):
    return [
        windows.boxcar, windows.bartlett, windows.triang, lambda n: np.sin(np.pi * np.arange(n) / (n - 1)),
        windows.hann, windows.barthann, windows.hamming, windows.blackman, windows.blackmanharris,
        lambda n: windows.tukey(n, p), windows.nuttall, windows.flattop, windows.bohman, parzen, windows.lanczos,
        lambda n: windows.kaiser(n, p), lambda n: windows.gaussian(n, (n - 1) / (2 * p)),
        lambda n: windows.chebwin(n, p),
    ][kind](n)


def window_cases():
    for kind in range(18):
        for p in PARAMETERS.get(kind, [0]):
            for n in [*range(2, 70), 127, 128, 255, 256, 499, 1024]:
                yield [kind, n, p], thin(window(kind, n, p)[: (n + 1) // 2], 12)


def bessel_cases():
    for x in [0, 0.5, 3, 7.25, 14.99, 15, 15.01, 22.5, 40, 100, 250, 300, 512.5, 699.9, 700]:
        yield [x], [special.i0(x)]


def windowed(n, edges, band, shape):
    """SciPy has no window of ours by that name: window the ideal taps ourselves and scale as firwin does."""
    h = signal.firwin(n, edges, window="boxcar", pass_zero=BANDS[band], scale=False) * shape
    centre = [0, 1, (edges[0] + edges[-1]) / 2, 0][band]
    return h / abs(np.sum(h * np.exp(-1j * np.pi * centre * np.arange(n))))


def fir1_cases():
    CO, PARZEN = 3, 13
    for band in range(4):
        for kind, p, name, n in [(0, 0, "boxcar", 11), (6, 0, "hamming", 50), (KAISER, 8, ("kaiser", 8), 201),
                                 (CO, 0, None, 64), (PARZEN, 0, None, 100), (PARZEN, 0, "parzen", 37)]:
            n += band % 2 == 1 and n % 2 == 0
            edges = [0.23, 0.61][: 1 + band // 2]
            if name is None:
                h = windowed(n, edges, band, window(kind, n, p))
            else:
                h = signal.firwin(n, edges, window=name, pass_zero=BANDS[band])
            yield [band, n, kind, p, 0.23, 0.61], thin(h)


def fir2_cases():
    ramp = 1 / 240
    slopes = [0, 0.2, 0.3, 0.4, 0.6, 0.7, 1], [0, 1, 1, 0, 1, 1, 0]
    for f, m, ramped in [(*slopes, slopes[0]), ([0, 0.5, 0.5, 1], [1, 1, 0, 0], [0, 0.5 - ramp, 0.5 + ramp, 1])]:
        for order, kind, name in [(1, 0, "boxcar"), (20, 0, "boxcar"), (21, 6, "hamming"), (510, 7, "blackman"),
                                  (511, 4, "hann")]:
            yield [order, kind], f, m, thin(signal.firwin2(order + 1, ramped, m, nfreqs=513, window=name))


def iir_cases():
    for method, family in enumerate(["butter", "cheby1", "cheby2", "ellip"]):
        for band in range(4):
            targets = [(3, 15), (0.5, 40), (1, 80), (1, 60)]
            for order in range(1, 13):
                ap, stop = targets[order % len(targets)]
                edges = [0.2, 0.45] if band >= 2 else 0.2
                z, p, k = signal.iirfilter(order, edges, ap, stop, BANDS[band], ftype=family, output="zpk")
                yield [method, band, order, ap, stop, 0.2, 0.45], pairs(z), pairs(p), [k]
    for band in range(4):
        for order, stop in [(5, 100), (8, 120), (6, 140)]:
            edges = [0.2, 0.45] if band >= 2 else 0.2
            z, p, k = signal.ellip(order, 1, stop, edges, BANDS[band], output="zpk")
            yield [3, band, order, 1, stop, 0.2, 0.45], pairs(z), pairs(p), [k]


def order_cases():
    """Butterworth chooses its edges otherwise than SciPy, and so does Chebyshev II but for a band-pass: those are not
    kept. SciPy finds the pass edges of a band-stop by a search that stops short of the exact ones."""
    random = np.random.default_rng(1)
    for band in range(4):
        for _ in range(300):
            e = np.sort(random.choice(np.arange(1, 99), 4, replace=False)) / 100
            passes, stops = [(e[:1], e[1:2]), (e[1:2], e[:1]), (e[1:3], e[[0, 3]]), (e[[0, 3]], e[1:3])][band]
            ap, stop = random.integers(1, 4), random.integers(10, 121)
            estimators = [signal.buttord, signal.cheb1ord, signal.cheb2ord, signal.ellipord]
            results = [estimate(passes, stops, ap, stop) for estimate in estimators]
            natural = [np.atleast_1d(results[i][1]) for i in (1, 3, 2)]
            yield [band, passes[0], passes[-1], stops[0], stops[-1], ap, stop], [r[0] for r in results], *natural


def elliptic_cases():
    """SciPy takes k^2, so the moduli near 1 are those whose square is exact. arcdn is of SciPy's dn, since near
    dn = 1 the inverse magnifies a last-digit difference a hundred thousand times."""
    for k in [0.01, 0.2, 0.5, 0.875, 0.99, 1 - 2**-20, 1 - 2**-26]:
        for u in [-6.5, 0.3, 1.2, 4, 6.9]:
            x = np.cos(u)
            dn = special.ellipj(u, k * k)[2]
            yield [k, u], [special.ellipk(k * k), *special.ellipj(u, k * k), special.ellipkinc(u, k * k),
                           special.ellipkinc(np.arccos(x), k * k),
                           special.ellipkinc(np.arcsin(min(1, np.sqrt(1 - dn * dn) / k)), k * k)]


def response_cases():
    """Magnitude, group delay and the start of the impulse response of one filter."""
    z, p, k = signal.ellip(4, 1, 40, [0.2, 0.45], "bandpass", output="zpk")
    b, a = signal.zpk2tf(z, p, k)
    w = np.linspace(0, np.pi, 12)
    yield (pairs(z), pairs(p), [k], b, a, abs(signal.freqz(b, a, w)[1]), signal.group_delay((b, a), w)[1],
           signal.lfilter(b, a, signal.unit_impulse(24)))


def number(value):
    return repr(float(value)).removesuffix(".0")


for cases in [window_cases, bessel_cases, fir1_cases, fir2_cases, iir_cases, order_cases, elliptic_cases,
              response_cases]:
    lines = ["; ".join(" ".join(map(number, field)) for field in case) + "\n" for case in cases()]
    Path(__file__).with_name(cases.__name__.removesuffix("_cases") + ".txt").write_text("".join(lines))
