# Copyright (c) 2026 The vup::raw developers.
# See the file "LICENSE" for terms of use and redistribution.
"""Raw rasters in Tk photo images, from tkinter and numpy.

vupraw drives the Tk photo format ``raw`` of the Tcl package vup::raw
(manual: vupraw(n)) from Python: 8-, 16-, 32- and 64-bit samples (byte,
short, int16, int32, uint32, float, float64), 1, 3 or 4 channels, pixel,
line or plane interleaved, frames of a stack, tone-mapped into the photo's
8 bits (own range or a given one, gamma, clipping)::

    import tkinter, vupraw
    root = tkinter.Tk()
    photo = vupraw.Photo('scene.raw', gamma=2.2)          # a file with a header
    tkinter.Label(root, image=photo).pack()
    shown = vupraw.from_array(frame, min=0, max=4095)     # a numpy array
    vupraw.inspect('scene.raw', statistics=True)          # what a file holds
    vupraw.guess('frame.bin')[0].options()                # a header-less file's layout

What is here:

- :func:`load` and :func:`version`: vup::raw in a tkinter interpreter;
- :class:`Photo`: a :class:`tkinter.PhotoImage` whose format options are
  keywords (``gamma=2.2, min=0, max=4095, pixeltype='int16',
  interleave='plane', offset=512, index=7``), with :meth:`Photo.read`,
  :meth:`Photo.put_data`, :meth:`Photo.write` and :meth:`Photo.data`;
- :func:`format_list`: the same keywords as a quoted Tcl format list, for
  ``tkinter.PhotoImage(format=...)`` and Tcl scripts;
- :func:`inspect` and :func:`guess`: dicts and :class:`Candidate` records;
- :func:`from_array` and :func:`to_array`: numpy arrays to photos and back
  (numpy is needed for these two only);
- :class:`Error`: a :class:`tkinter.TclError` carrying Tcl's error code.

``python3 -m vupraw FILE`` shows a file in a small window.
"""

from ._version import __version__
from .arrays import array_layout, from_array, to_array
from .info import Candidate, guess, inspect
from .interp import Error, load, version
from .options import OPTIONS, format_list, format_words
from .photo import Photo

__all__ = ['__version__', 'load', 'version', 'Error', 'Photo', 'format_list', 'format_words',
           'OPTIONS', 'inspect', 'guess', 'Candidate', 'from_array', 'to_array', 'array_layout']
