/*
 * frameGaps.cpp --
 *
 *	Finding a stack's period and its frames' headers: the frame periods
 *	the size splits into, ranked by how alike bytes a period apart are;
 *	one period read as a header and a raster by the guess of a single
 *	frame; and the test that tells a header from rows of the picture
 *	(bytes of a picture go on as its rows, a header's do not).
 *
 * Copyright (c) 2026 The vup::raw developers.
 * See the file "LICENSE" for terms of use and redistribution.
 */

#include "frameGaps.h"
#include "divisors.h"
#include "readingBytes.h"
#include "rowStrides.h"
#include "../format/sampleTypes.h"

#include <algorithm>
#include <math.h>
#include <stdlib.h>

namespace {

/* Headers of a frame tried: common sizes (a time stamp, a record). */
constexpr int64_t GAP_SIZES[] = {8, 16, 32, 64, 128, 256, 512, 1024, 2048,
    4096};

/* Stacks of more frames, or of periods of fewer bytes, are not weighed;
 * periods weighed at most; plain layouts whose rows rule out a period. */
constexpr int64_t MOST_FRAMES = 4096;
constexpr int64_t LEAST_PERIOD = 1024;
constexpr size_t PERIODS_WEIGHED = 1;
constexpr size_t PLAIN_LOOKED = 3;
constexpr double PLAIN_SURE = 0.9;

/* Runs of bytes compared a period apart, and bytes in each. */
constexpr int64_t RUNS = 64, RUN = 64;

/* Bytes of one period a guess of its frame looks at, at most. */
constexpr int64_t PERIOD_LOOKED = 256 << 10;

/* Bytes at a gap's end compared with the next frame's, and the share of
 * them that must be the same there: a header's fields and padding repeat
 * from frame to frame (a time stamp's high bytes among them). */
constexpr int64_t GAP_END_BYTES = 8;
constexpr double GAP_END_SAME = 0.5;

/* Frames whose gap is looked at, and how much further the row a gap
 * ends in must be from the next than rows of the picture are. */
constexpr int64_t GAP_FRAMES = 4;
constexpr double GAP_EVIDENCE = 3.0;

/*
 * periodCost --
 *	The mean distance of bytes period bytes apart (0 to 1), from runs
 *	spread through the sample's windows; -1 when fewer than a quarter
 *	of them have their partner held.
 */

double
periodCost(const ByteSample &sample, int64_t period)
{
    double sum = 0.0;
    int64_t runs = 0, tried = 0;

    for (const ByteWindow &w : sample.windows) {
	const int64_t n = (int64_t) w.bytes.size();

	for (int64_t k = 0; k < RUNS && n >= RUN; k++, tried++) {
	    const int64_t at = w.offset + (n - RUN) * k / (RUNS - 1);
	    const unsigned char *a = SampleBytesAt(sample, at, RUN);
	    const unsigned char *b = SampleBytesAt(sample, at + period, RUN);

	    if (a == NULL || b == NULL) {
		continue;
	    }
	    for (int64_t i = 0; i < RUN; i++) {
		sum += abs((int) a[i] - (int) b[i]);
	    }
	    runs++;
	}
    }
    return runs * 4 < tried || runs == 0 ? -1.0
	    : sum / 255.0 / (double) (runs * RUN);
}

/*
 * plainRows --
 *	Whether a period is a whole number of rows of one of the best plain
 *	layouts that read well, narrower than it: frames without gaps.
 */

bool
plainRows(const std::vector<LayoutGuess> &plain, int64_t period)
{
    for (size_t i = 0; i < plain.size() && i < PLAIN_LOOKED; i++) {
	const LayoutGuess &g = plain[i];
	const int64_t rowBytes = g.width * g.channels
		* SampleBytes(g.pixelType);

	if (g.score >= PLAIN_SURE && rowBytes < period
		&& period % rowBytes == 0) {
	    return true;
	}
    }
    return false;
}

/* The periods the size splits into that the plain layouts do not read as
 * whole rows, bytes a period apart most alike first, at most
 * PERIODS_WEIGHED of them. */
std::vector<int64_t>
likelyPeriods(const ByteSample &sample, const std::vector<LayoutGuess> &plain)
{
    std::vector<std::pair<double, int64_t>> ranked;

    for (int64_t frames : DivisorsOf(sample.size)) {
	const int64_t period = sample.size / frames;
	const double cost = frames >= 2 && frames <= MOST_FRAMES
		&& period >= LEAST_PERIOD
		&& !plainRows(plain, period)
		? periodCost(sample, period) : -1.0;

	if (cost >= 0.0) {
	    ranked.push_back({cost, period});
	}
    }
    std::stable_sort(ranked.begin(), ranked.end(), [](const auto &a,
	    const auto &b) { return a.first < b.first; });

    std::vector<int64_t> out;

    for (size_t i = 0; i < ranked.size() && i < PERIODS_WEIGHED; i++) {
	out.push_back(ranked[i].second);
    }
    return out;
}

/* The sample's first period as data of their own: its windows cut at
 * the period's end (and at PERIOD_LOOKED). */
ByteSample
firstPeriod(const ByteSample &sample, int64_t period)
{
    ByteSample one;
    const int64_t end = std::min(period, PERIOD_LOOKED);

    one.size = period;
    for (const ByteWindow &w : sample.windows) {
	if (w.offset >= end) {
	    break;
	}

	const int64_t n = std::min<int64_t>((int64_t) w.bytes.size(),
		end - w.offset);

	one.windows.push_back({w.offset, std::vector<unsigned char>(
		w.bytes.begin(), w.bytes.begin() + n)});
    }
    return one;
}

/*
 * gapRepeats --
 *	Whether the last bytes of a gap of gap bytes are mostly the same in
 *	the first few frames as in the frames after them (true where too few
 *	are held to tell).
 */

bool
gapRepeats(const ByteSample &sample, int64_t period, int64_t gap)
{
    const int64_t n = gap < GAP_END_BYTES ? gap : GAP_END_BYTES;
    int64_t same = 0, compared = 0;

    for (int64_t k = 0; k + 1 < sample.size / period && k < GAP_FRAMES; k++) {
	const unsigned char *a = SampleBytesAt(sample, k * period + gap - n, n);
	const unsigned char *b = SampleBytesAt(sample, (k + 1) * period + gap
		- n, n);

	for (int64_t i = 0; a != NULL && b != NULL && i < n; i++) {
	    same += a[i] == b[i];
	    compared++;
	}
    }
    return compared == 0 || (double) same >= GAP_END_SAME * (double) compared;
}

/*
 * gapShows --
 *	Whether the gap bytes before the frames are no rows of the picture:
 *	read from a period's start with the frame's rows, the gap's samples
 *	in the row it ends in are much further from those below them than
 *	those from the ones below them, at each of the first few frames (two
 *	at least: bytes of a picture behind a gap that is none go on as its
 *	rows do).
 */

bool
gapShows(const ByteSample &sample, const LayoutGuess &g, int64_t period,
	int64_t gap)
{
    const int sampleBytes = SampleBytes(g.pixelType);
    const int64_t rowBytes = g.width * g.channels * sampleBytes;
    const Reading r = {0, 0, g.width, g.channels, sampleBytes,
	    SampleTypeOf(g.pixelType).kind, g.byteOrder == MOTOROLA};
    const int64_t j = gap / rowBytes;	/* the row the gap ends in */
    int64_t compared = 0;

    if (gap % rowBytes == 0 || (j + 3) * rowBytes > period) {
	return false;
    }
    for (int64_t k = 0; k < GAP_FRAMES && k < sample.size / period; k++) {
	const int64_t at = k * period + j * rowBytes, n = gap - j * rowBytes;
	const double end = RunDistance(sample, r, at, at + rowBytes, n);
	const double next = RunDistance(sample, r, at + rowBytes,
		at + 2 * rowBytes, n);

	if (end < 0.0 || next < 0.0) {
	    continue;
	}
	/* Rows alike to the last sample are the header's padding. */
	if (next == 0.0 || end <= GAP_EVIDENCE * next) {
	    return false;
	}
	compared++;
    }
    return compared > 1;
}

/*
 * withoutGaps --
 *	The sample's frames as data of their own, one after another: the
 *	gap before each cut out of the windows.
 */

ByteSample
withoutGaps(const ByteSample &sample, int64_t period, int64_t gap)
{
    ByteSample joined;
    const int64_t frame = period - gap;

    joined.size = sample.size / period * frame;
    for (const ByteWindow &w : sample.windows) {
	const int64_t end = w.offset + (int64_t) w.bytes.size();

	for (int64_t k = w.offset / period; k * period < end; k++) {
	    const int64_t from = std::max(w.offset, k * period + gap);
	    const int64_t to = std::min(end, (k + 1) * period);
	    const int64_t at = k * frame + from - k * period - gap;

	    if (from >= to) {
		continue;
	    }
	    if (joined.windows.empty() || joined.windows.back().offset
		    + (int64_t) joined.windows.back().bytes.size() != at) {
		joined.windows.push_back({at, {}});
	    }

	    std::vector<unsigned char> &bytes = joined.windows.back().bytes;

	    bytes.insert(bytes.end(), w.bytes.begin() + (from - w.offset),
		    w.bytes.begin() + (to - w.offset));
	}
    }
    return joined;
}

/*
 * stackScore --
 *	The score of the frames of the guess read one after another without
 *	their gaps, as frames of its height.
 */

double
stackScore(const ByteSample &sample, const LayoutGuess &g, int64_t period,
	int64_t gap)
{
    const Reading r = {0, sample.size / period * g.height, g.width,
	    g.channels, SampleBytes(g.pixelType),
	    SampleTypeOf(g.pixelType).kind, g.byteOrder == MOTOROLA};

    return ScoreOfReading(withoutGaps(sample, period, gap), r, g.height);
}

} // namespace

std::vector<LayoutGuess>
GappedLayouts(const ByteSample &sample, const GuessNarrowing &narrow,
	const std::vector<LayoutGuess> &plain)
{
    std::vector<LayoutGuess> out;

    if (narrow.frameGap == 0 || narrow.interleave > INTERLEAVE_PIXEL) {
	return out;
    }

    /* The gaps tried: the one given, or the offset given, else the
     * common sizes. */
    std::vector<int64_t> gaps(std::begin(GAP_SIZES), std::end(GAP_SIZES));

    if (narrow.frameGap > 0 || narrow.offset > 0) {
	gaps = {narrow.frameGap > 0 ? narrow.frameGap : narrow.offset};
    }
    for (int64_t period : likelyPeriods(sample, plain)) {
	const ByteSample one = firstPeriod(sample, period);
	const int64_t frames = sample.size / period;
	LayoutGuess best = {};

	best.score = -1.0;
	for (int64_t gap : gaps) {
	    GuessNarrowing frame = narrow;

	    frame.offset = gap;
	    frame.frameIndex = -1;
	    frame.frameGap = -1;
	    if (gap * 2 > period || (narrow.offset >= 0
		    && narrow.offset != gap) || frames <= narrow.frameIndex
		    || !gapRepeats(sample, period, gap)) {
		continue;
	    }

	    /* The best reading of the period as one frame behind the gap. */
	    for (const LayoutGuess &g : PixelLayouts(one, frame)) {
		if (g.frames != 1) {
		    continue;
		}
		if (gapShows(sample, g, period, gap)) {
		    const double score = stackScore(sample, g, period, gap);

		    if (score > best.score) {
			best = g;
			best.score = score;
			best.frames = frames;
			best.frameGap = gap;
		    }
		}
		break;
	    }
	}
	if (best.score > -1.0) {
	    /* More frames than one, as weighed for stacks without gaps. */
	    best.score += 0.02 + 0.005 * log2((double) frames);
	    out.push_back(best);
	}
    }
    std::stable_sort(out.begin(), out.end(), [](const LayoutGuess &a,
	    const LayoutGuess &b) { return a.score > b.score; });
    return out;
}
