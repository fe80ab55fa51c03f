#!/usr/bin/python3
# make.py --
#
#	Writes the files of this directory: real photographs and scans
#	(scikit-image's and astropy's sample pictures, ImageMagick's rose)
#	saved by GDAL, astropy, vips, numpy, ImageMagick and ffmpeg, with and
#	without their own headers, and truth.tcl, the layout of each. Run by
#	hand where those are installed (Debian: python3-skimage python3-gdal
#	python3-astropy libvips-tools python3-numpy imagemagick ffmpeg); the
#	tests read only what it wrote.
#
# Copyright (c) 2026 The vup::raw developers.
# See the file "LICENSE" for terms of use and redistribution.

import os
import subprocess
import sys
import tempfile

import numpy as np
import skimage.data
import skimage.io
import skimage.transform
from astropy.io import fits
from osgeo import gdal

HERE = os.path.dirname(os.path.abspath(__file__))
TMP = tempfile.mkdtemp()
truth = []


def picture(name, w, h, grey=False):
    """A sample picture resized to w x h, as floats 0..1 (H, W[, 3])."""
    if name == 'hs':
        a = skimage.io.imread('/usr/share/doc/python3-astropy/examples/io/'
                              'Hs-2009-14-a-web.jpg')
    elif name == 'rose':
        path = os.path.join(TMP, 'rose.png')
        subprocess.run(['/usr/bin/convert', 'rose:', path], check=True)
        a = skimage.io.imread(path)
    else:
        a = getattr(skimage.data, name)()
    a = a[..., :3] if a.ndim == 3 else a
    f = skimage.transform.resize(a.astype(np.float64) / 255.0, (h, w),
                                 anti_aliasing=True)
    if grey and f.ndim == 3:
        f = f @ [0.299, 0.587, 0.114]
    return np.clip(f, 0.0, 1.0)


def typed(f, kind):
    """The floats as samples of a kind: u8, u16, u12, s16 (centred), f4,
    f8, u32 (20 bits)."""
    return {
        'u8': lambda: np.round(f * 255).astype(np.uint8),
        'u16': lambda: np.round(f * 65535).astype(np.uint16),
        'u12': lambda: np.round(f * 4095).astype(np.uint16),
        's16': lambda: np.round((f - 0.5) * 60000).astype(np.int16),
        'f4': lambda: (f * 1000.0 - 200.0).astype(np.float32),
        'f8': lambda: (f * 2.0 - 0.5).astype(np.float64),
        'u32': lambda: np.round(f * 1048575).astype(np.uint32),
    }[kind]()


TYPE_WORDS = {np.uint8: 'byte', np.uint16: 'short', np.int16: 'int16',
              np.float32: 'float', np.float64: 'float64',
              np.uint32: 'uint32', np.int32: 'int32'}


def note(path, a, order, offset=0, interleave='pixel', frames=1,
         scan='TopDown', header='', channels_first=False):
    """One line of truth.tcl: the file and its layout."""
    if channels_first:
        c, h, w = a.shape[-3:]
    else:
        h, w = a.shape[:2]
        c = a.shape[2] if a.ndim == 3 else 1
    words = TYPE_WORDS[a.dtype.type]
    if words == 'byte':
        order = 'host'
    truth.append('    {%s %d %d %d %s %s %d %d %s %s {%s}}' % (
        os.path.basename(path), w, h, c, words, order, offset, frames,
        interleave, scan, header))


def out(name):
    return os.path.join(HERE, name)


def ffmpeg(a, pix_in, path, pix_out, fmt='rawvideo'):
    h, w = a.shape[:2]
    subprocess.run(['ffmpeg', '-loglevel', 'error', '-y', '-f', 'rawvideo',
                    '-pix_fmt', pix_in, '-s', '%dx%d' % (w, h), '-i', '-',
                    '-f', fmt, '-pix_fmt', pix_out, path],
                   input=a.tobytes(), check=True)


def magick(a, depth, path):
    """a (H W [3], most significant byte first) through ImageMagick."""
    h, w = a.shape[:2]
    c = 'rgb' if a.ndim == 3 else 'gray'
    src = os.path.join(TMP, 'in.%s' % c)
    a.tofile(src)
    subprocess.run(['/usr/bin/convert', '-size', '%dx%d' % (w, h),
                    '-depth', str(depth), '-endian', 'MSB', '%s:%s' % (c, src),
                    c + ':' + path if path.endswith('.raw') else path],
                   check=not path.endswith('.fits'))
    # ImageMagick's FITS writer exits with 1 even where it wrote the file.
    assert os.path.getsize(path) > 0


def vips(a, path, fmt):
    """a (uint8 H W [3]) through a PNG into vips, cast to fmt."""
    src = os.path.join(TMP, 'in.png')
    skimage.io.imsave(src, a, check_contrast=False)
    subprocess.run(['vips', 'cast', src, path, fmt], check=True)


def envi(a, name, interleave, gdal_type):
    """GDAL's ENVI driver: name.img and name.hdr."""
    h, w = a.shape[:2]
    bands = a.shape[2] if a.ndim == 3 else 1
    ds = gdal.GetDriverByName('ENVI').Create(
        out(name + '.img'), w, h, bands, gdal_type,
        options=['INTERLEAVE=' + interleave])
    for b in range(bands):
        ds.GetRasterBand(b + 1).WriteArray(a[..., b] if a.ndim == 3 else a)
    ds = None
    for extra in (name + '.img.aux.xml',):
        if os.path.exists(out(extra)):
            os.remove(out(extra))
    return out(name + '.img')


host = 'Intel' if sys.byteorder == 'little' else 'Motorola'

# Header-less files: GDAL's ENVI rasters (each read without and with the
# .hdr beside it), ffmpeg's, ImageMagick's and vips's raw pixels, numpy's
# tofile.
a = typed(picture('chelsea', 160, 106), 'u8')
note(envi(a, 'chelsea-bsq', 'BSQ', gdal.GDT_Byte), a, host, interleave='plane', header='envi')
a = typed(picture('coffee', 150, 100), 'u16')
note(envi(a, 'coffee-bil', 'BIL', gdal.GDT_UInt16), a, host, interleave='line', header='envi')
a = typed(picture('rocket', 144, 96), 's16')
note(envi(a, 'rocket-bip', 'BIP', gdal.GDT_Int16), a, host, header='envi')
a = typed(picture('moon', 128, 128), 'f4')
note(envi(a, 'moon-f32', 'BSQ', gdal.GDT_Float32), a, host, header='envi')
a = typed(picture('camera', 200, 150), 'u12')
note(envi(a, 'camera-u16', 'BSQ', gdal.GDT_UInt16), a, host, header='envi')

a = typed(picture('astronaut', 300, 200), 'u8')
ffmpeg(a, 'rgb24', out('astronaut.rgb24'), 'rgb24')
note(out('astronaut.rgb24'), a, host)
a = typed(picture('coins', 176, 144, True), 'u16')
ffmpeg(a.astype('<u2'), 'gray16le', out('coins.gray16le'), 'gray16le')
note(out('coins.gray16le'), a, 'Intel')
a = typed(picture('hubble_deep_field', 120, 90), 'u16')
ffmpeg(a.astype('<u2'), 'rgb48le', out('hubble.rgb48be'), 'rgb48be')
note(out('hubble.rgb48be'), a, 'Motorola')
a = typed(picture('page', 384, 191), 'u8')
ffmpeg(a, 'gray', out('page.gray'), 'gray')
note(out('page.gray'), a, host)
a = typed(picture('hs', 200, 116), 'u8')
ffmpeg(a, 'rgb24', out('hs.rgb24'), 'rgb24')
note(out('hs.rgb24'), a, host)

a = typed(picture('text', 224, 86), 'u16')
magick(a.astype('>u2'), 16, out('text-gray16.raw'))
note(out('text-gray16.raw'), a, 'Motorola')
a = typed(picture('rose', 70, 46), 'u8')
magick(a, 8, out('rose-rgb8.raw'))
note(out('rose-rgb8.raw'), a, host)

a = typed(picture('coffee', 90, 60), 'f4')
a.astype('<f4').tofile(out('coffee-rgb.f32'))
note(out('coffee-rgb.f32'), a, 'Intel')
a = typed(picture('camera', 96, 96), 'f8')
a.astype('<f8').tofile(out('camera.f64'))
note(out('camera.f64'), a, 'Intel')
a = typed(picture('chelsea', 150, 100, True), 'u16')
a.astype('>u2').tofile(out('chelsea-grey.u16be'))
note(out('chelsea-grey.u16be'), a, 'Motorola')
a = typed(picture('moon', 160, 120), 's16')
a.astype('<i2').tofile(out('moon.s16'))
note(out('moon.s16'), a, 'Intel')
a = typed(picture('hubble_deep_field', 100, 87, True), 'u32')
a.astype('<u4').tofile(out('hubble-grey.u32'))
note(out('hubble-grey.u32'), a, 'Intel')
a = typed(picture('rocket', 120, 80), 'u8')
a = np.dstack([a, np.full(a.shape[:2], 255, np.uint8)])
a.tofile(out('rocket-rgba.bin'))
note(out('rocket-rgba.bin'), a, host)

a = typed(picture('coffee', 320, 256, True), 'u12')
a.astype('<u2').tofile(out('coffee-grey12.u16'))
note(out('coffee-grey12.u16'), a, 'Intel')

a = typed(picture('astronaut', 128, 128), 'u8')
vips(a, os.path.join(TMP, 'a.v'), 'ushort')
subprocess.run(['vips', 'rawsave', os.path.join(TMP, 'a.v'), out('astronaut-ushort.raw')], check=True)
note(out('astronaut-ushort.raw'), a.astype(np.uint16), host)
a = typed(picture('coins', 192, 152), 'u8')
vips(a, os.path.join(TMP, 'c.v'), 'uchar')
subprocess.run(['vips', 'rawsave', os.path.join(TMP, 'c.v'), out('coins-vips.raw')], check=True)
note(out('coins-vips.raw'), a, host)

# More of each program's header-less files, of other sizes and types.
a = typed(picture('hubble_deep_field', 72, 64, True), 'f8')
note(envi(a, 'hubble-f64', 'BSQ', gdal.GDT_Float64), a, host, header='envi')
a = typed(picture('coins', 144, 108), 'u32').astype(np.int32)
note(envi(a, 'coins-i32', 'BSQ', gdal.GDT_Int32), a, host, header='envi')
a = typed(picture('astronaut', 96, 96), 'u16')
note(envi(a, 'astronaut-bsq16', 'BSQ', gdal.GDT_UInt16), a, host, interleave='plane', header='envi')
a = typed(picture('coffee', 120, 90), 'u8')
note(envi(a, 'coffee-bil8', 'BIL', gdal.GDT_Byte), a, host, interleave='line', header='envi')

a = typed(picture('camera', 180, 135), 'u16')
ffmpeg(a.astype('<u2'), 'gray16le', out('camera.gray16be'), 'gray16be')
note(out('camera.gray16be'), a, 'Motorola')
a = typed(picture('coffee', 250, 166), 'u8')
ffmpeg(a, 'rgb24', out('coffee-wide.rgb24'), 'rgb24')
note(out('coffee-wide.rgb24'), a, host)
a = typed(picture('hubble_deep_field', 333, 222, True), 'u8')
ffmpeg(a, 'gray', out('hubble-grey.gray'), 'gray')
note(out('hubble-grey.gray'), a, host)
a = typed(picture('chelsea', 128, 85), 'u16')
ffmpeg(a.astype('<u2'), 'rgb48le', out('chelsea.rgb48le'), 'rgb48le')
note(out('chelsea.rgb48le'), a, 'Intel')

a = typed(picture('moon', 150, 150), 'u8')
magick(a, 8, out('moon-gray8.raw'))
note(out('moon-gray8.raw'), a, host)
a = typed(picture('coffee', 90, 60), 'u16')
magick(a.astype('>u2'), 16, out('coffee-rgb16.raw'))
note(out('coffee-rgb16.raw'), a, 'Motorola')

a = typed(picture('page', 160, 80), 'u32').astype(np.int32)
a.astype('<i4').tofile(out('page.i32'))
note(out('page.i32'), a, 'Intel')
a = typed(picture('text', 200, 77), 'f4')
a.astype('>f4').tofile(out('text.f32be'))
note(out('text.f32be'), a, 'Motorola')
a = typed(picture('astronaut', 112, 112), 'u16')
a.astype('<u2').tofile(out('astronaut-rgb.u16'))
note(out('astronaut-rgb.u16'), a, 'Intel')
a = typed(picture('rose', 70, 46), 'f4')
a.astype('<f4').tofile(out('rose-rgb.f32'))
note(out('rose-rgb.f32'), a, 'Intel')

a = typed(picture('gravel', 120, 100), 'u8')
vips(a, os.path.join(TMP, 'g.v'), 'float')
subprocess.run(['vips', 'rawsave', os.path.join(TMP, 'g.v'), out('gravel-vips.f32')], check=True)
note(out('gravel-vips.f32'), a.astype(np.float32), host)
a = typed(picture('chelsea', 100, 66), 'u8')
vips(a, os.path.join(TMP, 'h.v'), 'ushort')
subprocess.run(['vips', 'rawsave', os.path.join(TMP, 'h.v'), out('chelsea-vips.u16')], check=True)
note(out('chelsea-vips.u16'), a.astype(np.uint16), host)

# Video frames that ffmpeg wrote as NV12 and as planar YUV 4:2:0, the
# size in the name: the format reads the first frame's luma plane.
a = typed(picture('coffee', 96, 64), 'u8')
ffmpeg(a, 'rgb24', out('coffee_96x64.nv12'), 'nv12')
note(out('coffee_96x64.nv12'), a[..., 0], host)
a = typed(picture('coins', 176, 144), 'u8')
subprocess.run(['ffmpeg', '-loglevel', 'error', '-y', '-f', 'rawvideo', '-pix_fmt', 'gray',
                '-s', '176x144', '-i', '-', '-f', 'rawvideo', '-pix_fmt', 'yuv420p',
                out('coins_176x144.yuv')], input=np.concatenate([a, a[::-1]]).tobytes(),
               check=True)
note(out('coins_176x144.yuv'), a, host)

# Files with a header of their own.
a = typed(picture('rocket', 96, 64), 'f4')
np.save(out('rocket.npy'), a)
note(out('rocket.npy'), a, 'Intel', 128, header='npy')
a = typed(picture('hubble_deep_field', 100, 100, True), 'u32').astype(np.int32)
fits.PrimaryHDU(a).writeto(out('hubble-i32.fits'), overwrite=True)
note(out('hubble-i32.fits'), a, 'Motorola', 2880, scan='BottomUp', header='fits')
a = typed(picture('astronaut', 80, 80), 'u8')
vips(a, out('astronaut-ushort.v'), 'ushort')
note(out('astronaut-ushort.v'), a.astype(np.uint16), host, 64, header='vips')
a = typed(picture('astronaut', 100, 100), 'u8')
np.save(out('astronaut.npy'), a)
note(out('astronaut.npy'), a, host, 128, header='npy')
a = typed(picture('camera', 128, 96), 'u16')
np.save(out('camera.npy'), a.astype('>u2'))
note(out('camera.npy'), a, 'Motorola', 128, header='npy')
a = typed(picture('moon', 64, 64), 'f4')
np.save(out('moon.npy'), a)
note(out('moon.npy'), a, 'Intel', 128, header='npy')
a = np.stack([typed(picture(n, 64, 48), 'f8')
              for n in ('gravel', 'grass', 'brick')])
np.save(out('textures.npy'), a)
truth.append('    {textures.npy 64 48 1 float64 Intel 128 3 pixel TopDown {npy}}')

a = typed(picture('coins', 160, 120), 'u16')
fits.PrimaryHDU(a).writeto(out('coins-u16.fits'), overwrite=True)
note(out('coins-u16.fits'), a.astype(np.int16), 'Motorola', 2880, scan='BottomUp', header='fits')
a = typed(picture('chelsea', 90, 60), 'f4')
fits.PrimaryHDU(np.moveaxis(a, 2, 0)).writeto(out('chelsea-planes.fits'), overwrite=True)
note(out('chelsea-planes.fits'), a, 'Motorola', 2880, 'plane', scan='BottomUp', header='fits')
a = typed(picture('page', 192, 96), 's16')
fits.PrimaryHDU(a).writeto(out('page-s16.fits'), overwrite=True)
note(out('page-s16.fits'), a, 'Motorola', 2880, scan='BottomUp', header='fits')
a = typed(picture('gravel', 64, 64), 'f8')
fits.PrimaryHDU(a).writeto(out('gravel-f64.fits'), overwrite=True)
note(out('gravel-f64.fits'), a, 'Motorola', 2880, scan='BottomUp', header='fits')
a = typed(picture('rose', 70, 46), 'u8')
magick(a, 8, out('rose-magick.fits'))
note(out('rose-magick.fits'), a, host, 2880, 'plane', scan='BottomUp', header='fits')

a = typed(picture('coffee', 150, 100), 'u8')
vips(a, out('coffee.v'), 'uchar')
note(out('coffee.v'), a, host, 64, header='vips')
a = typed(picture('camera', 128, 128), 'u8')
vips(a, out('camera-ushort.v'), 'ushort')
note(out('camera-ushort.v'), a.astype(np.uint16), host, 64, header='vips')
a = typed(picture('rocket', 96, 64), 'u8')
vips(a, out('rocket-float.v'), 'float')
note(out('rocket-float.v'), a.astype(np.float32), host, 64, header='vips')

a = typed(picture('astronaut', 120, 120), 'u16')
magick(a.astype('>u2'), 16, out('astronaut-16.ppm'))
truth.append('    {astronaut-16.ppm 120 120 3 short Motorola 17 1 pixel TopDown {pnm}}')
a = typed(picture('coins', 160, 120, True), 'u16')
ffmpeg(a.astype('<u2'), 'gray16le', out('coins-16.pgm'), 'gray16be', fmt='image2')
truth.append('    {coins-16.pgm 160 120 1 short Motorola 17 1 pixel TopDown {pnm}}')

with open(out('truth.tcl'), 'w') as f:
    f.write('# truth.tcl --\n#\n#\tWritten by make.py: each file of this '
            'directory and its layout,\n#\t{file width height channels '
            'pixeltype byteorder offset frames\n#\tinterleave scanorder '
            'header}; "host" is the byte order of make.py\'s\n#\tmachine '
            '(bytes have none); header names what states the\n#\tlayout '
            '(envi: the .hdr beside the file).\n\nset realFiles {\n')
    f.write('\n'.join(truth) + '\n}\n')
