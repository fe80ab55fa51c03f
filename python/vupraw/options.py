# Copyright (c) 2026 The vup::raw developers.
# See the file "LICENSE" for terms of use and redistribution.
"""Format options as Python keywords: ``gamma=2.2, pixeltype='int16'`` made
the Tcl format list ``raw -gamma 2.2 -pixeltype int16``."""

import numbers
import os
import re
from typing import Any, Dict, Mapping, Optional, Tuple

__all__ = ['OPTIONS', 'format_words', 'format_list', 'quote']

# The format's options and what each takes (vupraw(n), FORMAT OPTIONS).
# Keywords not listed here are passed on as -name value all the same, so
# options newer than this table work; the format refuses unknown names.
OPTIONS: Dict[str, str] = {
    'verbose': 'bool: print a report of the layout and mapping',
    'width': 'int: columns of header-less data',
    'height': 'int: rows of header-less data',
    'nchan': 'int: samples per pixel, 1, 3 or 4',
    'byteorder': "str: 'Intel' or 'Motorola'",
    'scanorder': "str: 'TopDown' or 'BottomUp'",
    'pixeltype': "str: 'byte', 'short', 'int16', 'int32', 'uint32', 'float', 'float64' (or an alias)",
    'min': 'float: lower end of the mapping range',
    'max': 'float: upper end of the mapping range',
    'gamma': 'float: gamma of the tone mapping',
    'useheader': 'bool: the data begin with the seven header lines',
    'nomap': 'bool: 16-bit and float samples from the fixed range 0 to 255',
    'uuencode': 'bool: string data not beginning with M are base64 text',
    'offset': 'int: bytes to skip before the raster',
    'index': 'int: the frame to read, from 0',
    'interleave': "str: 'pixel', 'line' or 'plane'",
    'range': "str: 'channel' or 'all', the own range per channel or one for all",
    'clip': 'float: per cent of the samples left out at either end of the own range',
    'lut': "str: colour map of one-channel data, 'grey', 'invert', 'viridis', 'magma', 'inferno', 'plasma', 'cividis', 'coolwarm' or 'twilight'",
    'nancolor': "str: a Tk colour for NaN samples of one-channel float data",
    'transfer': "str: the curve after the range, 'linear', 'log', 'sqrt', 'squared', 'asinh', 'power' or 'histeq', with its parameter as a second word",
    'order': "str: stored channel order, 'rgb', 'bgr', 'rgba', 'bgra', 'argb' or 'abgr'",
    'framegap': 'int: bytes between a frame and the next',
    'zscale': 'bool: the range from the zscale limits (optionally followed by its six parameters)',
    'mosaic': "str: colour filter of one-channel sensor data, 'rggb', 'bggr', 'grbg', 'gbrg' or 'none'",
    'demosaic': "str: 'bilinear' or 'gradient', how a mosaic's missing colours are made",
    'yuv': "str: YUV video frame format, 'i420', 'yv12', 'nv12', 'nv21', 'yuyv', 'uyvy', 'yvyu', 'yuv422p', 'yuv444p', 'yuv420p10', 'yuv422p10', 'yuv444p10' or 'p010' (or 'yuv420p', 'yuy2', ffmpeg's ...le names); 'nv12 y' reads the Y alone",
    'yuvmatrix': "str: matrix of a YUV frame, 'bt601', 'bt709' or 'bt2020'",
    'yuvrange': "str: range of a YUV frame, 'limited' or 'full'",
    'decimate': "int or str: an overview of every N-th row and column (1: every one), or 'N mean' for the mean of each N x N block",
    'eachrange': "str: the range of each channel, {min max} pairs such as '{0 4095} {10 3000} {0 65535}', in place of min/max and the own range",
}

# A word that Tcl reads back as itself in a list without quoting.
_PLAIN = re.compile(r'[^\s{}\[\]"$;\\]+\Z')
_ESCAPES = {'\n': '\\n', '\t': '\\t', '\r': '\\r', '\v': '\\v', '\f': '\\f'}


def quote(word: str) -> str:
    """word as one element of a Tcl list: plain, in braces, or with
    backslashes where braces cannot hold it (unbalanced braces, a trailing
    backslash)."""
    if _PLAIN.match(word) and not word.startswith('#'):
        return word
    if '\\' not in word and _balanced(word):
        return '{' + word + '}'
    return ''.join(_ESCAPES.get(c, '\\' + c if c in ' {}[]"$;\\#' else c) for c in word)


def _balanced(word: str) -> bool:
    depth = 0
    for c in word:
        depth += (c == '{') - (c == '}')
        if depth < 0:
            return False
    return depth == 0


def _value(name: str, value: Any) -> str:
    """An option's value as the format reads it: booleans 1 or 0, whole
    numbers in decimal, other numbers as Python writes them (read back
    exactly by C's atof), os.PathLike as its path, text as it stands."""
    if isinstance(value, bool) or type(value).__name__ == 'bool_':
        return '1' if value else '0'
    if isinstance(value, numbers.Integral):
        return str(int(value))
    if isinstance(value, numbers.Real):
        return repr(float(value))
    if isinstance(value, (str, os.PathLike)):
        return os.fspath(value)
    raise TypeError('format option %s=%r: should be a number, a bool or a str' % (name, value))


def format_words(options: Optional[Mapping[str, Any]] = None, **more: Any) -> Tuple[str, ...]:
    """The format list as words: ``('raw', '-gamma', '2.2', ...)``.

    Keywords are option names without the dash; a trailing underscore is
    dropped (``range_='all'`` for -range, should the name be taken); a
    value of None leaves the option out (its default applies).
    """
    words = ['raw']
    merged = dict(options or {})
    merged.update(more)
    for name, value in merged.items():
        if value is None:
            continue
        name = name[:-1] if name.endswith('_') else name
        words += ['-' + name, _value(name, value)]
    return tuple(words)


def format_list(options: Optional[Mapping[str, Any]] = None, **more: Any) -> str:
    """The format list as one string, each word quoted for Tcl, for
    ``tkinter.PhotoImage(format=...)`` or a Tcl script:
    ``format_list(gamma=2.2)`` is ``'raw -gamma 2.2'``."""
    return ' '.join(quote(w) for w in format_words(options, **more))
