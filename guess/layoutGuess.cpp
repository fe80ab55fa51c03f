/*
 * layoutGuess.cpp --
 *
 *	Candidates from the size, pruned by a cheap look at the bytes, then
 *	measured as readings of every pixel type, byte order and channel
 *	count that fit, and ranked.
 *
 * Copyright (c) 2026 The vup::raw developers.
 * See the file "LICENSE" for terms of use and redistribution.
 */

#include "layoutGuess.h"
#include "divisors.h"
#include "readingCost.h"
#include "rowStrides.h"
#include "../format/layoutWords.h"
#include "../format/rawImage.h"

#include <algorithm>
#include <math.h>

namespace {

/* Readings measured in full after a quick look at all. */
constexpr size_t FULLY_MEASURED = 48;

/* Frame counts weighed for one reading, and the readings weighed so. */
constexpr size_t MOST_FRAME_COUNTS = 64;
constexpr size_t FRAMES_WEIGHED = 16;

/* Frames of fewer rows than MIN_PLAIN whose boundaries break are rows
 * cut into pieces by too small a width; at most this many pieces. */
constexpr int64_t MAX_PIECES = 16;

/* Equal neighbours at one phase more often than this by chance (flat or
 * symmetric parts of a picture) say nothing of halves of wider samples. */
constexpr double REPEATS_NOISE = 0.1;

/* Rows whose last pixel is less than this many times as far from the next
 * row's first as pixels from their neighbours run on into the next; more
 * than RUNNING_ON of them may be pieces of the picture's rows. */
constexpr double RUN_ON = 2.0;
constexpr double RUNNING_ON = 0.5;

/* What a side under MIN_PLAIN costs: bytes repeated in pairs (8-bit
 * pictures widened to 16 bits) look alike in rows two samples wide. */
constexpr double NARROW_COST = 0.3;

/* What a dip in the distance to samples 3 or 4 places on costs a reading
 * of another channel count, per unit of rank. */
constexpr double DIP_WEIGHT = 3.0;

/* What samples that are two narrower ones cost, at the most. */
constexpr double JOINED_WEIGHT = 0.2;

/* Neighbours in the stream whose distance at even places differs from
 * that at odd ones by more than this share of it are a wider sample's
 * halves (in a reading whose channels do not come in pairs, as 4 do),
 * and what each unit of it beyond costs. */
constexpr double PAIRED_NOISE = 0.5;
constexpr double PAIRED_WEIGHT = 0.3;

/* Samples whose bytes repeat this often were widened from 8 bits so, and
 * what that is worth to the reading. */
constexpr double WIDENED = 0.9;
constexpr double WIDENED_BONUS = 0.02;

/* Floats of which this share or more lie near each other in magnitude
 * are a picture's, worth up to FLOAT_BONUS. */
constexpr double FLOATS_NEAR = 0.9;
constexpr double FLOAT_BONUS = 0.08;

/* Spreads of a channel's ranks below this are taken as this; below the
 * second, samples are too flat to tell much. */
constexpr double SPREAD_LEAST = 0.02;
constexpr double FLAT_SPREAD = 0.05;

/* Channels whose mean ranks differ less are taken as alike in level. */
constexpr double LEVELS_ALIKE = 0.02;

/* A pixel type: its code, bytes and how its samples read. */

/*
 * readingScore --
 *	1 less the neighbours' distances (over what two samples of a
 *	channel taken anywhere differ by, so that flat or level-parted
 *	channels do not pass for smooth ones; segments too flat to tell
 *	cost as strangers) and the signs of a wrong reading: channels
 *	unlike in level that the reading does not part, samples 3 or 4
 *	places on closer than 2 places on (that many channels) in a reading
 *	of another count, samples that are two narrower ones or halves of
 *	one wider (their distance to the next differing at even and odd
 *	places), samples no
 *	picture holds, repeats, a first row unlike the next. Samples whose
 *	bytes repeat (8 bits widened) and floats near each other in
 *	magnitude (a float picture's) gain a little. Channels, a header, a
 *	side under MIN_PLAIN and a frame far from square cost a little, so
 *	that the plainer of two like readings wins.
 */

double
readingScore(const ReadingCost &c, int64_t height)
{
    const Reading &r = c.reading;
    const double aspect = fabs(log2((double) r.width / (double) height));

    const double levels = std::max(c.channelLevels[3], c.channelLevels[4]);
    const double own = r.channels > 1 ? c.channelLevels[r.channels] : 0.0;
    const double dip3 = c.shifted[2] - c.shifted[3];
    const double dip4 = c.shifted[3] - c.shifted[4];
    const double dipOwn = r.channels == 3 ? dip3 : r.channels == 4 ? dip4
	    : 0.0;

    const double scale = 1.0 / 3.0 / std::max(c.spread, SPREAD_LEAST);
    /* Segments nearly flat tell nothing of the reading: they cost up to
     * what unrelated neighbours do. */
    const double flat = std::max(0.0, 1.0 - c.spread / FLAT_SPREAD)
	    * 2.0 / 3.0;

    return 1.0 - scale * (c.vertical + c.horizontal) - flat
	    - 3.0 * std::max(0.0, levels - own - LEVELS_ALIKE)
	    - DIP_WEIGHT * std::max(0.0, std::max(dip3, dip4) - dipOwn)
	    - JOINED_WEIGHT * c.joined
	    - (r.channels != 4 ? PAIRED_WEIGHT * std::max(0.0, c.paired
		    - PAIRED_NOISE) : 0.0)
	    + (c.widened > WIDENED ? WIDENED_BONUS : 0.0)
	    + FLOAT_BONUS * std::max(0.0, (c.floatBand - FLOATS_NEAR)
		    / (1.0 - FLOATS_NEAR))
	    - 0.01 * (r.channels - 1) - 2.0 * c.implausible
	    - 1.5 * std::max(0.0, c.repeats - REPEATS_NOISE) - c.head - (r.offset > 0 ? 0.03 : 0.0)
	    - (r.width < MIN_PLAIN || height < MIN_PLAIN ? NARROW_COST : 0.0)
	    - 0.02 * std::max(0.0, aspect - 2.0) - 0.001 * aspect;
}

/*
 * frameEvidence --
 *	How much more the rows across each boundary of frames of the given
 *	height differ than neighbouring rows do: the least of the boundaries
 *	looked at, or -1 when none is held.
 */

double
frameEvidence(const ByteSample &sample, const ReadingCost &c, int64_t height)
{
    const int64_t frames = c.reading.rows / height;
    const int64_t step = std::max<int64_t>(1, (frames - 1) / 16);
    double least = -1.0;

    for (int64_t k = 1; k < frames; k += step) {
	double d = RowPairDistance(sample, c, k * height - 1, k * height);

	if (d >= 0) {
	    d -= c.vertical;
	    least = least < 0 || d < least ? d : least;
	}
    }
    return least;
}

/* A measured reading and the words it stands for. */
struct Measured {
    Reading reading;
    int code;			/* the pixel type */
    int byteOrder;
    double score;		/* as one frame */
};

/*
 * addFrameCounts --
 *	The guesses of one reading, one per frame height its rows split into
 *	(weighed only for the best readings: with frames false, one frame
 *	alone). Several frames win over one only where every boundary looked
 *	at shows a break; breaks every few rows mean the reading's rows are
 *	pieces of the picture's, and cost all its guesses.
 */

void
addFrameCounts(const ByteSample &sample, const Measured &m, bool frames,
	const GuessNarrowing &narrow, std::vector<LayoutGuess> *out)
{
    const Reading &r = m.reading;
    const size_t first = out->size();
    ReadingCost c, other;
    bool pieces = false;

    if (frames && !MeasureReading(sample, r, &c)) {
	return;
    }

    /* Integers read with the other signedness: a break that reading lacks
     * is a wrap of this one's values, not the edge of a frame. */
    Reading twin = r;
    bool twinHeld = false;

    if (frames && r.kind != KIND_IEEE && r.sampleBytes > 1) {
	twin.kind = r.kind == KIND_SIGNED ? KIND_UNSIGNED : KIND_SIGNED;
	twinHeld = MeasureReading(sample, twin, &other);
    }

    /* Rows whose ends run on into the next row's start may be pieces of
     * the picture's. */
    const bool runOn = frames && RowsRunningOn(sample, c,
	    RUN_ON * std::max(c.horizontal, 0.01)) > RUNNING_ON;

    const std::vector<int64_t> heights = DivisorsOf(r.rows);

    for (size_t i = heights.size(); i-- > 0; ) {
	const int64_t height = heights[i], f = r.rows / height;

	if ((f > 1 && !frames) || height < MIN_SIDE
		|| heights.size() - i > MOST_FRAME_COUNTS) {
	    continue;
	}

	double score = f == 1 ? m.score : readingScore(c, height);
	double e = f > 1 ? frameEvidence(sample, c, height) : 0.0;
	bool breaks = e > std::max(0.1, 3.0 * c.vertical);

	if (breaks && twinHeld) {
	    breaks = frameEvidence(sample, other, height)
		    > std::max(0.1, 3.0 * other.vertical);
	}

	pieces = pieces || (breaks && height <= MAX_PIECES);
	if (breaks && runOn && f > 1) {
	    /* Pieces they are where rows a frame long are more alike than
	     * the reading's own: breaks every height rows are then the
	     * picture's row ends, not the edges of frames. */
	    Reading whole = r;
	    ReadingCost wc;

	    whole.width = r.width * height;
	    whole.rows = f;
	    breaks = !(MeasureReading(sample, whole, &wc)
		    && wc.vertical < c.vertical);
	}
	if (f > 1) {
	    score += breaks && height >= MIN_PLAIN && r.width >= MIN_PLAIN
		    ? 0.02 + 0.005 * log2((double) f) : -0.02 * log2((double) f);
	}
	if ((narrow.height < 0 || narrow.height == height)
		&& f > narrow.frameIndex) {
	    out->push_back({r.width, height, f, r.offset, r.channels, m.code,
		    m.byteOrder, score});
	}
    }
    for (size_t i = first; pieces && i < out->size(); i++) {
	(*out)[i].score -= 0.2;
    }
}

} // namespace

/*
 *----------------------------------------------------------------------
 *
 * ScoreOfReading --
 *
 *	Measures one reading in full and scores it as frames of height
 *	rows (one frame: height 0).
 *
 * Results:
 *	The score, or -1 when the sample holds no pair of its rows.
 *
 *----------------------------------------------------------------------
 */

double
ScoreOfReading(const ByteSample &sample, const Reading &reading,
	int64_t height)
{
    ReadingCost cost;

    return MeasureReading(sample, reading, &cost)
	    ? readingScore(cost, height > 0 ? height : reading.rows) : -1.0;
}

/*
 *----------------------------------------------------------------------
 *
 * PixelLayouts --
 *
 *	Ranks the pixel-interleaved layouts of the sampled data; see
 *	layoutGuess.h.
 *
 * Results:
 *	The layouts, best first.
 *
 *----------------------------------------------------------------------
 */

std::vector<LayoutGuess>
PixelLayouts(const ByteSample &sample, const GuessNarrowing &narrow)
{
    const std::vector<TypeInfo> types = PixelTypes();
    std::vector<Measured> measured;
    std::vector<LayoutGuess> guesses;
    ReadingCost cost;
    /* Bytes have no byte order: the one asked for, else the host's. */
    const int byteOrderOfBytes = narrow.byteOrder >= 0 ? narrow.byteOrder
	    : hostByteOrder();

    if (sample.size < MIN_SIDE * MIN_SIDE) {
	return guesses;
    }
    for (const Stride &s : LikelyStrides(sample, types, narrow)) {
	for (const TypeInfo &t : types) {
	    for (int c : CHANNELS) {
		const int64_t pixel = (int64_t) c * t.bytes;
		const int64_t width = s.bytes / pixel;

		if ((narrow.pixelType >= 0 && narrow.pixelType != t.code)
			|| (narrow.channels >= 0 && narrow.channels != c)
			|| s.bytes % pixel != 0 || width < MIN_SIDE
			|| (narrow.width >= 0 && narrow.width != width)) {
		    continue;
		}
		for (int order : {INTEL, MOTOROLA}) {
		    if ((t.bytes == 1 && order != byteOrderOfBytes)
			    || (narrow.byteOrder >= 0
			    && narrow.byteOrder != order)) {
			continue;
		    }

		    const int64_t rows = (sample.size - s.header) / s.bytes;
		    Reading r = {s.header, rows, width, c, t.bytes, t.kind,
			    order == MOTOROLA};

		    if (MeasureReading(sample, r, &cost, true)) {
			measured.push_back({r, t.code, order,
				readingScore(cost, rows)});
		    }
		}
	    }
	}
    }
    auto byScore = [](const Measured &a, const Measured &b) {
	return a.score > b.score;
    };

    /* The best of the quick look, measured in full. */
    std::stable_sort(measured.begin(), measured.end(), byScore);
    if (measured.size() > FULLY_MEASURED) {
	measured.resize(FULLY_MEASURED);
    }
    for (Measured &m : measured) {
	if (MeasureReading(sample, m.reading, &cost)) {
	    m.score = readingScore(cost, m.reading.rows);
	}
    }
    std::stable_sort(measured.begin(), measured.end(), byScore);
    /* Frames are weighed for the best readings that differ by more
     * than a header of whole rows (the same reading a few rows on would
     * take the places of others), and for the one of each such group
     * behind the smallest header, whose rows may split into frames where
     * the others' do not. */
    auto sameRows = [](const Reading &a, const Reading &b) {
	const int64_t stride = a.width * a.channels * a.sampleBytes;

	return a.width == b.width && a.channels == b.channels
		&& a.sampleBytes == b.sampleBytes && a.kind == b.kind
		&& a.bigEndian == b.bigEndian
		&& (a.offset - b.offset) % stride == 0;
    };
    std::vector<bool> weigh(measured.size(), false);
    size_t groups = 0;

    for (size_t i = 0; i < measured.size() && groups < FRAMES_WEIGHED; i++) {
	bool seen = false;
	size_t plainest = i;

	for (size_t j = 0; j < measured.size(); j++) {
	    const Reading &r = measured[j].reading;

	    if (j != i && sameRows(r, measured[i].reading)) {
		seen = seen || (j < i && weigh[j]);
		plainest = r.offset < measured[plainest].reading.offset
			? j : plainest;
	    }
	}
	if (!seen) {
	    weigh[i] = weigh[plainest] = true;
	    groups++;
	}
    }
    for (size_t i = 0; i < measured.size(); i++) {
	addFrameCounts(sample, measured[i], weigh[i], narrow, &guesses);
    }
    std::stable_sort(guesses.begin(), guesses.end(), [](const LayoutGuess &a,
	    const LayoutGuess &b) { return a.score > b.score; });
    return guesses;
}
