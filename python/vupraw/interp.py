# Copyright (c) 2026 The vup::raw developers.
# See the file "LICENSE" for terms of use and redistribution.
"""The Tcl side: vup::raw loaded into a tkinter interpreter, and calls whose
errors come back as :class:`Error` with Tcl's error code."""

import os
import tkinter
from typing import Any, Iterable, Optional, Tuple, Union

__all__ = ['Error', 'load', 'version', 'call', 'root_of']

PACKAGE = 'vup::raw'

# What a caller may name as the interpreter: a widget or Tk (its tk is
# taken), or None for tkinter's default root.
Master = Optional[Union[tkinter.Misc, Any]]


class Error(tkinter.TclError):
    """A Tcl error of a vup::raw call, with its error code.

    ``code`` is Tcl's ``-errorcode`` as a tuple of words: ``('VUPRAW',
    'OPTION')`` for a refused option value, ``('VUPRAW', 'FRAME')`` for a
    frame past the end, ``('POSIX', 'ENOENT', ...)`` for a missing file,
    ``('TCL', 'LOOKUP', 'INDEX', ...)`` for an unknown option name (see
    ERRORS in vupraw(n)). ``kind`` is the word after ``VUPRAW`` (``'OPTION'``)
    or None for errors that are not the format's own. Being a
    :class:`tkinter.TclError`, it is caught where tkinter's errors are.
    """

    def __init__(self, message: str, code: Iterable[str] = ()) -> None:
        super().__init__(message)
        self.message = message
        self.code: Tuple[str, ...] = tuple(str(w) for w in code)

    @property
    def kind(self) -> Optional[str]:
        if len(self.code) >= 2 and self.code[0] == 'VUPRAW':
            return self.code[1]
        return None

    def __repr__(self) -> str:
        return 'vupraw.Error(%r, code=%r)' % (self.message, self.code)


def root_of(master: Master = None) -> tkinter.Misc:
    """The widget whose interpreter a call uses: ``master``, else tkinter's
    default root, made (a :class:`tkinter.Tk`) when there is none yet."""
    if master is not None:
        return master
    root = getattr(tkinter, '_default_root', None)
    if root is None:
        root = tkinter.Tk()
    return root


def _interp(master: Master) -> Any:
    """The tkapp object of master (a widget, Tk, or a tkapp itself)."""
    w = root_of(master)
    return getattr(w, 'tk', w)


def _raise(tk: Any, err: tkinter.TclError) -> None:
    """Raises err again as Error with the interpreter's errorCode."""
    try:
        code = tk.splitlist(tk.call('set', '::errorCode'))
    except tkinter.TclError:
        code = ()
    raise Error(str(err), code) from None


def call(master: Master, *args: Any) -> Any:
    """tk.call(*args) in master's interpreter, a Tcl error raised as Error."""
    tk = _interp(master)
    try:
        return tk.call(*args)
    except tkinter.TclError as err:
        _raise(tk, err)


def _search_dirs() -> Tuple[str, ...]:
    """Directories to add to auto_path when vup::raw is not found at once:
    VUPRAW_TCLLIBPATH (blank-separated), then the one recorded at install
    time beside this module (cmake --install writes _install.py)."""
    dirs = tuple(os.environ.get('VUPRAW_TCLLIBPATH', '').split())
    try:
        from . import _install  # type: ignore[attr-defined]
        here = os.path.dirname(os.path.abspath(__file__))
        dirs += (os.path.normpath(os.path.join(here, _install.TCL_LIBDIR)),)
    except ImportError:
        pass
    return dirs


def load(master: Master = None, libdir: Optional[str] = None) -> str:
    """Loads vup::raw (and with it vup::base) into master's interpreter
    (default: tkinter's default root, made when there is none) and returns
    its version, such as ``'1.4.0.4'``. Loading again costs one look-up.

    ``libdir`` is a directory holding the package directories (a build's
    ``lib/``, an install's ``lib/``): put on Tcl's auto_path first. Without
    it, Tcl's own auto_path and TCLLIBPATH are searched, then
    VUPRAW_TCLLIBPATH and the directory this module was installed for.
    A package that cannot be found or loaded raises :class:`Error`.
    """
    tk = _interp(master)
    if libdir is not None:
        tk.call('lappend', '::auto_path', os.fspath(libdir))
    try:
        return str(tk.call('package', 'require', PACKAGE))
    except tkinter.TclError as err:
        first = err
    for d in _search_dirs():
        if os.path.isdir(d):
            tk.call('lappend', '::auto_path', d)
            try:
                return str(tk.call('package', 'require', PACKAGE))
            except tkinter.TclError:
                pass
    _raise(tk, first)
    raise AssertionError('not reached')


def version(master: Master = None) -> str:
    """The version of vup::raw in master's interpreter, loaded when needed."""
    return load(master)
