/*
 * layoutRanking.cpp --
 *
 *	The list a guess answers with: stated layouts first, then the
 *	measured ones, with the channels in lines or planes where asked for
 *	or where the content shows them, the sizes a file name gives (their
 *	tail stated), and twins that differ only in signedness merged.
 *
 * Copyright (c) 2026 The vup::raw developers.
 * See the file "LICENSE" for terms of use and redistribution.
 */

#include "layoutGuess.h"
#include "byteReadings.h"
#include "frameGaps.h"
#include "interleaveSigns.h"
#include "nameHints.h"
#include "readingCost.h"
#include "rowStrides.h"
#include "statedLayout.h"
#include "../format/layoutWords.h"
#include "../format/rawImage.h"
#include "../format/sampleTypes.h"

#include <algorithm>

namespace {

/* What a size written in the name adds to the layouts of that size. */
constexpr double NAME_BONUS = 0.15;

/* What a bit depth written in the name adds to samples that hold it. */
constexpr double BITS_BONUS = 0.05;

/* One-channel layouts looked at for lines or planes of channels. */
constexpr size_t INTERLEAVE_LOOKED = 8;

/* Planes or lines alike this much or more (interleaveSigns.h) are one
 * picture's channels; what being alike is worth; the layouts asked for in
 * lines or planes measured so. */
constexpr double PARTS_ALIKE = 0.4;
constexpr double ALIKE_WEIGHT = 0.1;
constexpr size_t INTERLEAVE_RESCORED = 24;

/* The reading of a guess's rows (all its frames) as pixels of channels
 * samples: as one channel, a row of lines holds all its channels' lines
 * and planes are rows one after another. */
Reading
readingOf(const LayoutGuess &g, int channels)
{
    const int64_t rows = g.height * g.frames;
    const int64_t c = g.channels / channels;
    const bool plane = g.interleave == INTERLEAVE_PLANE;

    return {g.offset, plane ? rows * c : rows, plane ? g.width : g.width * c,
	channels, SampleBytes(g.pixelType), SampleTypeOf(g.pixelType).kind,
	g.byteOrder == MOTOROLA};
}

/* The channel counts a guess of channels in lines or planes may take. */
std::vector<int>
channelChoices(const GuessNarrowing &narrow)
{
    return narrow.channels > 1 ? std::vector<int>{narrow.channels}
	    : narrow.channels == 1 ? std::vector<int>{}
	    : std::vector<int>{3, 4};
}

/*
 * interleavedLayouts --
 *	With -interleave line or plane asked for: the one-channel layouts
 *	of the data taken as that many channels in lines (rows of c rows) or
 *	planes (frames of c frames).
 */

std::vector<LayoutGuess>
interleavedLayouts(const ByteSample &sample, const GuessNarrowing &narrow)
{
    GuessNarrowing grey = narrow;
    std::vector<LayoutGuess> out;

    grey.channels = 1;
    grey.interleave = -1;
    grey.height = -1;
    grey.frameIndex = -1;
    for (const LayoutGuess &g : PixelLayouts(sample, grey)) {
	for (int c : channelChoices(narrow)) {
	    LayoutGuess l = g;

	    l.channels = c;
	    l.interleave = narrow.interleave;
	    if (narrow.interleave == INTERLEAVE_PLANE && g.frames % c == 0) {
		l.frames = g.frames / c;
	    } else if (narrow.interleave == INTERLEAVE_LINE
		    && g.width % c == 0 && g.width / c >= MIN_SIDE) {
		l.width = g.width / c;
	    } else {
		continue;
	    }
	    l.score -= 0.01 * (c - 1);
	    if ((narrow.height < 0 || l.height == narrow.height)
		    && l.frames > narrow.frameIndex) {
		out.push_back(l);
	    }
	}
    }

    /* The parts that would be channels alike: a colour picture's. */
    for (size_t i = 0; i < out.size() && i < INTERLEAVE_RESCORED; i++) {
	const LayoutGuess &l = out[i];
	const Reading grey = readingOf(l, 1);
	const double alike = l.interleave == INTERLEAVE_LINE
		? LinesAlike(sample, grey, l.channels)
		: PlanesAlike(sample, grey, l.height, l.channels);

	out[i].score += alike > -2.0 ? ALIKE_WEIGHT * alike : 0.0;
    }
    return out;
}

/*
 * proposeInterleaves --
 *	Adds, for the best one-channel layouts, the same bytes as channels
 *	in planes where frames (or thirds of one) correlate as a colour
 *	picture's channels do, and in lines where the thirds (or quarters)
 *	of each row do; a little above the grey reading.
 */

void
proposeInterleaves(const ByteSample &sample, const GuessNarrowing &narrow,
	std::vector<LayoutGuess> *guesses)
{
    std::vector<LayoutGuess> added;
    size_t looked = 0;

    for (const LayoutGuess &g : *guesses) {
	if (g.channels != 1 || looked++ >= INTERLEAVE_LOOKED) {
	    continue;
	}

	const Reading grey = readingOf(g, 1);

	for (int c : channelChoices(narrow)) {
	    LayoutGuess l = g;

	    l.channels = c;
	    if (g.frames == c || (g.frames == 1 && g.height % c == 0)) {
		const int64_t planeRows = g.frames == c ? g.height
			: g.height / c;
		const double alike = PlanesAlike(sample, grey, planeRows, c);

		if (alike >= PARTS_ALIKE) {
		    l.height = planeRows;
		    l.frames = 1;
		    l.interleave = INTERLEAVE_PLANE;
		    l.score = g.score + 0.01 + ALIKE_WEIGHT * alike;
		    added.push_back(l);
		    continue;
		}
	    }

	    /* Rows that read better as one channel cut into pieces are the
	     * picture's rows side by side, not its channels. */
	    bool narrower = false;

	    for (const LayoutGuess &o : *guesses) {
		narrower = narrower || (o.channels == 1 && o.width < g.width
			&& g.width % o.width == 0 && o.offset == g.offset
			&& o.pixelType
			== g.pixelType && o.byteOrder == g.byteOrder
			&& o.score > g.score);
	    }

	    const double alike = g.width % c == 0 && g.width / c >= MIN_SIDE
		    && !narrower ? LinesAlike(sample, grey, c) : -2.0;

	    if (alike >= PARTS_ALIKE) {
		l.width = g.width / c;
		l.interleave = INTERLEAVE_LINE;
		l.score = g.score + 0.01 + ALIKE_WEIGHT * alike;
		added.push_back(l);
	    }
	}
    }
    for (const LayoutGuess &l : added) {
	if ((narrow.height < 0 || l.height == narrow.height)
		&& l.frames > narrow.frameIndex) {
	    guesses->push_back(l);
	}
    }
}

/* Pixel types that hold samples of that many bits. */
std::vector<int>
typesOfBits(int bits)
{
    if (bits <= 0) {
	return {};
    }
    if (bits <= 8) {
	return {TYPE_BYTE};
    }
    if (bits <= 16) {
	return {TYPE_SHORT, TYPE_INT16};
    }
    if (bits <= 32) {
	return {TYPE_FLOAT, TYPE_INT32, TYPE_UINT32};
    }
    return {TYPE_FLOAT64};
}

/* Whether two guesses read the same bytes but for the pixel type. */
bool
sameButType(const LayoutGuess &a, const LayoutGuess &b)
{
    return a.width == b.width && a.height == b.height && a.frames == b.frames
	    && a.offset == b.offset && a.channels == b.channels
	    && a.byteOrder == b.byteOrder && a.interleave == b.interleave
	    && a.surplus == b.surplus && a.frameGap == b.frameGap
	    && a.yuv == b.yuv;
}

/*
 * addNamed --
 *	Favours the layouts of the size and depth a name gives (or the
 *	width and height the options give), and adds those the size does not
 *	split into exactly: as many whole frames as the data hold, the rest
 *	stated as surplus (only the first plane where the name says YUV).
 */

void
addNamed(const ByteSample &sample, const GuessNarrowing &narrow,
	const NameHints &hints, std::vector<LayoutGuess> *guesses)
{
    const bool named = hints.width > 0;
    const int64_t width = named ? hints.width : narrow.width;
    const int64_t height = named ? hints.height : narrow.height;
    const std::vector<int> depth = typesOfBits(hints.bits);

    for (LayoutGuess &g : *guesses) {
	if (named && g.width == width && g.height == height) {
	    g.score += NAME_BONUS;
	    if (hints.planeOnly && g.frames > 1 && g.yuv == YUV_NONE) {
		/* YUV: the frames after the first plane are no frames. */
		g.surplus += (g.frames - 1) * width * height * g.channels
			* SampleBytes(g.pixelType);
		g.frames = 1;
	    }
	}
	if (std::find(depth.begin(), depth.end(), g.pixelType) != depth.end()) {
	    g.score += BITS_BONUS;
	}
    }
    if (width < 1 || height < 1 || (narrow.width >= 0 && narrow.width != width)
	    || (narrow.height >= 0 && narrow.height != height)
	    || width > sample.size / height) {
	return;
    }

    const int64_t offset = std::max<int64_t>(0, narrow.offset);
    std::vector<LayoutGuess> added;

    for (const TypeInfo &t : PixelTypes()) {
	const bool typeFits = narrow.pixelType >= 0 ? narrow.pixelType == t.code
		: hints.pixelType >= 0 ? hints.pixelType == t.code
		: depth.empty() || std::find(depth.begin(), depth.end(), t.code)
		!= depth.end();

	for (int c : CHANNELS) {
	    const bool channelsFit = narrow.channels >= 0
		    ? narrow.channels == c
		    : hints.channels < 0 || hints.channels == c;
	    const int64_t pixel = (int64_t) c * t.bytes;
	    const int64_t frame = width * height * pixel;

	    /* width * height is at most the size: the frame's bytes no more
	     * than 32 times it. */
	    if (!typeFits || !channelsFit || width * height > sample.size / pixel
		    || frame > sample.size - offset) {
		continue;
	    }
	    for (int order : {INTEL, MOTOROLA}) {
		if ((t.bytes == 1 && order != hostByteOrder())
			|| (narrow.byteOrder >= 0 && t.bytes > 1
			&& narrow.byteOrder != order)) {
		    continue;
		}

		LayoutGuess g = {width, height, hints.planeOnly ? 1
			: (sample.size - offset) / frame, offset, c, t.code,
			order, 0.0};

		g.surplus = sample.size - offset - g.frames * frame;
		g.score = ScoreOfReading(sample, readingOf(g, c))
			+ (named ? NAME_BONUS : 0.0)
			+ (depth.empty() ? 0.0 : BITS_BONUS);

		bool again = false;

		for (const LayoutGuess &o : *guesses) {
		    again = again || (sameButType(o, g)
			    && o.pixelType == g.pixelType);
		}
		if (g.surplus != 0 && !again && g.frames > narrow.frameIndex) {
		    added.push_back(g);
		}
	    }
	}
    }
    guesses->insert(guesses->end(), added.begin(), added.end());
}

/*
 * mergeTwins --
 *	Drops each guess whose bytes a likelier one reads the same but for
 *	signedness (short and int16, int32 and uint32), naming its type in
 *	the likelier one's twin.
 */

void
mergeTwins(std::vector<LayoutGuess> *guesses)
{
    auto twinOf = [](int type) {
	return type == TYPE_SHORT ? TYPE_INT16 : type == TYPE_INT16
		? TYPE_SHORT : type == TYPE_INT32 ? TYPE_UINT32
		: type == TYPE_UINT32 ? TYPE_INT32 : -1;
    };
    std::vector<LayoutGuess> kept;

    for (const LayoutGuess &g : *guesses) {
	bool merged = false;

	for (LayoutGuess &k : kept) {
	    if (!merged && k.twinType < 0 && twinOf(k.pixelType) == g.pixelType
		    && sameButType(k, g)) {
		k.twinType = g.pixelType;
		merged = true;
	    }
	}
	if (!merged) {
	    kept.push_back(g);
	}
    }
    guesses->swap(kept);
}

/* Whether a guess reads what a stated layout states. */
bool
restates(const LayoutGuess &g, const LayoutGuess &s)
{
    return g.width == s.width && g.height == s.height
	    && g.channels == s.channels && g.offset == s.offset
	    && (g.pixelType == s.pixelType || g.twinType == s.pixelType)
	    && (g.channels == 1 || g.interleave == s.interleave)
	    && g.frameGap == s.frameGap && g.yuv == s.yuv;
}

/* Whether a pixel type is one of packed samples. */
bool
isPacked(int pixelType)
{
    return pixelType >= 0 && SampleTypeOf(pixelType).packing != PACK_NONE;
}

/*
 * sensorLayouts --
 *	The layouts the new words of the narrowing ask for, in place of the
 *	plain ones: frames of a YUV format, packed samples, or stacks with
 *	a gap between frames of the size given. True when one was asked
 *	for (guesses then holds them).
 */

bool
sensorLayouts(const ByteSample &sample, const GuessNarrowing &narrow,
	const NameHints &hints, std::vector<LayoutGuess> *guesses)
{
    if (narrow.yuv != YUV_NONE) {
	const bool named = hints.width > 0;
	const int64_t width = named ? hints.width : narrow.width;
	const int64_t height = named ? hints.height : narrow.height;
	LayoutGuess g;

	*guesses = YuvLayouts(sample, narrow, narrow.yuv);
	if ((narrow.width < 0 || narrow.width == width) && (narrow.height < 0
		|| narrow.height == height) && width > 0 && height > 0
		&& NamedYuvLayout(sample, narrow, narrow.yuv, width, height,
		&g)) {
	    g.score += named ? NAME_BONUS : 0.0;
	    guesses->push_back(g);
	}
	return true;
    }
    if (isPacked(narrow.pixelType)) {
	*guesses = PackedLayouts(sample, narrow, narrow.pixelType);
	return true;
    }
    if (narrow.frameGap > 0) {
	*guesses = GappedLayouts(sample, narrow, {});
	return true;
    }
    return false;
}

/*
 * addHinted --
 *	Adds the layouts beside the plain ones: packed samples of the
 *	extension's type (with the bonus of a bit depth named), and stacks
 *	with a header before each frame.
 */

void
addHinted(const ByteSample &sample, const GuessNarrowing &narrow,
	const NameHints &hints, std::vector<LayoutGuess> *guesses)
{
    std::stable_sort(guesses->begin(), guesses->end(), [](const LayoutGuess &a,
	    const LayoutGuess &b) { return a.score > b.score; });

    std::vector<LayoutGuess> added = GappedLayouts(sample, narrow, *guesses);

    if (isPacked(hints.pixelType) && narrow.pixelType < 0
	    && narrow.channels <= 1) {
	for (LayoutGuess p : PackedLayouts(sample, narrow, hints.pixelType)) {
	    p.score += BITS_BONUS;
	    added.push_back(p);
	}
    }
    guesses->insert(guesses->end(), added.begin(), added.end());
}

/*
 * addNamedYuv --
 *	After the name's bonus: frames of the extension's YUV format of the
 *	size the name gives, just after the first plane of that size read as
 *	one channel (the layout these names had before YUV frames were
 *	read), else with the bonus of the size.
 */

void
addNamedYuv(const ByteSample &sample, const GuessNarrowing &narrow,
	const NameHints &hints, std::vector<LayoutGuess> *guesses)
{
    LayoutGuess g;

    if (hints.yuv == YUV_NONE || hints.width < 1 || narrow.channels > 1
	    || (narrow.pixelType >= 0 && narrow.pixelType != TYPE_BYTE)
	    || (narrow.width >= 0 && narrow.width != hints.width)
	    || (narrow.height >= 0 && narrow.height != hints.height)
	    || !NamedYuvLayout(sample, narrow, hints.yuv, hints.width,
	    hints.height, &g)) {
	return;
    }
    g.score += NAME_BONUS;
    for (const LayoutGuess &p : *guesses) {
	if (p.width == g.width && p.height == g.height && p.channels == 1
		&& p.pixelType == TYPE_BYTE && p.offset == g.offset
		&& p.yuv == YUV_NONE) {
	    g.score = std::min(g.score, p.score - 0.01);
	}
    }
    guesses->push_back(g);
}

/* The channel counts a channel order reads, as the reader takes them:
 * alpha first four, the others three or four. */
bool
orderFits(int order, int channels)
{
    return order == ORDER_ARGB || order == ORDER_ABGR ? channels == 4
	    : channels >= 3;
}

/*
 * withWords --
 *	Whether the guess agrees with the narrowing's order, filter, gap and
 *	YUV format, and the guess given them (or, where the narrowing gives none, the
 *	name's order and filter where the guess can have them).
 */

bool
withWords(const GuessNarrowing &narrow, const NameHints &hints,
	LayoutGuess *g)
{
    const bool integers = SampleTypeOf(g->pixelType).kind != KIND_IEEE;
    const bool mosaicFits = g->channels == 1 && integers
	    && g->yuv == YUV_NONE;

    if ((narrow.order >= 0 && !orderFits(narrow.order, g->channels))
	    || (narrow.mosaic > MOSAIC_NONE && !mosaicFits)
	    || (narrow.frameGap >= 0 && narrow.frameGap != g->frameGap)
	    || (narrow.yuv != YUV_NONE && narrow.yuv != g->yuv)) {
	return false;
    }
    g->order = narrow.order >= 0 ? narrow.order : hints.order >= 0
	    && g->channels == hints.channels ? hints.order : g->order;
    g->mosaic = narrow.mosaic >= 0 ? narrow.mosaic : hints.mosaic > 0
	    && mosaicFits ? hints.mosaic : g->mosaic;
    return true;
}

} // namespace

/*
 *----------------------------------------------------------------------
 *
 * GuessLayouts --
 *
 *	Ranks the layouts of the sampled data; see layoutGuess.h.
 *
 * Results:
 *	The stated layouts that agree with the narrowing, then the best
 *	guesses; at most most in all.
 *
 *----------------------------------------------------------------------
 */

std::vector<LayoutGuess>
GuessLayouts(const ByteSample &sample, const GuessNarrowing &narrow,
	size_t most, const std::vector<LayoutGuess> &stated,
	const NameHints &hints)
{
    std::vector<LayoutGuess> out, guesses;

    for (LayoutGuess s : stated) {
	if (StatedAgrees(s, narrow) && withWords(narrow, hints, &s)
		&& out.size() < most) {
	    out.push_back(s);
	}
    }
    if (sample.size < MIN_SIDE * MIN_SIDE) {
	return out;
    }
    if (sensorLayouts(sample, narrow, hints, &guesses)) {
	if (narrow.yuv == YUV_NONE) {
	    addNamed(sample, narrow, hints, &guesses);
	}
    } else if (narrow.interleave > INTERLEAVE_PIXEL && narrow.channels != 1) {
	guesses = interleavedLayouts(sample, narrow);
	addNamed(sample, narrow, hints, &guesses);
    } else {
	guesses = PixelLayouts(sample, narrow);
	if (narrow.interleave < 0) {
	    proposeInterleaves(sample, narrow, &guesses);
	}
	addHinted(sample, narrow, hints, &guesses);
	addNamed(sample, narrow, hints, &guesses);
	addNamedYuv(sample, narrow, hints, &guesses);
    }
    std::stable_sort(guesses.begin(), guesses.end(), [](const LayoutGuess &a,
	    const LayoutGuess &b) { return a.score > b.score; });
    mergeTwins(&guesses);
    for (LayoutGuess &g : guesses) {
	bool again = false;

	for (const LayoutGuess &s : out) {
	    again = again || restates(g, s);
	}
	if (narrow.scanOrder >= 0) {
	    g.scanOrder = narrow.scanOrder;
	}
	if (!again && out.size() < most && withWords(narrow, hints, &g)) {
	    out.push_back(g);
	}
    }
    return out;
}
