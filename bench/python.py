# Copyright (c) 2026 The vup::raw developers.
# See the file "LICENSE" for terms of use and redistribution.
"""The Python package against a file read and the numpy + PIL recipe.

    TCLLIBPATH=build/lib xvfb-run -a /usr/bin/python3 bench/python.py [--size N] [--repeat R]

A uint16 RGB array of N x N (default 4096) random samples, its bytes in a
file in /dev/shm. Each case makes a new photo with the own range and gamma
2.2 and is timed as the median of R runs (default 5) after a warm-up, the
cases taking turns (the recipe's rounds after theirs); each ratio is ours /
reference of the same run:

  from_array            vupraw.from_array(a, gamma=2.2): numpy copies the
                        samples into a new Tcl byte array, read as -data
  file read             the same bytes read from the file, same options
  -data of bytes        the bytes already in Python, handed as -data
                        (tkinter copies them into a Tcl byte array)
  ..., range given      the same two with -min 0 -max 65535: no own range
  from_array by bytes   from_array where Tcl's C functions cannot be had:
                        a.tobytes() handed as -data (two copies)
  numpy + PIL + ImageTk own range per channel, gamma, 8 bits in numpy,
                        PIL's Image.fromarray and ImageTk.PhotoImage
                        (python3-pil, python3-pil.imagetk; left out, saying
                        so, without them)
"""

import argparse
import os
import statistics
import sys
import time
import tkinter

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'python'))
import numpy as np  # noqa: E402

import vupraw  # noqa: E402
import vupraw.tclbytes  # noqa: E402


def pil_recipe(a, root):
    """What users write without vupraw: each channel from its own range,
    gamma 2.2, to 8 bits, then PIL to a Tk photo."""
    from PIL import Image, ImageTk
    f = a.astype(np.float32)
    lo = f.min(axis=(0, 1))
    hi = f.max(axis=(0, 1))
    v = np.clip((f - lo) / (hi - lo), 0, 1) ** np.float32(1 / 2.2)
    b = (v * 255 + 0.5).astype(np.uint8)
    return ImageTk.PhotoImage(Image.fromarray(b, 'RGB'), master=root)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument('--size', type=int, default=4096)
    ap.add_argument('--repeat', type=int, default=5)
    args = ap.parse_args()
    n = args.size
    root = tkinter.Tk()
    root.withdraw()
    vupraw.load(root)
    a = np.random.default_rng(1).integers(0, 65536, size=(n, n, 3)).astype(np.uint16)
    path = '/dev/shm/vupraw-bench-python-%d.raw' % os.getpid()
    a.tofile(path)
    data, layout = vupraw.array_layout(a)
    fmt = vupraw.format_words(layout, gamma=2.2)
    fmt_file = vupraw.format_words(layout, gamma=2.2, uuencode=None)

    def from_array():
        vupraw.from_array(a, gamma=2.2)

    def file_read():
        root.tk.call('image', 'delete', root.tk.call('image', 'create', 'photo', '-file', path,
                                                     '-format', fmt_file))

    def data_read():
        root.tk.call('image', 'delete', root.tk.call('image', 'create', 'photo', '-data', data,
                                                     '-format', fmt))

    fmt_range = vupraw.format_words(layout, gamma=2.2, uuencode=None, min=0, max=65535)

    def from_array_range():
        vupraw.from_array(a, gamma=2.2, min=0, max=65535)

    def file_read_range():
        root.tk.call('image', 'delete', root.tk.call('image', 'create', 'photo', '-file', path,
                                                     '-format', fmt_range))

    def from_array_bytes():
        found = vupraw.tclbytes._library
        vupraw.tclbytes._library = lambda: None
        try:
            vupraw.from_array(a, gamma=2.2)
        finally:
            vupraw.tclbytes._library = found

    cases = [('from_array', from_array), ('file read', file_read), ('-data of bytes', data_read),
             ('from_array, range given', from_array_range), ('file read, range given', file_read_range),
             ('from_array by bytes', from_array_bytes)]
    # The recipe's rounds come after the others': the memory it takes
    # and lets go would slow whichever case came next.
    recipe = []
    try:
        from PIL import ImageTk  # noqa: F401
        recipe.append(('numpy + PIL + ImageTk', lambda: pil_recipe(a, root)))
    except ImportError as err:
        print('numpy + PIL + ImageTk: left out (%s: install python3-pil python3-pil.imagetk)' % err)
    times = {name: [] for name, _ in cases + recipe}
    for group in (cases, recipe):
        for _, f in group:
            f()
        for _ in range(args.repeat):
            for name, f in group:
                t = time.perf_counter()
                f()
                times[name].append(time.perf_counter() - t)
    os.unlink(path)
    ms = {name: statistics.median(ts) * 1000 for name, ts in times.items()}
    print('%dx%d uint16 RGB, gamma 2.2, own range, new photo; median of %d (Tcl %s, numpy %s)'
          % (n, n, args.repeat, root.tk.call('info', 'patchlevel'), np.__version__))
    for name, _ in cases + recipe:
        ref = 'file read, range given' if name.endswith('range given') else 'file read'
        print('  %-24s %8.1f ms   %5.2f x the %s' % (name, ms[name], ms[name] / ms[ref], ref))
    root.destroy()


if __name__ == '__main__':
    main()
