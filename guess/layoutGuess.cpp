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
#include "../format/layoutWords.h"
#include "../format/rawImage.h"

#include <algorithm>
#include <math.h>
#include <string.h>

namespace {

/* Header sizes tried before the raster besides none: common fixed ones. */
constexpr int64_t COMMON_HEADERS[] = {128, 256, 512, 1024, 2048, 2880, 4096};

/* A leading text header is looked for in this many bytes. */
constexpr int64_t TEXT_HEADER_MAX = 8192;

/* The smallest side proposed, and the channel counts the format reads. */
constexpr int64_t MIN_SIDE = 2;
constexpr int CHANNELS[] = {1, 3, 4};

/* Row strides kept after the look at the bytes: without a header, and
 * behind one. */
constexpr size_t KEPT_STRIDES = 16;
constexpr size_t KEPT_BEHIND = 8;

/* Readings measured in full after a quick look at all. */
constexpr size_t FULLY_MEASURED = 48;

/* Frame counts weighed for one reading, and the readings weighed so. */
constexpr size_t MOST_FRAME_COUNTS = 64;
constexpr size_t FRAMES_WEIGHED = 16;

/* Sides below this are unusual in pictures; frames of fewer rows whose
 * boundaries break are rows cut into pieces by too small a width. */
constexpr int64_t MIN_PLAIN = 8;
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
struct TypeInfo {
    int code;
    int bytes;
    SampleKind kind;
};

/*
 * pixelTypes --
 *	Every pixel type of the table once (aliases share a code), with its
 *	sample size and how its samples read.
 */

std::vector<TypeInfo>
pixelTypes()
{
    std::vector<TypeInfo> types;

    for (size_t i = 0; i < pixelTypeWords.count; i++) {
	const LayoutWord &w = pixelTypeWords.words[i];
	bool seen = false;

	for (const TypeInfo &t : types) {
	    seen = seen || t.code == w.code;
	}
	if (!seen) {
	    types.push_back({w.code, SampleBytes(w.code),
		    SampleKindOfWord(w.word)});
	}
    }
    return types;
}

/*
 * textHeaderLength --
 *	The bytes up to the last newline of a leading run of text (another
 *	program's header in words), or 0.
 */

int64_t
textHeaderLength(const ByteSample &sample)
{
    const int64_t n = std::min(sample.size, TEXT_HEADER_MAX);
    const unsigned char *p = SampleBytesAt(sample, 0, n);
    int64_t last = 0;

    for (int64_t i = 0; p != NULL && i < n; i++) {
	if (p[i] == '\n') {
	    last = i + 1;
	} else if ((p[i] < 0x20 && p[i] != '\t' && p[i] != '\r')
		|| p[i] > 0x7e) {
	    break;
	}
    }
    return last;
}

/* The header sizes to try: the one given, or none and the common ones. */
std::vector<int64_t>
headerSizes(const ByteSample &sample, const GuessNarrowing &narrow)
{
    if (narrow.offset >= 0) {
	return {narrow.offset};
    }

    std::vector<int64_t> sizes = {0};
    int64_t text = textHeaderLength(sample);

    for (int64_t h : COMMON_HEADERS) {
	sizes.push_back(h);
    }
    if (text > 0 && std::find(sizes.begin(), sizes.end(), text)
	    == sizes.end()) {
	sizes.push_back(text);
    }
    sizes.erase(std::remove_if(sizes.begin(), sizes.end(),
	    [&](int64_t h) { return h >= sample.size; }), sizes.end());
    return sizes;
}

/* A row stride behind a header, and how alike its rows' bytes are. */
struct Stride {
    int64_t header;
    int64_t bytes;
    double cost;
};

/* Runs of bytes the look at strides compares, and bytes in each. */
constexpr int64_t RUNS = 64, RUN = 64;

/*
 * forRuns --
 *	Calls visit(p) for the first byte of each run spread through the
 *	windows behind the header, stride bytes of each window's end left
 *	out. Runs begin a whole number of 8 bytes from the header, so that
 *	the offset modulo 8 is a byte's place in samples of up to 8 bytes.
 */

template <typename Visit>
void
forRuns(const ByteSample &sample, int64_t header, int64_t stride,
	Visit visit)
{
    for (const ByteWindow &w : sample.windows) {
	int64_t from = std::max(w.offset, header);
	int64_t end = w.offset + (int64_t) w.bytes.size() - stride;

	for (int64_t k = 0; k < RUNS && end - from >= RUN; k++) {
	    int64_t at = from + (end - from - RUN) * k / (RUNS - 1);

	    at -= (at - header) & 7;
	    if (at >= w.offset) {
		visit(w.bytes.data() + (at - w.offset));
	    }
	}
    }
}

/*
 * unrelatedCost --
 *	At each byte place (modulo 8) behind the header, the mean rank
 *	distance of bytes of one run from those of the run before: of bytes
 *	far apart, that no stride relates. Fills far[8].
 */

void
unrelatedCost(const ByteSample &sample, const float rank[256],
	int64_t header, double far[8])
{
    const unsigned char *last = NULL;
    int64_t n = 0;

    std::fill(far, far + 8, 0.0);
    forRuns(sample, header, 0, [&](const unsigned char *p) {
	for (int64_t i = 0; last != NULL && i < RUN; i++) {
	    far[i & 7] += fabs(rank[p[i]] - rank[last[i]]);
	}
	n += last != NULL ? RUN / 8 : 0;
	last = p;
    });
    for (int i = 0; i < 8; i++) {
	far[i] = n > 0 ? far[i] / (double) n : 0.0;
    }
}

/*
 * byteCost --
 *	How alike bytes one stride apart are: at each byte place (modulo 8)
 *	their mean rank distance over that of bytes far apart (far, of
 *	unrelatedCost), the least of the places whose bytes vary. Rows
 *	alike show a small one in their samples' high bytes, whatever the
 *	type, while low bytes of wide samples are noise at any stride;
 *	bytes nearly constant (a float's exponent) are alike at any stride
 *	too, and say nothing.
 */

double
byteCost(const ByteSample &sample, const float rank[256], int64_t header,
	int64_t stride, const double far[8])
{
    constexpr double VARIED = 0.01;
    double near[8] = {0};
    int64_t n = 0;

    forRuns(sample, header, stride, [&](const unsigned char *p) {
	for (int64_t i = 0; i < RUN; i++) {
	    near[i & 7] += fabs(rank[p[i]] - rank[p[i + stride]]);
	}
	n += RUN / 8;
    });

    double least = 1.0;

    for (int i = 0; n > 0 && i < 8; i++) {
	if (far[i] > VARIED) {
	    least = std::min(least, near[i] / (double) n / far[i]);
	}
    }
    return least;
}

/*
 * byteRanks --
 *	Each byte value's rank among the sampled bytes, 0..1.
 */

void
byteRanks(const ByteSample &sample, float rank[256])
{
    double count[256] = {0};
    double total = 0, below = 0;

    for (const ByteWindow &w : sample.windows) {
	for (unsigned char b : w.bytes) {
	    count[b]++;
	}
	total += (double) w.bytes.size();
    }
    for (int v = 0; v < 256; v++) {
	rank[v] = total > 0 ? (float) ((below + count[v] / 2) / total) : 0.0f;
	below += count[v];
    }
}

/* Whether some type and channel count give a width the narrowing takes. */
bool
strideFits(int64_t stride, const std::vector<TypeInfo> &types,
	const GuessNarrowing &narrow)
{
    for (const TypeInfo &t : types) {
	for (int c : CHANNELS) {
	    int64_t pixel = (int64_t) c * t.bytes;
	    bool free = (narrow.pixelType < 0 || narrow.pixelType == t.code)
		    && (narrow.channels < 0 || narrow.channels == c);

	    if (free && stride % pixel == 0 && stride / pixel >= MIN_SIDE
		    && (narrow.width < 0 || narrow.width == stride / pixel)) {
		return true;
	    }
	}
    }
    return false;
}

/*
 * likelyStrides --
 *	The row strides that divide the data behind each header size, the
 *	KEPT_STRIDES without a header and the KEPT_BEHIND behind one whose
 *	rows' bytes are most alike.
 */

std::vector<Stride>
likelyStrides(const ByteSample &sample, const std::vector<TypeInfo> &types,
	const GuessNarrowing &narrow)
{
    float rank[256];
    std::vector<Stride> strides;

    byteRanks(sample, rank);
    for (int64_t h : headerSizes(sample, narrow)) {
	double far[8];

	unrelatedCost(sample, rank, h, far);
	for (int64_t s : DivisorsOf(sample.size - h)) {
	    int64_t rows = (sample.size - h) / s;

	    if (rows >= MIN_SIDE && (narrow.height < 0 || rows % narrow.height
		    == 0) && strideFits(s, types, narrow)) {
		strides.push_back({h, s, byteCost(sample, rank, h, s, far)});
	    }
	}
    }
    /* Rows of fewer than MIN_PLAIN bytes rank after the others: their
     * bytes are alike wherever samples repeat, whatever the picture. */
    std::sort(strides.begin(), strides.end(), [](const Stride &a,
	    const Stride &b) {
	bool na = a.bytes < MIN_PLAIN, nb = b.bytes < MIN_PLAIN;

	return na != nb ? nb : a.cost < b.cost
		|| (a.cost == b.cost && a.header < b.header);
    });

    /* Data without a header are the most common: their best strides are
     * kept apart from those behind one, so that data whose rows are
     * little alike (noise, texture) keep theirs. */
    std::vector<Stride> kept;
    size_t plain = 0, behind = 0;

    for (const Stride &s : strides) {
	size_t &n = s.header == 0 ? plain : behind;

	if (n < (s.header == 0 ? KEPT_STRIDES : KEPT_BEHIND)) {
	    kept.push_back(s);
	    n++;
	}
    }
    strides.swap(kept);
    return strides;
}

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
	if (narrow.height < 0 || narrow.height == height) {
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
 * GuessLayouts --
 *
 *	Ranks the layouts of the sampled data; see layoutGuess.h.
 *
 * Results:
 *	The best layouts first, at most most of them.
 *
 *----------------------------------------------------------------------
 */

std::vector<LayoutGuess>
GuessLayouts(const ByteSample &sample, const GuessNarrowing &narrow,
	size_t most)
{
    const std::vector<TypeInfo> types = pixelTypes();
    std::vector<Measured> measured;
    std::vector<LayoutGuess> guesses;
    ReadingCost cost;
    /* Bytes have no byte order: the one asked for, else the host's. */
    const int byteOrderOfBytes = narrow.byteOrder >= 0 ? narrow.byteOrder
	    : hostByteOrder();

    if (sample.size < MIN_SIDE * MIN_SIDE) {
	return guesses;
    }
    for (const Stride &s : likelyStrides(sample, types, narrow)) {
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
    for (size_t i = 0; i < measured.size(); i++) {
	addFrameCounts(sample, measured[i], i < FRAMES_WEIGHED, narrow,
		&guesses);
    }
    std::stable_sort(guesses.begin(), guesses.end(), [](const LayoutGuess &a,
	    const LayoutGuess &b) { return a.score > b.score; });
    if (guesses.size() > most) {
	guesses.resize(most);
    }
    return guesses;
}
