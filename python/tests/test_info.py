# Copyright (c) 2026 The vup::raw developers.
# See the file "LICENSE" for terms of use and redistribution.
"""inspect and guess as Python values, checked against numpy's view of the
same samples."""

import pytest

import vupraw
from conftest import header

np = pytest.importorskip('numpy', reason='numpy is missing: install python3-numpy')


@pytest.fixture
def rgb(tmp_path):
    """A 6x4 RGB int16 file with a header and its samples as numpy holds them."""
    a = np.arange(6 * 4 * 3, dtype='<i2').reshape(4, 6, 3) * 97 - 1000
    a[1, 2, 1] = 5000
    path = tmp_path / 'rgb.raw'
    path.write_bytes(header(6, 4, 3, 'int16') + a.tobytes())
    return path, a


def test_inspect_layout_types(root, rgb):
    path, a = rgb
    info = vupraw.inspect(path)
    assert {k: info[k] for k in ('width', 'height', 'channels', 'pixeltype', 'byteorder', 'scanorder',
                                 'header', 'offset', 'index', 'interleave', 'headerbytes', 'framebytes',
                                 'databytes', 'frames', 'complete', 'rows', 'surplus')} == dict(
        width=6, height=4, channels=3, pixeltype='int16', byteorder='Intel', scanorder='TopDown',
        header=1, offset=0, index=0, interleave='pixel', headerbytes=len(header(6, 4, 3, 'int16')),
        framebytes=a.nbytes, databytes=a.nbytes, frames=1, complete=1, rows=4, surplus=0)
    assert 'min' not in info


def test_inspect_statistics_against_numpy(root, rgb):
    path, a = rgb
    info = vupraw.inspect(path, statistics=True, histogram=4)
    assert info['min'] == a.min(axis=(0, 1)).tolist()
    assert info['max'] == a.max(axis=(0, 1)).tolist()
    assert all(type(v) is int for v in info['min'] + info['max'])
    assert info['nan'] == [0, 0, 0] and info['inf'] == [0, 0, 0]
    assert info['range'] == [(lo, hi) for lo, hi in zip(info['min'], info['max'])]
    assert isinstance(info['gamma'], float)
    for c, counts in enumerate(info['histogram']):
        lo, hi = info['range'][c]
        want, _ = np.histogram(a[:, :, c], bins=4, range=(lo, hi))
        assert counts == want.tolist()
    # A region: x2, y2 not included; the range stays the whole frame's.
    part = vupraw.inspect(path, from_=(1, 1, 4, 3))
    assert part['min'] == a[1:3, 1:4].min(axis=(0, 1)).tolist()
    assert part['max'] == a[1:3, 1:4].max(axis=(0, 1)).tolist()
    assert part['range'] == info['range']
    # Given a range, and one for all channels.
    assert vupraw.inspect(path, statistics=True, min=-5, max=7)['range'] == [(-5, 7)] * 3
    assert vupraw.inspect(path, statistics=True, range='all')['range'] == \
        [(int(a.min()), int(a.max()))] * 3


def test_inspect_float_data_and_channels_without_range(root):
    f = np.array([[1.5, np.nan], [np.inf, -2.25]], dtype='<f4')
    info = vupraw.inspect(data=f.tobytes(), useheader=False, width=2, height=2, pixeltype='float',
                          byteorder='Intel', statistics=True)
    # NaN and the infinities stay out of the extremes and the own range.
    assert info['min'] == [-2.25] and info['max'] == [1.5]
    assert info['range'] == [(-2.25, 1.5)]
    assert info['nan'] == [1] and info['inf'] == [1]
    nan = np.full((2, 2), np.nan, dtype='<f4')
    info = vupraw.inspect(data=nan.tobytes(), useheader=False, width=2, height=2, pixeltype='float',
                          byteorder='Intel', statistics=True)
    assert info['min'] == [None] and info['max'] == [None] and info['range'] == [None]


def test_inspect_errors(root, tmp_path, rgb):
    raw = tmp_path / 'plain.bin'
    raw.write_bytes(bytes(100))
    with pytest.raises(vupraw.Error) as err:
        vupraw.inspect(raw)
    assert err.value.code == ('VUPRAW', 'HEADER')
    # A frame past the end is told, not refused.
    past = vupraw.inspect(rgb[0], index=3)
    assert (past['index'], past['complete'], past['rows']) == (3, 0, 0)
    with pytest.raises(TypeError):
        vupraw.inspect()
    with pytest.raises(TypeError):
        vupraw.inspect(raw, data=b'')


@pytest.fixture
def ramp(tmp_path):
    """A header-less 64x48 16-bit grey ramp, little-endian."""
    y, x = np.mgrid[0:48, 0:64]
    a = ((x * 40 + y * 25) % 4096).astype('<u2')
    path = tmp_path / 'ramp.bin'
    path.write_bytes(a.tobytes())
    return path, a


def test_guess_candidates(root, ramp):
    path, a = ramp
    found = vupraw.guess(path)
    assert all(isinstance(c, vupraw.Candidate) for c in found)
    assert [c.score for c in found] == sorted((c.score for c in found), reverse=True)
    best = found[0]
    assert (best.width, best.height, best.channels, best.byteorder, best.offset, best.frames) == \
        (64, 48, 1, 'Intel', 0, 1)
    assert best.pixeltype in ('short', 'int16') and isinstance(best.score, float)
    # Records: equal when their fields are, usable as keys.
    assert found[0] == vupraw.guess(path)[0] and len({found[0], found[0]}) == 1
    # Narrowed by options, from bytes alike; the best one's options read the ramp.
    narrowed = vupraw.guess(data=path.read_bytes(), pixeltype='short', width=64)
    assert narrowed and all(c.pixeltype == 'short' and c.width == 64 for c in narrowed)
    photo = vupraw.Photo(path, nomap=True, **narrowed[0].options())
    want = np.minimum(a, 255).astype(np.uint8)
    assert (vupraw.to_array(photo, 1) == want).all()


def test_guess_candidate_options_carry_newer_layout_words(root, tmp_path):
    # A file named as BGR: the candidate's order reaches the options that
    # read it, so the photo shows red as red.
    rng = np.random.default_rng(7)
    rgb = rng.integers(0, 256, size=(24, 32, 3), dtype=np.uint8)
    path = tmp_path / 'pic.bgr'
    path.write_bytes(rgb[:, :, ::-1].tobytes())
    best = vupraw.guess(path, nchan=3, pixeltype='byte', width=32)[0]
    assert best.extra['order'] == 'bgr' and best.options()['order'] == 'bgr'
    assert (vupraw.to_array(vupraw.Photo(path, **best.options())) == rgb).all()
    # Default words stay out of the options.
    plain = vupraw.Candidate(4, 4, 1, 'byte', 'Intel', 0, 1, 1.0,
                             {'framegap': 0, 'order': 'rgb', 'mosaic': 'none', 'yuv': ''})
    assert not {'framegap', 'order', 'mosaic', 'yuv'} & set(plain.options())
