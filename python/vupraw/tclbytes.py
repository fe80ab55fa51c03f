# Copyright (c) 2026 The vup::raw developers.
# See the file "LICENSE" for terms of use and redistribution.
"""An array's samples in a Tcl byte array in one copy.

tkinter makes a byte array of a bytes object alone, copying it, so that
``tobytes`` and tkinter make two copies of an array on its way to Tcl.
Here a new byte array of the Tcl library that tkinter runs is made through
Tcl's C interface (ctypes) and numpy copies the samples straight into it:
one copy, in any memory order. On Linux its memory is first asked for
huge pages, as most of a fresh buffer's copy is the kernel's work of
mapping its pages one at a time.

Where that road is closed :func:`held_bytes` yields None and the caller
hands a bytes object to tkinter: no ctypes, Tcl's functions not found
through tkinter's module (Windows), a Tcl other than 8.x (other C
signatures), a Tcl built without threads, or a call from another thread
than the interpreter's (which tkinter would pass to that thread), or a
trace on the variable that holds the bytes.
"""

import contextlib
import ctypes
import sys
import tkinter
from typing import Any, Iterator, Optional

__all__ = ['held_bytes']

# The Tcl variable that holds the bytes while they are read, and the
# command that tells the interpreter's thread.
VARIABLE = '::vupraw_array_bytes'
_PROBE = '::vupraw_thread_probe'

# Flags of Tcl_SetVar2Ex: a global variable, an error left in the result.
_TCL_GLOBAL_ONLY = 1
_TCL_LEAVE_ERR_MSG = 0x200

# Arrays of fewer bytes take no huge pages: none fits whole in them.
_HUGE_MIN = 4 << 20
_HUGE_PAGE = 2 << 20
_MADV_HUGEPAGE = 14


class _Tcl:
    """Tcl's functions from the library tkinter runs, with their C types."""

    def __init__(self, lib: Any) -> None:
        vp, ip = ctypes.c_void_p, ctypes.c_int
        self.new_bytes = lib.Tcl_NewByteArrayObj
        self.new_bytes.restype, self.new_bytes.argtypes = vp, [vp, ip]
        self.bytes_of = lib.Tcl_GetByteArrayFromObj
        self.bytes_of.restype, self.bytes_of.argtypes = vp, [vp, vp]
        self.set_var = lib.Tcl_SetVar2Ex
        self.set_var.restype = vp
        self.set_var.argtypes = [vp, ctypes.c_char_p, ctypes.c_char_p, vp, ip]
        self.incr = lib.Tcl_DbIncrRefCount
        self.decr = lib.Tcl_DbDecrRefCount
        for f in (self.incr, self.decr):
            f.restype, f.argtypes = None, [vp, ctypes.c_char_p, ip]
        self.thread = lib.Tcl_GetCurrentThread
        self.thread.restype, self.thread.argtypes = vp, []
        self.madvise = None
        if sys.platform.startswith('linux'):
            try:
                self.madvise = ctypes.CDLL(None).madvise
                self.madvise.restype = ip
                self.madvise.argtypes = [vp, ctypes.c_size_t, ip]
            except (OSError, AttributeError):
                self.madvise = None


_tcl: Optional[_Tcl] = None
_tried = False


def _library() -> Optional[_Tcl]:
    """Tcl's functions, looked up once; None where they cannot be had."""
    global _tcl, _tried
    if not _tried:
        _tried = True
        try:
            import _tkinter
            if 8.0 <= tkinter.TclVersion < 9.0:
                _tcl = _Tcl(ctypes.CDLL(_tkinter.__file__))
        except (ImportError, OSError, AttributeError):
            _tcl = None
    return _tcl


def _on_interp_thread(tk: Any, tcl: _Tcl) -> bool:
    """Whether this thread is the one tk's (threaded) interpreter runs on:
    a command of this module, called through tkinter, runs there and
    tells its thread."""
    if not tk.call('info', 'exists', 'tcl_platform(threaded)'):
        return False
    seen = []
    tk.createcommand(_PROBE, lambda: seen.append(tcl.thread()))
    try:
        tk.call(_PROBE)
    finally:
        tk.deletecommand(_PROBE)
    return seen == [tcl.thread()]


def _huge_pages(tcl: _Tcl, address: int, size: int) -> None:
    """Asks the kernel for huge pages under the whole ones of the bytes."""
    if tcl.madvise is None or size < _HUGE_MIN:
        return
    start = -(-address // _HUGE_PAGE) * _HUGE_PAGE
    end = (address + size) // _HUGE_PAGE * _HUGE_PAGE
    if end > start:
        tcl.madvise(start, end - start, _MADV_HUGEPAGE)


@contextlib.contextmanager
def held_bytes(tk: Any, stored: Any) -> Iterator[Optional[str]]:
    """The bytes of the numpy array ``stored`` (its samples in C order, as
    ``stored.tobytes()`` has them) in a Tcl variable of ``tk``'s
    interpreter, whose name is yielded, unset after; None where the bytes
    cannot be made so (the caller hands ``tobytes()`` instead)."""
    import numpy as np
    tcl = _library()
    size = int(stored.nbytes)
    # A trace on the variable would run a script outside tkinter's care.
    if (tcl is None or size <= 0 or not _on_interp_thread(tk, tcl)
            or tk.call('trace', 'info', 'variable', VARIABLE)):
        yield None
        return
    here = b'vupraw'
    obj = tcl.new_bytes(None, size)
    tcl.incr(obj, here, 0)
    try:
        address = tcl.bytes_of(obj, None)
        _huge_pages(tcl, address, size)
        memory = memoryview((ctypes.c_ubyte * size).from_address(address))
        dest = np.frombuffer(memory, dtype=stored.dtype)
        np.copyto(dest.reshape(stored.shape), stored, casting='no')
        if tcl.set_var(tk.interpaddr(), VARIABLE.encode(), None, obj,
                       _TCL_GLOBAL_ONLY | _TCL_LEAVE_ERR_MSG) is None:
            raise tkinter.TclError('cannot set %s' % VARIABLE)
    finally:
        tcl.decr(obj, here, 0)
    try:
        yield VARIABLE
    finally:
        tk.call('unset', '-nocomplain', VARIABLE)
