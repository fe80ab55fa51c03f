# Copyright (c) 2026 The vup::raw developers.
# See the file "LICENSE" for terms of use and redistribution.
"""Fixtures of the vupraw tests: one Tk interpreter with vup::raw loaded
(TCLLIBPATH names the build's package directory, a display is open) and
small raw files written here."""

import os
import struct
import sys

import pytest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..'))

tkinter = pytest.importorskip('tkinter', reason='%s has no tkinter: install python3-tk' % sys.executable)
import vupraw  # noqa: E402


@pytest.fixture(scope='session')
def root():
    try:
        r = tkinter.Tk()
    except tkinter.TclError as err:
        pytest.fail('no Tk window (%s): run under a display (tests/with-display.sh)' % err)
    r.withdraw()
    vupraw.load(r)
    yield r
    r.destroy()


def header(width, height, nchan, pixeltype, byteorder='Intel', scanorder='TopDown'):
    """The seven header lines of raw data."""
    return ('Magic=RAW\nWidth=%d\nHeight=%d\nNumChan=%d\nByteOrder=%s\nScanOrder=%s\nPixelType=%s\n'
            % (width, height, nchan, byteorder, scanorder, pixeltype)).encode()


@pytest.fixture
def scene(tmp_path):
    """A 5x1 16-bit grey file with a header: samples 0, 100, 250, 500, 1000."""
    path = tmp_path / 'scene.raw'
    path.write_bytes(header(5, 1, 1, 'short') + struct.pack('<5H', 0, 100, 250, 500, 1000))
    return path


@pytest.fixture
def frame(tmp_path):
    """A header-less 16x8 16-bit grey frame, little-endian: 12-bit values of a
    smooth ramp (so that the guess finds it), two frames of it."""
    values = [((x * 200 + y * 37) % 4096) for f in range(2) for y in range(8) for x in range(16)]
    path = tmp_path / 'frame.bin'
    path.write_bytes(struct.pack('<%dH' % len(values), *values))
    return path
