# Copyright (c) 2026 The vup::raw developers.
# See the file "LICENSE" for terms of use and redistribution.
"""python3 -m vupraw [options] FILE: a raw file in a small window.

A file with a header opens as it is; a header-less one with the layout
given (--layout) or, without, the best layout vup::raw guesses (named on
standard error). --save writes the shown image (by its extension: .png,
.gif, .ppm, .raw) and exits without a window.
"""

import argparse
import sys
import tkinter
from typing import Any, Dict, List, Optional

from . import Error, Photo, guess, inspect, load

_LAYOUT = ('width', 'height', 'nchan', 'pixeltype', 'byteorder', 'scanorder', 'offset', 'interleave')


def _parser() -> argparse.ArgumentParser:
    p = argparse.ArgumentParser(prog='python3 -m vupraw', description='Shows a raw file.')
    p.add_argument('file')
    p.add_argument('--gamma', type=float, help='gamma of the mapping of 16-bit and wider samples')
    p.add_argument('--min', type=float, help='lower end of the mapping range')
    p.add_argument('--max', type=float, help='upper end of the mapping range')
    p.add_argument('--clip', type=float, help='per cent left out at either end of the own range')
    p.add_argument('--index', type=int, help='the frame to show, from 0')
    p.add_argument('--layout', metavar='"W H C TYPE [ORDER [SCAN [OFFSET [INTERLEAVE]]]]"',
                   help='the layout of a header-less file, e.g. "320 240 1 short Intel BottomUp"')
    p.add_argument('--save', metavar='FILE', help='write the shown image to FILE and exit')
    return p


def _layout(text: str) -> Dict[str, Any]:
    words = text.split()
    if not 4 <= len(words) <= len(_LAYOUT):
        raise ValueError('--layout "%s": should be 4 to %d words' % (text, len(_LAYOUT)))
    opts: Dict[str, Any] = dict(useheader=False)
    for key, word in zip(_LAYOUT, words):
        opts[key] = int(word) if key in ('width', 'height', 'nchan', 'offset') else word
    return opts


def _options(args: argparse.Namespace, root: tkinter.Misc) -> Dict[str, Any]:
    """The format options that read args.file: its header, --layout or the guess."""
    opts: Dict[str, Any] = {k: getattr(args, k) for k in ('gamma', 'min', 'max', 'clip', 'index')}
    if args.layout:
        opts.update(_layout(args.layout))
        return opts
    try:
        inspect(args.file, master=root)
    except Error as err:
        if err.kind != 'HEADER':
            raise
        best = guess(args.file, master=root)
        if not best:
            raise Error('no layout found for "%s": give --layout' % args.file) from None
        opts.update(best[0].options())
        print('%s: no header; the best guess: %s' % (args.file, ' '.join(
            '%s=%s' % kv for kv in best[0].options().items() if kv[0] != 'useheader')),
            file=sys.stderr)
    return opts


def main(argv: Optional[List[str]] = None) -> int:
    args = _parser().parse_args(argv)
    root = tkinter.Tk()
    root.withdraw()
    try:
        load(root)
        photo = Photo(args.file, master=root, **_options(args, root))
        if args.save:
            if args.save.lower().endswith('.raw'):
                photo.write(args.save, nchan=3)
            else:
                # Tk's formats, chosen by the file's extension.
                root.tk.call(photo.name, 'write', args.save)
            return 0
    except (tkinter.TclError, ValueError, OSError) as err:
        print('python3 -m vupraw: %s' % err, file=sys.stderr)
        return 1
    root.title('%s (%d x %d)' % (args.file, photo.width(), photo.height()))
    # The image in a scrolled canvas at most the screen's size.
    w = min(photo.width(), root.winfo_screenwidth() - 80)
    h = min(photo.height(), root.winfo_screenheight() - 120)
    canvas = tkinter.Canvas(root, width=w, height=h, highlightthickness=0,
                            scrollregion=(0, 0, photo.width(), photo.height()))
    xs = tkinter.Scrollbar(root, orient='horizontal', command=canvas.xview)
    ys = tkinter.Scrollbar(root, orient='vertical', command=canvas.yview)
    canvas.configure(xscrollcommand=xs.set, yscrollcommand=ys.set)
    canvas.create_image(0, 0, image=photo, anchor='nw')
    canvas.grid(row=0, column=0, sticky='nsew')
    ys.grid(row=0, column=1, sticky='ns')
    xs.grid(row=1, column=0, sticky='ew')
    root.grid_rowconfigure(0, weight=1)
    root.grid_columnconfigure(0, weight=1)
    root.bind('<Escape>', lambda e: root.destroy())
    root.bind('q', lambda e: root.destroy())
    root.deiconify()
    root.mainloop()
    return 0


if __name__ == '__main__':
    sys.exit(main())
