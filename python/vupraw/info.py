# Copyright (c) 2026 The vup::raw developers.
# See the file "LICENSE" for terms of use and redistribution.
"""inspect and guess: what a file or string data holds, as Python values."""

import dataclasses
import os
import re
from typing import Any, Dict, List, Optional, Sequence, Tuple, Union

from .interp import Master, call, load, root_of
from .options import format_words
from .photo import Data, PathLike, _bytes_options, _data

__all__ = ['inspect', 'guess', 'Candidate']

_INT = re.compile(r'[-+]?\d+\Z')

# How deep each key of inspect's dictionary is nested: 0 a scalar, 1 one
# value per channel, 2 a list per channel. Keys not named are scalars when
# they are one word, else lists of scalars.
_DEPTH = {'min': 1, 'max': 1, 'nan': 1, 'inf': 1, 'range': 2, 'histogram': 2}
_WORDS = {'pixeltype', 'byteorder', 'scanorder', 'interleave'}


def _number(word: Any) -> Any:
    """A Tcl word as int, float or (where it is neither) str; '' is None."""
    text = str(word)
    if text == '':
        return None
    if _INT.match(text):
        return int(text)
    try:
        return float(text)
    except ValueError:
        return text


def _split(tk: Any, value: Any) -> Tuple[Any, ...]:
    """The words of a Tcl list; tkinter gives a number that Tcl holds as one
    as a Python number, which is one word."""
    if isinstance(value, (int, float)):
        return (value,)
    return tuple(tk.splitlist(value))


def _nested(tk: Any, value: Any, depth: int) -> Any:
    if depth == 0:
        return _number(value)
    words = _split(tk, value)
    if depth == 1:
        return [_number(w) for w in words]
    # A channel without a range gives an empty word: None, not [].
    return [None if str(w) == '' else _nested(tk, w, depth - 1) for w in words]


def _source(file: Optional[PathLike], data: Optional[Data],
            options: Dict[str, Any]) -> Tuple[Any, ...]:
    """The arguments naming the data and the format list."""
    if (file is None) == (data is None):
        raise TypeError('give file or data (one of them)')
    if file is not None:
        args: Tuple[Any, ...] = ('-file', os.fspath(file))
    else:
        assert data is not None
        args = ('-data', _data(data))
        options = _bytes_options(data, options)
    return args + (('-format', format_words(options)) if options else ())


def inspect(file: Optional[PathLike] = None, *, data: Optional[Data] = None,
            statistics: bool = False, histogram: Optional[int] = None,
            from_: Optional[Sequence[int]] = None, master: Master = None,
            **options: Any) -> Dict[str, Any]:
    """What a read with the same format options would take, as a dict
    (``::vup::raw::inspect``, INSPECTING DATA in vupraw(n))::

        >>> vupraw.inspect('scene.raw')['pixeltype']
        'short'
        >>> vupraw.inspect('frame.bin', useheader=False, width=320, height=240,
        ...                pixeltype='short', statistics=True)['range']
        [(0, 4095)]

    Layout keys are ints (``width``, ``height``, ``channels``, ``header``,
    ``offset``, ``frames``, ``complete``, ...) or words (``pixeltype``,
    ``byteorder``, ``scanorder``, ``interleave``). With ``statistics=True``
    (or ``histogram=bins``, or ``from_=(x1, y1[, x2, y2])``) the samples are
    read, and ``min``, ``max``, ``nan``, ``inf`` are lists with a value per
    channel (None for a channel without one), ``range`` a list of
    ``(low, high)`` per channel (None where there is none), ``histogram`` a
    list of counts per channel, ``gamma`` a float. Whole numbers are ints.
    """
    master = root_of(master)
    load(master)
    args = _source(file, data, options)
    if statistics:
        args += ('-statistics', 1)
    if histogram is not None:
        args += ('-histogram', int(histogram))
    if from_ is not None:
        args += ('-from',) + tuple(int(c) for c in from_)
    tk = master.tk
    words = _split(tk, call(master, '::vup::raw::inspect', *args))
    result: Dict[str, Any] = {}
    for key, value in zip(words[::2], words[1::2]):
        key = str(key)
        if key in _WORDS:
            result[key] = str(value)
        elif key in _DEPTH:
            result[key] = _nested(tk, value, _DEPTH[key])
        else:
            parts = _split(tk, value)
            result[key] = _number(value) if len(parts) <= 1 else [_number(w) for w in parts]
    if isinstance(result.get('range'), list):
        result['range'] = [None if r is None else tuple(r) for r in result['range']]
    return result


@dataclasses.dataclass(frozen=True)
class Candidate:
    """One layout header-less data may have (``::vup::raw::guess``); the
    higher ``score``, the likelier. ``extra`` holds keys newer than these
    fields. :meth:`options` gives the format options that read it."""

    width: int
    height: int
    channels: int
    pixeltype: str
    byteorder: str
    offset: int
    frames: int
    score: float
    extra: Dict[str, Any] = dataclasses.field(default_factory=dict, hash=False)

    # Keys of extra that are format options too.
    _LAYOUT_WORDS = ('scanorder', 'interleave')
    # Keys of extra that are format options where they differ from these
    # values, which are the options' defaults.
    _LAYOUT_DEFAULTS = {'framegap': 0, 'order': 'rgb', 'mosaic': 'none', 'yuv': ''}

    def options(self) -> Dict[str, Any]:
        """The keywords that read this layout: ``Photo(file, **c.options())``."""
        opts: Dict[str, Any] = dict(useheader=False, width=self.width, height=self.height,
                                    nchan=self.channels, pixeltype=self.pixeltype,
                                    byteorder=self.byteorder, offset=self.offset)
        opts.update((k, self.extra[k]) for k in self._LAYOUT_WORDS if k in self.extra)
        opts.update((k, self.extra[k]) for k, plain in self._LAYOUT_DEFAULTS.items()
                    if self.extra.get(k, plain) != plain)
        return opts


_FIELDS = [f.name for f in dataclasses.fields(Candidate) if f.name != 'extra']


def guess(file: Optional[PathLike] = None, *, data: Optional[Data] = None,
          master: Master = None, **options: Any) -> List[Candidate]:
    """The layouts header-less data could have, best first (GUESSING A LAYOUT
    in vupraw(n)); format options (``pixeltype='short'``, ``width=640`` ...)
    narrow them::

        best = vupraw.guess('frame.bin', pixeltype='short')[0]
        photo = vupraw.Photo('frame.bin', **best.options())
    """
    master = root_of(master)
    load(master)
    tk = master.tk
    candidates = []
    for item in _split(tk, call(master, '::vup::raw::guess', *_source(file, data, options))):
        words = _split(tk, item)
        d = {str(k): _number(v) for k, v in zip(words[::2], words[1::2])}
        known = {k: d.pop(k) for k in _FIELDS if k in d}
        known['pixeltype'] = str(known['pixeltype'])
        known['byteorder'] = str(known['byteorder'])
        known['score'] = float(known['score'])
        candidates.append(Candidate(extra=d, **known))
    return candidates
