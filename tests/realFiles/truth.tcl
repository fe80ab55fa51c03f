# truth.tcl --
#
#	Written by make.py: each file of this directory and its layout,
#	{file width height channels pixeltype byteorder offset frames
#	interleave scanorder header}; "host" is the byte order of make.py's
#	machine (bytes have none); header names what states the
#	layout (envi: the .hdr beside the file).

set realFiles {
    {chelsea-bsq.img 160 106 3 byte host 0 1 plane TopDown {envi}}
    {coffee-bil.img 150 100 3 short Intel 0 1 line TopDown {envi}}
    {rocket-bip.img 144 96 3 int16 Intel 0 1 pixel TopDown {envi}}
    {moon-f32.img 128 128 1 float Intel 0 1 pixel TopDown {envi}}
    {camera-u16.img 200 150 1 short Intel 0 1 pixel TopDown {envi}}
    {astronaut.rgb24 300 200 3 byte host 0 1 pixel TopDown {}}
    {coins.gray16le 176 144 1 short Intel 0 1 pixel TopDown {}}
    {hubble.rgb48be 120 90 3 short Motorola 0 1 pixel TopDown {}}
    {page.gray 384 191 1 byte host 0 1 pixel TopDown {}}
    {hs.rgb24 200 116 3 byte host 0 1 pixel TopDown {}}
    {text-gray16.raw 224 86 1 short Motorola 0 1 pixel TopDown {}}
    {rose-rgb8.raw 70 46 3 byte host 0 1 pixel TopDown {}}
    {coffee-rgb.f32 90 60 3 float Intel 0 1 pixel TopDown {}}
    {camera.f64 96 96 1 float64 Intel 0 1 pixel TopDown {}}
    {chelsea-grey.u16be 150 100 1 short Motorola 0 1 pixel TopDown {}}
    {moon.s16 160 120 1 int16 Intel 0 1 pixel TopDown {}}
    {hubble-grey.u32 100 87 1 uint32 Intel 0 1 pixel TopDown {}}
    {rocket-rgba.bin 120 80 4 byte host 0 1 pixel TopDown {}}
    {coffee-grey12.u16 320 256 1 short Intel 0 1 pixel TopDown {}}
    {astronaut-ushort.raw 128 128 3 short Intel 0 1 pixel TopDown {}}
    {coins-vips.raw 192 152 1 byte host 0 1 pixel TopDown {}}
    {hubble-f64.img 72 64 1 float64 Intel 0 1 pixel TopDown {envi}}
    {coins-i32.img 144 108 1 int32 Intel 0 1 pixel TopDown {envi}}
    {astronaut-bsq16.img 96 96 3 short Intel 0 1 plane TopDown {envi}}
    {coffee-bil8.img 120 90 3 byte host 0 1 line TopDown {envi}}
    {camera.gray16be 180 135 1 short Motorola 0 1 pixel TopDown {}}
    {coffee-wide.rgb24 250 166 3 byte host 0 1 pixel TopDown {}}
    {hubble-grey.gray 333 222 1 byte host 0 1 pixel TopDown {}}
    {chelsea.rgb48le 128 85 3 short Intel 0 1 pixel TopDown {}}
    {moon-gray8.raw 150 150 1 byte host 0 1 pixel TopDown {}}
    {coffee-rgb16.raw 90 60 3 short Motorola 0 1 pixel TopDown {}}
    {page.i32 160 80 1 int32 Intel 0 1 pixel TopDown {}}
    {text.f32be 200 77 1 float Motorola 0 1 pixel TopDown {}}
    {astronaut-rgb.u16 112 112 3 short Intel 0 1 pixel TopDown {}}
    {rose-rgb.f32 70 46 3 float Intel 0 1 pixel TopDown {}}
    {gravel-vips.f32 120 100 1 float Intel 0 1 pixel TopDown {}}
    {chelsea-vips.u16 100 66 3 short Intel 0 1 pixel TopDown {}}
    {coffee_96x64.nv12 96 64 1 byte host 0 1 pixel TopDown {}}
    {coins_176x144.yuv 176 144 1 byte host 0 1 pixel TopDown {}}
    {rocket.npy 96 64 3 float Intel 128 1 pixel TopDown {npy}}
    {hubble-i32.fits 100 100 1 int32 Motorola 2880 1 pixel BottomUp {fits}}
    {astronaut-ushort.v 80 80 3 short Intel 64 1 pixel TopDown {vips}}
    {astronaut.npy 100 100 3 byte host 128 1 pixel TopDown {npy}}
    {camera.npy 128 96 1 short Motorola 128 1 pixel TopDown {npy}}
    {moon.npy 64 64 1 float Intel 128 1 pixel TopDown {npy}}
    {textures.npy 64 48 1 float64 Intel 128 3 pixel TopDown {npy}}
    {coins-u16.fits 160 120 1 int16 Motorola 2880 1 pixel BottomUp {fits}}
    {chelsea-planes.fits 90 60 3 float Motorola 2880 1 plane BottomUp {fits}}
    {page-s16.fits 192 96 1 int16 Motorola 2880 1 pixel BottomUp {fits}}
    {gravel-f64.fits 64 64 1 float64 Motorola 2880 1 pixel BottomUp {fits}}
    {rose-magick.fits 70 46 3 byte host 2880 1 plane BottomUp {fits}}
    {coffee.v 150 100 3 byte host 64 1 pixel TopDown {vips}}
    {camera-ushort.v 128 128 1 short Intel 64 1 pixel TopDown {vips}}
    {rocket-float.v 96 64 3 float Intel 64 1 pixel TopDown {vips}}
    {astronaut-16.ppm 120 120 3 short Motorola 17 1 pixel TopDown {pnm}}
    {coins-16.pgm 160 120 1 short Motorola 17 1 pixel TopDown {pnm}}
}
