# Copyright (c) 2026 The vup::raw developers.
# See the file "LICENSE" for terms of use and redistribution.
"""Runs the README's tkinter example as written and checks what it did.

Usage: python3 tests/tkinter_example.py README.md   (TCLLIBPATH names the
package directory, a display is open). The example is the ```python block
after the line that names this file in README.md; it runs in a scratch
directory that holds a scene.raw of known samples, with the main loop
replaced by one round of updates. Exits 77 (skipped) when tkinter is
missing or cannot load the build.
"""

import glob
import os
import re
import struct
import sys
import tempfile

SKIP = 77


def skip(reason):
    print('skipped:', reason)
    sys.exit(SKIP)


def example(readme):
    """The code of the README block that this test runs."""
    with open(readme, encoding='utf-8') as f:
        text = f.read()
    m = re.search(r'tests/tkinter_example\.py.*?\n```python\n(.*?)\n```', text, re.S)
    if not m:
        sys.exit('no ```python block after the line naming tests/tkinter_example.py in ' + readme)
    return m.group(1) + '\n'


def mapped(s, lo, hi, gamma):
    """The byte of a 16-bit sample mapped from lo..hi with a gamma, as vupraw(n) says."""
    u = int(min(65535.0, max(0.0, (s - lo) * 65535.0 / (hi - lo))))
    x = u / 65535 * 255
    i = int(x)
    f = x - i
    table = [(k / 255) ** (1 / gamma) for k in range(256)] + [0.0]
    y = table[i] * (1 - f) + table[i + 1] * f
    return min(255, max(0, int(y * 255 + 0.5)))


def main():
    code = example(sys.argv[1])
    for needed in ("root.tk.call('package', 'require', 'vup::raw')",
                   "format='raw -gamma 2.2'", 'tkinter.Label(', "format='raw -nchan 3'",
                   'PhotoImage(data=samples', "'::vup::raw::inspect'", 'root.mainloop()'):
        if needed not in code:
            sys.exit('the README example no longer has ' + needed)
    try:
        import tkinter
    except ImportError as e:
        skip('%s has no tkinter (%s): install python3-tk' % (sys.executable, e))
    libs = os.environ.get('TCLLIBPATH', '')
    if glob.glob(os.path.join(libs, 'vupraw*', 'libtcl9*.so')) and tkinter.TclVersion < 9:
        skip('the build in %s is for Tcl 9; this tkinter runs Tcl %s' % (libs, tkinter.TclVersion))

    rounds = []
    tkinter.Misc.mainloop = lambda self, n=0: (rounds.append(1), self.update())

    samples = [0, 100, 250, 500, 1000]
    header = ('Magic=RAW\nWidth=5\nHeight=1\nNumChan=1\nByteOrder=Intel\n'
              'ScanOrder=TopDown\nPixelType=short\n').encode()
    with tempfile.TemporaryDirectory() as scratch:
        os.chdir(scratch)
        with open('scene.raw', 'wb') as f:
            f.write(header + struct.pack('<5H', *samples))
        names = {'__name__': '__main__'}
        exec(compile(code, 'README.md (tkinter example)', 'exec'), names)
        with open('scene8.raw', 'rb') as f:
            written = f.read()

    failures = []
    checks = []

    def check(what, got, want):
        checks.append(what)
        if got != want:
            failures.append('%s: got %r, want %r' % (what, got, want))

    root, scene, ramp = names['root'], names['scene'], names['ramp']
    shown = [mapped(s, 0, 1000, 2.2) for s in samples]
    check('the main loop ran', rounds, [1])
    check('scene size', (scene.width(), scene.height()), (5, 1))
    check('scene pixels (gamma 2.2)', [scene.get(x, 0) for x in range(5)],
          [(v, v, v) for v in shown])
    info = names['info']
    check('inspect: layout', [str(info[k]) for k in ('width', 'height', 'pixeltype', 'complete')],
          ['5', '1', 'short', '1'])
    check('inspect: the range the read mapped from', (names['low'], names['high']), (0, 1000))
    check('gamma changed the mapping', shown != [mapped(s, 0, 1000, 1.0) for s in samples], True)
    order = 'Intel' if sys.byteorder == 'little' else 'Motorola'
    check('scene8.raw', written,
          ('Magic=RAW\nWidth=5\nHeight=1\nNumChan=3\nByteOrder=%s\nScanOrder=TopDown\n'
           'PixelType=byte\n' % order).encode() + bytes(v for v in shown for _ in range(3)))
    check('ramp pixels from bytes', [ramp.get(x, y)[0] for y in range(2) for x in range(4)],
          [0, 16, 32, 64, 96, 128, 192, 255])
    labels = [w for w in root.winfo_children() if w.winfo_class() == 'Label']
    check('labels show the images', [str(w.cget('image')) for w in labels],
          [str(scene), str(ramp)])
    check('labels are mapped', [w.winfo_ismapped() for w in labels], [1, 1])
    root.destroy()
    if failures:
        sys.exit('\n'.join(failures))
    print('the README tkinter example ran: %d checks passed' % len(checks))


main()
