# Copyright (c) 2026 The vup::raw developers.
# See the file "LICENSE" for terms of use and redistribution.
"""The two roads of an array's bytes to Tcl: numpy's copy into a Tcl byte
array (vupraw.tclbytes) and a bytes object through tkinter give the same
photo for every memory order, and the first is taken only on the
interpreter's own thread, leaving nothing behind."""

import contextlib
import threading

import pytest

import vupraw
from vupraw import tclbytes

np = pytest.importorskip('numpy', reason='numpy is missing: install python3-numpy')


def held_road_open(root):
    """Whether this Tcl and tkinter let the bytes be made in place."""
    with tclbytes.held_bytes(root.tk, np.zeros(4, np.uint8)) as name:
        return name is not None


@pytest.fixture
def roads(root, monkeypatch):
    """from_array by either road: held (the Tcl byte array) or bytes
    (tobytes through tkinter), and which road each read took."""
    if not held_road_open(root):
        pytest.skip('no byte array of tkinter\'s Tcl can be made here (Tcl %s)'
                    % root.tk.call('info', 'patchlevel'))
    taken = []
    real = tclbytes.held_bytes

    @contextlib.contextmanager
    def spy(tk, stored):
        with real(tk, stored) as name:
            taken.append(name is not None)
            yield name
    monkeypatch.setattr(vupraw.arrays, 'held_bytes', spy)

    def read(road, a, **kw):
        library = tclbytes._library() if road == 'held' else None
        with monkeypatch.context() as m:
            m.setattr(tclbytes, '_library', lambda: library)
            return vupraw.from_array(a, **kw)
    return read, taken


rng = np.random.default_rng(11)
HWC = rng.integers(0, 65536, size=(6, 5, 3)).astype('<u2')
# (name, array, mapping): memory orders that are read where they lie and
# ones that are gathered, both byte orders, 8-byte samples, 4 channels,
# and one past the size that asks for huge pages.
CASES = [
    ('C order', HWC, {}),
    ('Fortran order', np.asfortranarray(HWC), {'gamma': 2.2}),
    ('big-endian planes', np.ascontiguousarray(HWC.transpose(2, 0, 1)).astype('>u2'), {}),
    ('bottom-up rows', HWC[::-1], {'min': 0, 'max': 40000}),
    ('every other column', HWC[:, ::2], {'clip': 5}),
    ('BGR', HWC[:, :, ::-1], {'range': 'all'}),
    ('float64 grey', rng.standard_normal((7, 3)), {}),
    ('RGBA bytes', rng.integers(0, 256, size=(3, 4, 4)).astype(np.uint8), {}),
    ('6 MB', rng.integers(0, 4096, size=(1000, 1001, 3)).astype(np.uint16), {'max': 4095}),
]


@pytest.mark.parametrize('name, a, mapping', CASES, ids=[c[0] for c in CASES])
def test_both_roads_give_the_same_photo(root, roads, name, a, mapping):
    read, taken = roads
    held = vupraw.to_array(read('held', a, **mapping), 4)
    plain = vupraw.to_array(read('bytes', a, **mapping), 4)
    assert taken == [True, False]
    np.testing.assert_array_equal(held, plain)
    layout = vupraw.arrays.stored_layout(a)[1]
    assert held.shape[:2] == (layout['height'], layout['width'])


def test_nothing_left_behind(root, roads):
    read, taken = roads
    images = set(root.tk.call('image', 'names'))
    with pytest.raises(vupraw.Error) as err:
        read('held', HWC, range='some')
    assert err.value.code[:2] == ('VUPRAW', 'OPTION')
    assert err.value.message == 'invalid range "some": should be channel or all'
    # The photo made for it is gone; the variable, and the probe command.
    assert set(root.tk.call('image', 'names')) == images
    assert not root.tk.call('info', 'exists', tclbytes.VARIABLE)
    assert root.tk.call('info', 'commands', tclbytes._PROBE) == ''
    # Read into a photo: its -data is empty after, the variable unset.
    p = read('held', HWC)
    assert read('held', HWC[:2], photo=p) is p and (p.width(), p.height()) == (5, 2)
    assert p.cget('data') == '' and not root.tk.call('info', 'exists', tclbytes.VARIABLE)
    assert taken == [True, True, True]


def test_a_traced_variable_takes_the_bytes_road(root, roads):
    # A trace would run a script from inside a call tkinter does not see.
    read, taken = roads
    seen = []
    name = root.register(lambda *args: seen.append(args[-1]))
    root.tk.call('trace', 'add', 'variable', tclbytes.VARIABLE, 'write', name)
    try:
        photo = read('held', HWC)
    finally:
        root.tk.call('trace', 'remove', 'variable', tclbytes.VARIABLE, 'write', name)
        root.deletecommand(name)
    assert taken == [False] and seen == [] and (photo.width(), photo.height()) == (5, 6)


def test_another_thread_takes_the_bytes_road(root, roads):
    # tkinter hands the calls of another thread to the interpreter's while
    # it waits in mainloop: Tcl's C functions must not be called there.
    read, taken = roads
    got = {}

    def work():
        try:
            got['photo'] = read('held', HWC, gamma=2.2)
        except BaseException as err:  # reported below
            got['error'] = err
        finally:
            root.after(0, root.quit)

    give_up = root.after(20000, root.quit)
    threading.Thread(target=work).start()
    root.mainloop()
    root.after_cancel(give_up)
    assert 'error' not in got, got.get('error')
    assert taken == [False]
    np.testing.assert_array_equal(vupraw.to_array(got['photo']),
                                  vupraw.to_array(read('held', HWC, gamma=2.2)))
