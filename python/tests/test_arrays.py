# Copyright (c) 2026 The vup::raw developers.
# See the file "LICENSE" for terms of use and redistribution.
"""numpy arrays to photos and back: every dtype, byte order, memory order and
channel layout, strided views, the mapping against numpy's arithmetic."""

import sys
import tkinter

import pytest

import vupraw

np = pytest.importorskip('numpy', reason='numpy is missing: install python3-numpy')

DTYPES = ['uint8', 'uint16', 'int16', 'int32', 'uint32', 'float32', 'float64']
H, W = 5, 7


def shown(a, layout):
    """What the photo shows of samples 0..255 read unmapped: (H, W, 3) bytes,
    grey repeated, a fourth channel not shown."""
    if layout == 'grey':
        a = a[:, :, None]
    elif layout.startswith('first'):
        a = a.transpose(1, 2, 0)
    a = a.astype(np.uint8)
    return np.repeat(a, 3, axis=2) if a.shape[2] == 1 else a[:, :, :3]


SHAPES = {'grey': (H, W), 'last3': (H, W, 3), 'last4': (H, W, 4), 'first3': (3, H, W),
          'first1': (1, H, W)}


@pytest.mark.parametrize('layout', sorted(SHAPES))
@pytest.mark.parametrize('order', ['C', 'F'])
@pytest.mark.parametrize('endian', ['<', '>'])
@pytest.mark.parametrize('dtype', DTYPES)
def test_every_dtype_order_layout(root, dtype, endian, order, layout):
    rng = np.random.default_rng(abs(hash((dtype, endian, order, layout))) % 2 ** 32)
    values = rng.integers(0, 256, size=SHAPES[layout])
    a = np.array(values, dtype=np.dtype(dtype).newbyteorder(endian), order=order)
    assert a.flags[order + '_CONTIGUOUS']
    photo = vupraw.from_array(a, nomap=True)
    assert (photo.width(), photo.height()) == (W, H)
    got = vupraw.to_array(photo)
    assert got.shape == (H, W, 3) and got.dtype == np.uint8
    np.testing.assert_array_equal(got, shown(values, layout))


def strided_cases():
    """(name, array, channels, the interleave and scan order it is read with,
    the array whose memory its bytes are (None: gathered))."""
    rng = np.random.default_rng(7)
    hwc = rng.integers(0, 256, size=(H, W, 3)).astype('<u2')
    chw = np.ascontiguousarray(hwc.transpose(2, 0, 1))
    hcw = np.ascontiguousarray(hwc.transpose(0, 2, 1))
    big = chw.astype('>i4')
    return [
        ('bottom-up rows', hwc[::-1], None, 'pixel', 'BottomUp', hwc),
        ('planes', chw, 'first', 'plane', 'TopDown', chw),
        ('planes seen channels last', chw.transpose(1, 2, 0), None, 'plane', 'TopDown', chw),
        ('lines seen channels last', hcw.transpose(0, 2, 1), None, 'line', 'TopDown', hcw),
        ('big-endian planes bottom-up', big[:, ::-1], 'first', 'plane', 'BottomUp', big),
        ('every other column', np.ascontiguousarray(np.repeat(hwc, 2, axis=1))[:, ::2], None,
         'pixel', 'TopDown', None),
        ('crop', np.pad(hwc, ((1, 2), (3, 1), (0, 0)))[1:-2, 3:-1], None, 'pixel', 'TopDown', None),
        ('columns reversed', hwc[:, ::-1], None, 'pixel', 'TopDown', None),
        ('channels reversed (BGR)', hwc[:, :, ::-1], None, 'pixel', 'TopDown', None),
        ('Fortran order', np.asfortranarray(hwc), None, 'plane', 'TopDown', None),
        ('grey transposed', np.ascontiguousarray(hwc[:, :, 0].T).T, None, 'pixel', 'TopDown', None),
        ('grey rows bottom-up, every other column',
         np.ascontiguousarray(np.repeat(hwc[:, :, 1], 2, axis=1))[::-1, ::2], None,
         'pixel', 'BottomUp', None),
    ]


@pytest.mark.parametrize('name, a, channels, interleave, scanorder, memory', strided_cases(),
                         ids=[c[0] for c in strided_cases()])
def test_strided_views(root, name, a, channels, interleave, scanorder, memory):
    data, opts = vupraw.array_layout(a, channels)
    assert (opts['interleave'], opts['scanorder']) == (interleave, scanorder)
    if memory is not None:
        # Read where it lies: the bytes are the memory as it stands.
        assert data == memory.tobytes()
    logical = a if channels != 'first' else a.transpose(1, 2, 0)
    want = logical if logical.ndim == 3 else np.repeat(logical[:, :, None], 3, axis=2)
    photo = vupraw.from_array(a, channels=channels, nomap=True)
    np.testing.assert_array_equal(vupraw.to_array(photo), want.astype(np.uint8))


def test_own_range_and_gamma_against_numpy(root):
    # 16-bit: rescaled onto 0..65535 in double, truncated; the high byte.
    rng = np.random.default_rng(3)
    a = rng.integers(300, 60000, size=(H, W, 3)).astype(np.uint16)
    lo, hi = a.min(axis=(0, 1)), a.max(axis=(0, 1))
    u = np.clip((a - lo) * 65535.0 / (hi - lo), 0, 65535).astype(np.int64)
    np.testing.assert_array_equal(vupraw.to_array(vupraw.from_array(a)), (u // 256).astype(np.uint8))
    # int32 and float64: (v - min) / (max - min) in double, as a float, then v * 255 + 0.5.
    for dtype in ('int32', 'float64', 'float32'):
        b = (rng.standard_normal((H, W)) * 1e5).astype(dtype)
        v = ((b.astype(np.float64) - float(b.min())) / (float(b.max()) - float(b.min()))).astype(np.float32)
        want = (np.clip(v, 0, 1) * np.float32(255) + np.float32(0.5)).astype(np.uint8)
        np.testing.assert_array_equal(vupraw.to_array(vupraw.from_array(b), 1), want, err_msg=dtype)
    # A given range and gamma 2.2 against the curve of the manual.
    c = np.array([[0, 1000, 2000, 3000, 4095]], dtype=np.uint16)
    table = [(k / 255) ** (1 / 2.2) for k in range(256)] + [0.0]

    def curve(s):
        x = int(s * 65535 / 4095) / 65535 * 255
        i = int(x)
        return int((table[i] * (1 - (x - i)) + table[i + 1] * (x - i)) * 255 + 0.5)
    got = vupraw.to_array(vupraw.from_array(c, min=0, max=4095, gamma=2.2), 1)
    assert got[0].tolist() == [curve(s) for s in c[0]]
    # One range for all channels (0 to 102) keeps the balance; per channel not.
    d = np.dstack([np.arange(35).reshape(H, W) * k for k in (1, 2, 3)]).astype(np.int16)
    assert vupraw.to_array(vupraw.from_array(d, range='all'))[H - 1, W - 1].tolist() == [85, 170, 255]
    assert vupraw.to_array(vupraw.from_array(d))[H - 1, W - 1].tolist() == [255, 255, 255]


def test_into_an_existing_photo_and_back(root):
    p = vupraw.from_array(np.full((2, 3), 9, dtype=np.uint8))
    q = vupraw.from_array(np.arange(20, dtype=np.uint8).reshape(4, 5), photo=p)
    assert q is p and (p.width(), p.height()) == (5, 4)
    np.testing.assert_array_equal(vupraw.to_array(p, 1), np.arange(20).reshape(4, 5))
    # A smaller one after: the photo takes its size, the mapping its options.
    vupraw.from_array(np.array([[0, 500, 1000]], np.uint16), photo=p, max=1000)
    assert (p.width(), p.height()) == (3, 1)
    assert vupraw.to_array(p, 1).tolist() == [[0, 127, 255]]
    # to_array of a plain tkinter photo, in 1, 3 and 4 channels.
    t = tkinter.PhotoImage(master=root, width=2, height=1)
    t.put('{#102030 #405060}', to=(0, 0))
    assert vupraw.to_array(t).tolist() == [[[16, 32, 48], [64, 80, 96]]]
    assert vupraw.to_array(t, 1).tolist() == [[16, 64]]
    assert vupraw.to_array(t, 4).tolist() == [[[16, 32, 48, 255], [64, 80, 96, 255]]]
    # The written data read back: the same pixels.
    back = vupraw.Photo(data=vupraw.from_array(vupraw.to_array(t)).data(nchan=3))
    assert back.to_array().tolist() == [[[16, 32, 48], [64, 80, 96]]]


ARRAY_ERRORS = [
    (np.zeros((2, 2), np.int64), {}, TypeError, 'array of dtype int64: should be uint8, uint16'),
    (np.zeros((2, 2), np.int8), {}, TypeError, 'array of dtype int8'),
    (np.zeros((2, 2), np.float16), {}, TypeError, 'array of dtype float16'),
    (np.zeros((2, 2), bool), {}, TypeError, 'array of dtype bool'),
    (np.zeros(4, np.uint8), {}, ValueError, r'array of shape \(4,\): should be 2-D or 3-D'),
    (np.zeros((2, 2, 2), np.uint8), {}, ValueError, r'array of shape \(2, 2, 2\) has 2 channels'),
    (np.zeros((5, 6, 7), np.uint8), {}, ValueError, 'has 5 channels: should be 1, 3 or 4'),
    (np.zeros((0, 3), np.uint8), {}, ValueError, 'holds no pixel'),
    (np.zeros((2, 2, 3), np.uint8), {'channels': 'middle'}, ValueError, 'channels=.middle.'),
    (np.zeros((2, 2), np.uint8), {'width': 3}, TypeError, 'layout from the array: width not allowed'),
    (np.zeros((2, 2), np.uint8), {'pixeltype': 'short', 'offset': 2}, TypeError,
     'offset, pixeltype not allowed'),
]


@pytest.mark.parametrize('a, kw, exc, message', ARRAY_ERRORS)
def test_array_errors(root, a, kw, exc, message):
    with pytest.raises(exc, match=message):
        vupraw.from_array(a, **kw)


def test_mapping_errors_carry_codes(root):
    with pytest.raises(vupraw.Error) as err:
        vupraw.from_array(np.zeros((2, 2), np.uint16), range='some')
    assert err.value.code[:2] == ('VUPRAW', 'OPTION')
    with pytest.raises(ValueError, match='channels=2'):
        vupraw.to_array(vupraw.from_array(np.zeros((2, 2), np.uint8)), 2)


def test_larger_than_tkinter_hands_over(root, monkeypatch):
    monkeypatch.setattr(vupraw.arrays, 'MAX_BYTES', 11)
    vupraw.from_array(np.zeros((1, 11), np.uint8))
    with pytest.raises(ValueError, match='array of 12 bytes: tkinter under Tcl %s hands at most 11 bytes'
                       % tkinter.TclVersion):
        vupraw.from_array(np.zeros((2, 3), np.uint16))


def test_native_byte_order(root):
    # '=' is the machine's order, named as the format names it.
    _, opts = vupraw.array_layout(np.zeros((2, 2), '=u2'))
    assert opts['byteorder'] == ('Intel' if sys.byteorder == 'little' else 'Motorola')
    _, opts = vupraw.array_layout(np.zeros((2, 2), np.uint8))
    assert opts['byteorder'] is None
