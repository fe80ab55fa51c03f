# Copyright (c) 2026 The vup::raw developers.
# See the file "LICENSE" for terms of use and redistribution.
"""Loading, the format list from keywords, Photo's reads and writes, errors."""

import os
import re
import struct
import subprocess
import sys
import tkinter

import pytest

import vupraw
from conftest import header

SRC = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..')


def mapped16(s, lo, hi, gamma):
    """The byte of a 16-bit sample mapped from lo..hi with a gamma, computed
    as vupraw(n) (HOW SAMPLES ARE MAPPED) says, one sample at a time."""
    u = int(min(65535.0, max(0.0, (s - lo) * 65535.0 / (hi - lo))))
    if gamma == 1.0:
        return u // 256
    x = u / 65535 * 255
    i = int(x)
    f = x - i
    table = [(k / 255) ** (1 / gamma) for k in range(256)] + [0.0]
    y = table[i] * (1 - f) + table[i + 1] * f
    return min(255, max(0, int(y * 255 + 0.5)))


def grey(photo):
    return [photo.get(x, y)[0] for y in range(photo.height()) for x in range(photo.width())]


def test_load_and_version(root):
    # The package's version is the project's (CMakeLists.txt), in every interpreter.
    with open(os.path.join(SRC, 'CMakeLists.txt')) as f:
        project = re.search(r'project\(vupraw VERSION ([0-9.]+)', f.read()).group(1)
    assert vupraw.__version__ == project
    assert vupraw.load(root) == project
    assert vupraw.version(root) == project
    other = tkinter.Tk()
    try:
        other.withdraw()
        commands = lambda: other.tk.splitlist(other.tk.call('info', 'commands', '::vup::raw::*'))
        assert commands() == ()
        assert vupraw.load(other, libdir='/nonexistent') == project
        assert sorted(commands()) == ['::vup::raw::guess', '::vup::raw::inspect']
    finally:
        other.destroy()


def test_load_failure_is_an_error_with_code(tmp_path):
    # An interpreter that cannot find the package: Tcl's message and code.
    env = dict(os.environ, TCLLIBPATH=str(tmp_path), VUPRAW_TCLLIBPATH='')
    code = ('import tkinter, vupraw\n'
            't = tkinter.Tcl()\n'
            't.tk.call("set", "::auto_path", t.tk.call("info", "library"))\n'
            'try:\n    vupraw.load(t)\n'
            'except vupraw.Error as e:\n    print(e.code[:2], e)\n')
    out = subprocess.run([sys.executable, '-c', code], env=env, cwd=os.path.join(SRC, 'python'),
                         capture_output=True, text=True, check=True).stdout
    assert out == "('TCL', 'PACKAGE') can't find package vup::raw\n"


# Values that need quoting in a Tcl list, and what the format says of each
# given as a pixel type: the message quotes the value as it arrived.
AWKWARD = ['two words', '{braced}', 'open{', 'close}', '}{', 'back\\slash', 'tail\\',
           'quo"te', '$var', '[cmd]', 'semi;colon', 'new\nline', 'tab\there', '', '#hash',
           'ünïcödé', '{a b} {c']


@pytest.mark.parametrize('value', AWKWARD)
def test_format_list_quotes_each_value(root, value):
    words = vupraw.format_words(pixeltype=value, gamma=2.2)
    assert words == ('raw', '-pixeltype', value, '-gamma', '2.2')
    # The quoted string is a Tcl list of exactly these words ...
    text = vupraw.format_list(pixeltype=value, gamma=2.2)
    assert tuple(str(w) for w in root.tk.splitlist(text)) == words
    assert int(root.tk.call('llength', text)) == 5
    # ... and reaches the format whole, through Photo and plain tkinter alike.
    if value == '':
        # The empty value is the first word, float: read, not refused.
        assert vupraw.Photo(data=b'\0' * 16, useheader=False, uuencode=False, width=2, height=2,
                            pixeltype=value).width() == 2
        return
    want = 'invalid pixel type "%s": should be float, short, byte' % value
    with pytest.raises(vupraw.Error) as err:
        vupraw.Photo(data=b'\0' * 4, useheader=False, uuencode=False, width=2, height=2,
                     pixeltype=value)
    assert str(err.value).startswith(want)
    with pytest.raises(tkinter.TclError) as err:
        tkinter.PhotoImage(master=root, data=b'\0' * 4,
                           format=vupraw.format_list(useheader=0, uuencode=0, width=2, height=2,
                                                     pixeltype=value))
    assert str(err.value).startswith(want)


@pytest.mark.parametrize('kw, words', [
    ({'verbose': True, 'nomap': False}, ('-verbose', '1', '-nomap', '0')),
    ({'width': 640, 'offset': 2 ** 40}, ('-width', '640', '-offset', '1099511627776')),
    ({'gamma': 2.2, 'min': 0, 'max': 4095.5}, ('-gamma', '2.2', '-min', '0', '-max', '4095.5')),
    ({'min': 1e-07, 'max': float('inf')}, ('-min', '1e-07', '-max', 'inf')),
    ({'range_': 'all', 'clip': 1}, ('-range', 'all', '-clip', '1')),
    ({'gamma': None, 'index': 7}, ('-index', '7')),
    ({'interleave': 'plane', 'pixeltype': 'int16'}, ('-interleave', 'plane', '-pixeltype', 'int16')),
    ({'newoption': 'x'}, ('-newoption', 'x')),
])
def test_keyword_values(kw, words):
    assert vupraw.format_words(**kw) == ('raw',) + words


def test_keyword_value_of_another_type():
    with pytest.raises(TypeError, match=r'format option gamma=\[2\.2\]'):
        vupraw.format_words(gamma=[2.2])


def test_numpy_scalars_as_values():
    np = pytest.importorskip('numpy', reason='numpy is missing: install python3-numpy')
    assert vupraw.format_words(gamma=np.float32(0.5), width=np.int64(3), nomap=np.bool_(True)) == \
        ('raw', '-gamma', '0.5', '-width', '3', '-nomap', '1')


def test_photo_from_file_maps_as_the_manual_says(root, scene):
    samples = [0, 100, 250, 500, 1000]
    for gamma in (1.0, 2.2):
        p = vupraw.Photo(scene, gamma=gamma)
        assert isinstance(p, tkinter.PhotoImage)
        assert (p.width(), p.height()) == (5, 1)
        assert grey(p) == [mapped16(s, 0, 1000, gamma) for s in samples]
    p = vupraw.Photo(str(scene), min=0, max=500)
    assert grey(p) == [mapped16(s, 0, 500, 1.0) for s in samples]
    # A Label shows it, as any photo.
    label = tkinter.Label(root, image=p)
    assert str(label.cget('image')) == str(p)
    label.destroy()


def test_header_less_data_of_every_kind(root):
    # bytes, bytearray and memoryview reach Tcl as bytes (tkinter would hand
    # the last two as their repr); str data with a header read as text.
    raw = struct.pack('>4h', -1000, 0, 1000, 3000)
    opts = dict(useheader=False, width=2, height=2, pixeltype='int16', byteorder='Motorola')
    want = grey(vupraw.Photo(data=raw, **opts))
    assert want == [0, 64, 128, 255]
    for data in (bytearray(raw), memoryview(raw)):
        assert grey(vupraw.Photo(data=data, **opts)) == want
    text = (header(2, 1, 1, 'byte') + b'\x10\xf0').decode('latin-1')
    assert grey(vupraw.Photo(data=text)) == [16, 240]
    # Tk keeps no copy of the data once read.
    assert vupraw.Photo(data=raw, **opts).cget('data') in ('', ())


def test_read_put_write_data(root, scene, tmp_path):
    p = vupraw.Photo(scene, gamma=2.2)
    shown = grey(p)
    # A name with blanks and braces goes as it stands.
    out = tmp_path / 'out {1} $x [y].raw'
    p.write(out, nchan=3, scanorder='BottomUp')
    order = 'Intel' if sys.byteorder == 'little' else 'Motorola'
    want = header(5, 1, 3, 'byte', order, 'BottomUp') + bytes(v for v in shown for _ in range(3))
    assert out.read_bytes() == want
    assert grey(vupraw.Photo(out)) == shown
    assert p.data(nchan=3, scanorder='BottomUp') == want
    assert p.data(nchan=1, from_=(1, 0, 3, 1)) == header(2, 1, 1, 'byte', order) + bytes(shown[1:3])
    # read: a region, placed, or the photo shrunk to it.
    q = vupraw.Photo()
    q.read(scene, gamma=2.2, from_=(1, 0, 4, 1), to=(2, 0))
    assert (q.width(), q.height()) == (5, 1)
    assert grey(q)[2:] == shown[1:4]
    q.read(scene, from_=(0, 0, 2, 1), shrink=True, min=0, max=1000)
    assert (q.width(), q.height()) == (2, 1)
    # put_data: string data into an existing photo.
    q.put_data(struct.pack('<2H', 0, 65535), to=(0, 0), useheader=False, uuencode=False,
               width=2, height=1, pixeltype='short', nomap=False)
    assert grey(q) == [0, 255]


# Errors: what is given, the error code, the start of the message.
ERRORS = [
    (dict(pixeltype='bogus'), ('VUPRAW', 'OPTION'), 'invalid pixel type "bogus"'),
    (dict(nchan=2), ('VUPRAW', 'CHANNELS'), 'invalid channel count "2"'),
    (dict(index=9), ('VUPRAW', 'FRAME'), 'no raw frame 9: the data hold 2 frames'),
    (dict(offset=-1), ('VUPRAW', 'OPTION'), 'invalid offset "-1"'),
    (dict(interleave='planar'), ('VUPRAW', 'OPTION'), 'invalid interleave "planar"'),
    (dict(bogus=1), ('TCL', 'LOOKUP', 'INDEX'), 'bad format option "-bogus"'),
    (dict(m=1), ('TCL', 'LOOKUP', 'INDEX'), 'ambiguous format option "-m"'),
]


@pytest.mark.parametrize('kw, code, message', ERRORS)
def test_errors_carry_their_code(root, frame, kw, code, message):
    opts = dict(useheader=False, width=16, height=8, pixeltype='short')
    opts.update(kw)
    for make in (lambda: vupraw.Photo(frame, **opts),
                 lambda: vupraw.Photo().read(frame, **opts),
                 lambda: vupraw.Photo(data=frame.read_bytes(), uuencode=False, **opts)):
        with pytest.raises(vupraw.Error) as err:
            make()
        assert err.value.code[:len(code)] == code
        assert err.value.message.startswith(message)
        assert err.value.kind == (code[1] if code[0] == 'VUPRAW' else None)
        assert isinstance(err.value, tkinter.TclError)


def test_errors_of_files_and_data(root, frame, tmp_path):
    with pytest.raises(vupraw.Error) as err:
        vupraw.Photo(tmp_path / 'missing.raw')
    assert err.value.code[:2] == ('POSIX', 'ENOENT')
    # Header-less bytes with uuencode=True, or as text, are taken for base64.
    for data, opts in ((b'\xc8\x00' * 8, dict(uuencode=True)), ('\xc8\x00' * 8, {})):
        with pytest.raises(vupraw.Error) as err:
            vupraw.Photo(data=data, useheader=False, width=4, height=2, pixeltype='short', **opts)
        assert err.value.code == ('VUPRAW', 'DATA')
        assert err.value.message == ('raw string data is not base64: character 0 is U+00C8; '
                                     'give -uuencode 0 to read it as raw bytes')
    # Writing where no file can be made.
    with pytest.raises(vupraw.Error) as err:
        vupraw.Photo(frame, useheader=False, width=16, height=8).write(tmp_path / 'no' / 'x.raw')
    assert err.value.code[:2] == ('POSIX', 'ENOENT')
    with pytest.raises(TypeError, match='format options without file or data'):
        vupraw.Photo(gamma=2.2)


def test_options_table_names_every_option_of_the_format(root):
    # The format's own list, from its message for a name it does not know.
    with pytest.raises(vupraw.Error) as err:
        vupraw.Photo(data=b'\0', bogus=1)
    names = re.findall(r'-(\w+)', err.value.message.split('must be', 1)[1])
    assert names == list(vupraw.OPTIONS)
