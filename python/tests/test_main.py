# Copyright (c) 2026 The vup::raw developers.
# See the file "LICENSE" for terms of use and redistribution.
"""python3 -m vupraw: a file shown, or saved with --save, as a user runs it."""

import os
import struct
import subprocess
import sys
import tkinter

import pytest

import vupraw
from conftest import header

PYTHON = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..')


def run(*args, cwd):
    env = dict(os.environ, PYTHONPATH=PYTHON)
    return subprocess.run([sys.executable, '-m', 'vupraw', *map(str, args)], cwd=cwd, env=env,
                          capture_output=True, text=True, timeout=60)


def ramp_file(tmp_path):
    values = [(x * 40 + y * 25) % 4096 for y in range(48) for x in range(64)]
    path = tmp_path / 'ramp.bin'
    path.write_bytes(struct.pack('<%dH' % len(values), *values))
    return path


def saved(root, path):
    return vupraw.to_array(vupraw.Photo(path), 3).tolist()


@pytest.mark.parametrize('how', ['header', 'layout', 'guess'])
def test_save(root, tmp_path, how):
    pytest.importorskip('numpy', reason='numpy is missing: install python3-numpy')
    if how == 'header':
        src = tmp_path / 's.raw'
        src.write_bytes(header(3, 1, 1, 'short') + struct.pack('<3H', 0, 500, 1000))
        args, want = ['--gamma', '2.2'], vupraw.Photo(src, gamma=2.2)
    else:
        src = ramp_file(tmp_path)
        args = ['--layout', '64 48 1 short Intel'] if how == 'layout' else []
        want = vupraw.Photo(src, useheader=False, width=64, height=48, pixeltype='short',
                            byteorder='Intel', min=0, max=4095)
        args += ['--min', '0', '--max', '4095']
    r = run(*args, '--save', 'out.raw', src, cwd=tmp_path)
    assert r.returncode == 0, r.stderr
    if how == 'guess':
        assert r.stderr.startswith('%s: no header; the best guess: width=64 height=48 nchan=1' % src)
    else:
        assert r.stderr == ''
    assert saved(root, tmp_path / 'out.raw') == vupraw.to_array(want).tolist()
    # Other extensions take Tk's formats.
    r = run(*args, '--save', 'out.png', src, cwd=tmp_path)
    assert r.returncode == 0, r.stderr
    png = tkinter.PhotoImage(master=root, file=str(tmp_path / 'out.png'), format='png')
    assert vupraw.to_array(png).tolist() == vupraw.to_array(want).tolist()


def test_failures(tmp_path):
    r = run('--save', 'out.png', tmp_path / 'missing.raw', cwd=tmp_path)
    assert (r.returncode, r.stderr) == (1, 'python3 -m vupraw: couldn\'t open "%s": no such file '
                                           'or directory\n' % (tmp_path / 'missing.raw'))
    r = run('--layout', '64 48', 'x', cwd=tmp_path)
    assert r.returncode == 1 and 'should be 4 to 8 words' in r.stderr
    r = run('--help', cwd=tmp_path)
    assert r.returncode == 0 and r.stdout.startswith('usage: python3 -m vupraw')


def test_window(root, tmp_path, monkeypatch):
    # The window as the command opens it, its main loop one round of updates.
    src = tmp_path / 's.raw'
    src.write_bytes(header(3, 2, 1, 'byte') + bytes(range(6)))
    from vupraw import __main__ as command
    seen = {}

    def once(self, n=0):
        self.update()
        canvas = [w for w in self.winfo_children() if w.winfo_class() == 'Canvas'][0]
        item = canvas.find_all()[0]
        seen.update(title=self.title(), mapped=canvas.winfo_ismapped(),
                    pixels=[self.tk.call(canvas.itemcget(item, 'image'), 'get', x, 0)[0] for x in range(3)])
        self.destroy()
    monkeypatch.setattr('tkinter.Misc.mainloop', once)
    assert command.main([str(src)]) == 0
    assert seen == dict(title='%s (3 x 2)' % src, mapped=1, pixels=[0, 1, 2])
