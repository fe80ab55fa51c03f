# Copyright (c) 2026 The vup::raw developers.
# See the file "LICENSE" for terms of use and redistribution.
"""The README's Python block runs as written, in a scratch directory with a
scene.raw and a frame.bin of its own, the main loop one round of updates;
then what it made is checked."""

import contextlib
import io
import os
import re
import tkinter

import pytest

import vupraw
from conftest import header
from test_photo import mapped16

np = pytest.importorskip('numpy', reason='numpy is missing: install python3-numpy')

README = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'README.md')


def block():
    with open(README, encoding='utf-8') as f:
        m = re.search(r'python/tests/test_readme\.py.*?\n```python\n(.*?)\n```', f.read(), re.S)
    assert m, 'no ```python block after the line naming python/tests/test_readme.py in README.md'
    return m.group(1) + '\n'


def test_readme_python_block(root, tmp_path, monkeypatch):
    code = block()
    for needed in ('vupraw.Photo(', 'vupraw.from_array(', 'vupraw.inspect(', 'vupraw.guess(',
                   'tkinter.Label(', 'root.mainloop()'):
        assert needed in code, 'the README block no longer has ' + needed
    samples = [0, 100, 250, 500, 1000]
    (tmp_path / 'scene.raw').write_bytes(header(5, 1, 1, 'short') + np.array(samples, '<u2').tobytes())
    y, x = np.mgrid[0:240, 0:320]
    field = (2048 + 1500 * np.sin(x / 40.0) * np.cos(y / 30.0)).astype('<u2')
    (tmp_path / 'frame.bin').write_bytes(field.tobytes())
    monkeypatch.chdir(tmp_path)
    rounds = []
    monkeypatch.setattr(tkinter.Misc, 'mainloop', lambda self, n=0: (rounds.append(1), self.update()))
    # The block makes its own Tk: the default root is its.
    monkeypatch.setattr(tkinter, '_default_root', None)
    names = {'__name__': '__main__'}
    out = io.StringIO()
    with contextlib.redirect_stdout(out):
        exec(compile(code, 'README.md (python block)', 'exec'), names)
    shown_root = names['root']
    try:
        assert rounds == [1]
        assert [names['scene'].get(i, 0)[0] for i in range(5)] == [mapped16(s, 0, 1000, 2.2) for s in samples]
        ramp = names['ramp']
        want = (np.clip(ramp * 65535.0 / 4095, 0, 65535).astype(np.int64) // 256).astype(np.uint8)
        np.testing.assert_array_equal(vupraw.to_array(names['shown'], 1), want)
        assert out.getvalue().splitlines() == [
            '5 1 short mapped from [(0, 1000)]',
            '320 240 %s (240, 320, 3)' % names['best'].pixeltype]
        direct = vupraw.Photo('frame.bin', master=shown_root, useheader=False, width=320, height=240,
                              pixeltype='short', byteorder='Intel', scanorder='BottomUp', min=0, max=4095)
        np.testing.assert_array_equal(names['frame'].to_array(), direct.to_array())
        labels = [w for w in shown_root.winfo_children() if w.winfo_class() == 'Label']
        assert [str(w.cget('image')) for w in labels] == [str(names['scene']), str(names['shown'])]
        assert [w.winfo_ismapped() for w in labels] == [1, 1]
    finally:
        shown_root.destroy()
