# Copyright (c) 2026 The vup::raw developers.
# See the file "LICENSE" for terms of use and redistribution.
"""Photo: a tkinter.PhotoImage read and written through the format raw, its
format options given as keywords."""

import base64
import os
import tkinter
from typing import Any, Dict, Optional, Sequence, Tuple, Union

from .interp import Master, _raise, load, root_of
from .options import format_words

__all__ = ['Photo', 'PathLike', 'Data']

PathLike = Union[str, 'os.PathLike[str]']
# String data: bytes reach Tcl as a byte array, read as they stand with
# uuencode=False; a str is Tcl text (base64, or a header and its bytes).
Data = Union[bytes, bytearray, memoryview, str]


def _data(data: Data) -> Union[bytes, str]:
    """data as tkinter hands it to Tcl as bytes: tkinter makes a byte array of
    bytes alone (a bytearray or memoryview would reach Tcl as its repr)."""
    if isinstance(data, (bytearray, memoryview)):
        return bytes(data)
    return data


def _bytes_options(data: Data, options: Dict[str, Any]) -> Dict[str, Any]:
    """options for reading data: bytes are read as they stand unless
    uuencode is given (str data keep the format's default, base64 text)."""
    if not isinstance(data, str) and 'uuencode' not in options:
        options = dict(options, uuencode=False)
    return options


def _region(flag: str, coords: Optional[Sequence[int]]) -> Tuple[Any, ...]:
    return () if coords is None else (flag,) + tuple(int(c) for c in coords)


class Photo(tkinter.PhotoImage):
    """A photo image read from raw data, usable wherever tkinter takes an
    image (Label, Canvas, Button ...)::

        p = vupraw.Photo('scene.raw', gamma=2.2)
        q = vupraw.Photo('frame.bin', useheader=False, width=320, height=240,
                         pixeltype='short', byteorder='Intel', min=0, max=4095)
        r = vupraw.Photo(data=samples, useheader=False, width=4, height=2, pixeltype='int16')

    ``file`` is a path, ``data`` bytes (read as they stand: ``uuencode=False``
    unless given) or text (base64, or a header and its bytes as characters;
    STRING DATA in vupraw(n)); with neither the photo is empty. The keywords
    are the format options of vupraw(n) without their dash
    (:data:`vupraw.options.OPTIONS`): ``gamma``, ``min``, ``max``, ``nomap``,
    ``range``, ``clip``, ``offset``, ``index``, ``interleave``, ``pixeltype``,
    ``byteorder`` ... Tk's own photo options (its ``-gamma``, ``-palette``,
    size) are set with :meth:`configure` after. vup::raw is loaded into ``master``'s
    interpreter (default: tkinter's default root, made when there is none).
    Errors raise :class:`vupraw.Error` with the error code.
    """

    def __init__(self, file: Optional[PathLike] = None, *, data: Optional[Data] = None,
                 master: Master = None, name: Optional[str] = None, **options: Any) -> None:
        self.name = None  # no image to delete should the creation fail
        master = root_of(master)
        load(master)
        cnf: Dict[str, Any] = {}
        if file is not None:
            cnf['file'] = os.fspath(file)
        if data is not None:
            cnf['data'] = _data(data)
            options = _bytes_options(data, options)
        if cnf:
            cnf['format'] = format_words(options)
        elif options:
            raise TypeError('format options without file or data: %s' % ', '.join(options))
        try:
            super().__init__(name=name, cnf=cnf, master=master)
            if data is not None:
                # Tk keeps -data's value after the read: let the bytes go
                # (an empty -data reads nothing).
                self.tk.call(self.name, 'configure', '-data', '')
        except tkinter.TclError as err:
            _raise(master.tk, err)

    def _call(self, *args: Any) -> Any:
        try:
            return self.tk.call(self.name, *args)
        except tkinter.TclError as err:
            _raise(self.tk, err)

    def read(self, file: PathLike, *, from_: Optional[Sequence[int]] = None,
             to: Optional[Sequence[int]] = None, shrink: bool = False, **options: Any) -> None:
        """Reads a file into this photo (``$p read``): ``from_=(x1, y1, x2, y2)``
        a region of the image, ``to=(x, y)`` where it goes, ``shrink`` makes
        the photo the size of what was read; the keywords are format options."""
        self._call('read', os.fspath(file), '-format', format_words(options),
                   *_region('-from', from_), *_region('-to', to), *(('-shrink',) if shrink else ()))

    def put_data(self, data: Data, *, to: Optional[Sequence[int]] = None, **options: Any) -> None:
        """Reads string data into this photo (``$p put data -format ...``),
        as :meth:`read` a file; ``to=(x, y)`` is where the image goes."""
        self._call('put', _data(data), '-format', format_words(_bytes_options(data, options)),
                   *_region('-to', to))

    # The format's options are keywords here, in place of tkinter's format=.
    def write(self, file: PathLike, *, from_: Optional[Sequence[int]] = None,  # type: ignore[override]
              **options: Any) -> None:
        """Writes the photo's 8-bit pixels as raw data behind a header
        (``$p write``): ``nchan=1, 3 or 4`` (default 1: the red samples),
        ``scanorder='BottomUp'`` writes the bottom row first; ``from_`` a region."""
        self._call('write', os.fspath(file), '-format', format_words(options),
                   *_region('-from', from_))

    def data(self, *, from_: Optional[Sequence[int]] = None, **options: Any) -> bytes:
        """The raw data :meth:`write` would write, as bytes (header and
        samples; Tk hands them as base64 text, decoded here)."""
        text = self._call('data', '-format', format_words(options), *_region('-from', from_))
        return base64.b64decode(str(text))

    def to_array(self, channels: int = 3) -> Any:
        """The photo's pixels as a numpy array of uint8 (see :func:`vupraw.to_array`)."""
        from .arrays import to_array
        return to_array(self, channels)

    def __repr__(self) -> str:
        return '<vupraw.Photo %s %dx%d>' % (self.name, self.width(), self.height())

