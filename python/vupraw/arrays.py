# Copyright (c) 2026 The vup::raw developers.
# See the file "LICENSE" for terms of use and redistribution.
"""numpy arrays to photos and back. numpy is imported when these are called,
so the rest of the package works without it."""

import sys
import tkinter
from typing import Any, Dict, Optional, Tuple

from .interp import Master, call
from .options import format_words
from .photo import Photo
from .tclbytes import held_bytes

__all__ = ['from_array', 'to_array', 'array_layout', 'stored_layout', 'PIXELTYPES']

# numpy's (kind, itemsize) to the format's pixel type.
PIXELTYPES: Dict[Tuple[str, int], str] = {
    ('u', 1): 'byte', ('u', 2): 'short', ('i', 2): 'int16', ('i', 4): 'int32',
    ('u', 4): 'uint32', ('f', 4): 'float', ('f', 8): 'float64',
}
_DTYPES = 'uint8, uint16, int16, int32, uint32, float32 or float64'

# The order of the axes (rows, columns, channels) in which each interleave
# stores the samples, slowest first.
_INTERLEAVES = (('pixel', (0, 1, 2)), ('line', (0, 2, 1)), ('plane', (2, 0, 1)))

# The most bytes tkinter hands Tcl as one byte array under Tcl 8.6 (an int
# length); larger bytes objects fail there with an OverflowError.
MAX_BYTES = 2 ** 31 - 1 if tkinter.TclVersion < 9 else sys.maxsize

# Reads the bytes held in a Tcl variable into a photo as -data, which sizes
# it to them, and lets them go after (Tk keeps -data's value). A put would
# keep nothing, but Tk makes the bytes a string first to look for an option.
_READ_HELD = ('{p v f} {upvar #0 $v d; try {$p configure -data $d -format $f}'
              ' finally {$p configure -data {}}}')

# Options that from_array derives from the array itself.
_DERIVED = {'useheader', 'uuencode', 'width', 'height', 'nchan', 'pixeltype', 'byteorder',
            'scanorder', 'interleave', 'offset', 'index'}


def _numpy() -> Any:
    try:
        import numpy
    except ImportError as err:
        raise ImportError('vupraw arrays need numpy (Debian: python3-numpy): %s' % err) from None
    return numpy


def _byteorder(dtype: Any) -> Optional[str]:
    order = dtype.byteorder
    if order == '|':
        return None
    if order == '=':
        order = '<' if sys.byteorder == 'little' else '>'
    return 'Intel' if order == '<' else 'Motorola'


def array_layout(array: Any, channels: Optional[str] = None) -> Tuple[bytes, Dict[str, Any]]:
    """The bytes of an image array and the format options that read them
    (see :func:`stored_layout`, whose samples these bytes are)."""
    stored, options = stored_layout(array, channels)
    return stored.tobytes(), options


def stored_layout(array: Any, channels: Optional[str] = None) -> Tuple[Any, Dict[str, Any]]:
    """An image array as a view whose samples in C order are the bytes
    the format reads, and the format options that read them.

    ``array`` is 2-D (rows, columns) or 3-D with the channels (1, 3 or 4)
    last, ``(rows, columns, channels)``, or first, ``(channels, rows,
    columns)``: ``channels='last'`` or ``'first'`` says which, else the last
    axis is taken when its size is 1, 3 or 4, then the first. The samples are
    taken in the order they lie in memory when that is one the format reads
    (pixel, line or plane interleaved, top-down or bottom-up rows, either
    byte order), so the bytes are one copy of the array's memory; any other
    strides (a column slice, a Fortran-order array) are gathered into the
    nearest such order, still one copy (the view is then not contiguous).
    """
    np = _numpy()
    a = np.asarray(array)
    pixeltype = PIXELTYPES.get((a.dtype.kind, a.dtype.itemsize))
    if pixeltype is None:
        raise TypeError('array of dtype %s: should be %s' % (a.dtype, _DTYPES))
    if a.ndim == 2:
        v = a[:, :, np.newaxis]
    elif a.ndim == 3:
        if channels is None:
            channels = 'last' if a.shape[2] in (1, 3, 4) else 'first'
        if channels == 'last':
            v = a
        elif channels == 'first':
            v = a.transpose(1, 2, 0)
        else:
            raise ValueError('channels=%r: should be "last" or "first"' % (channels,))
    else:
        raise ValueError('array of shape %s: should be 2-D or 3-D' % (a.shape,))
    height, width, nchan = v.shape
    if nchan not in (1, 3, 4):
        raise ValueError('array of shape %s has %d channels: should be 1, 3 or 4'
                         % (a.shape, nchan))
    if height == 0 or width == 0:
        raise ValueError('array of shape %s holds no pixel' % (a.shape,))
    scanorder = 'TopDown'
    if v.strides[0] < 0 and height > 1:
        # Rows stored bottom row first (a[::-1] of an image): read so.
        v = v[::-1]
        scanorder = 'BottomUp'
    interleave, stored = _stored(v)
    options = dict(useheader=False, uuencode=False, width=width, height=height, nchan=nchan,
                   pixeltype=pixeltype, byteorder=_byteorder(a.dtype), scanorder=scanorder,
                   interleave=interleave)
    return stored, options


def _stored(v: Any) -> Tuple[str, Any]:
    """The interleave whose axis order v's memory has, and v in that order
    (a view; contiguous where the memory is). Where none fits, the one
    closest to the strides: channels slowest is plane, fastest pixel."""
    for name, axes in _INTERLEAVES:
        t = v.transpose(axes)
        if t.flags['C_CONTIGUOUS']:
            return name, t
    rows, cols, chans = (abs(s) for s in v.strides)
    if chans > rows and chans > cols:
        name, axes = _INTERLEAVES[2]
    elif chans > cols:
        name, axes = _INTERLEAVES[1]
    else:
        name, axes = _INTERLEAVES[0]
    return name, v.transpose(axes)


def from_array(array: Any, *, channels: Optional[str] = None, photo: Optional[Photo] = None,
               master: Master = None, name: Optional[str] = None, **mapping: Any) -> Photo:
    """A photo of a numpy array (see :func:`array_layout` for the shapes),
    its samples tone-mapped as the format maps a file's::

        photo = vupraw.from_array(frame, min=0, max=4095, gamma=2.2)
        photo = vupraw.from_array(scan[::2, ::2], clip=1)    # any strides

    Every dtype the format reads goes: uint8, uint16, int16, int32, uint32,
    float32, float64, in either byte order. ``mapping`` holds the options of
    the mapping (``gamma``, ``min``, ``max``, ``nomap``, ``range``, ``clip``
    ...); the layout comes from the array. The array's samples reach Tcl
    in one copy, numpy's into a new Tcl byte array (:mod:`vupraw.tclbytes`;
    where that cannot be made, as one bytes object, copied by tkinter), no
    base64. ``photo`` reads into an existing photo instead of a new one,
    which takes the array's size.
    """
    taken = _DERIVED.intersection(k.rstrip('_') for k in mapping)
    if taken:
        raise TypeError('from_array takes the layout from the array: %s not allowed'
                        % ', '.join(sorted(taken)))
    stored, options = stored_layout(array, channels)
    if stored.nbytes > MAX_BYTES:
        raise ValueError('array of %d bytes: tkinter under Tcl %s hands at most %d bytes to Tcl at once'
                         % (stored.nbytes, tkinter.TclVersion, MAX_BYTES))
    options.update(mapping)
    fmt = format_words(options)
    target = photo if photo is not None else Photo(master=master, name=name)
    try:
        with held_bytes(target.tk, stored) as variable:
            if variable is not None:
                call(target, 'apply', _READ_HELD, target.name, variable, fmt)
            else:
                call(target, target.name, 'configure', '-data', stored.tobytes(), '-format', fmt)
                call(target, target.name, 'configure', '-data', '')
    except OverflowError as err:
        # tkinter's own limit where it is not known beforehand.
        _drop(target, photo)
        raise ValueError('array of %d bytes: tkinter hands no more to Tcl at once (%s)'
                         % (stored.nbytes, err)) from None
    except BaseException:
        _drop(target, photo)
        raise
    return target


def _drop(target: Photo, given: Optional[Photo]) -> None:
    """Deletes the photo from_array made for a read that failed."""
    if given is None and target.name is not None:
        target.tk.call('image', 'delete', target.name)
        target.name = None


def to_array(photo: Any, channels: int = 3, master: Master = None) -> Any:
    """The pixels of a photo (a :class:`Photo`, a tkinter.PhotoImage or a
    photo's name) as a numpy array of uint8: ``(rows, columns, 3)`` red,
    green and blue, ``(rows, columns, 4)`` with alpha, or ``(rows,
    columns)`` of the red samples for ``channels=1``."""
    np = _numpy()
    if channels not in (1, 3, 4):
        raise ValueError('channels=%r: should be 1, 3 or 4' % (channels,))
    if isinstance(photo, Photo):
        raw = photo.data(nchan=channels)
    else:
        import base64
        name = str(photo)
        master = getattr(photo, 'tk', master)
        raw = base64.b64decode(str(call(master, name, 'data', '-format', ('raw', '-nchan', channels))))
    # The data written: seven header lines, then the rows top-down.
    end = 0
    fields = {}
    for _ in range(7):
        nl = raw.index(b'\n', end)
        key, _, value = raw[end:nl].decode('ascii').partition('=')
        fields[key] = value
        end = nl + 1
    width, height = int(fields['Width']), int(fields['Height'])
    pixels = np.frombuffer(raw, dtype=np.uint8, offset=end, count=width * height * channels)
    return pixels.reshape((height, width) if channels == 1 else (height, width, channels))
