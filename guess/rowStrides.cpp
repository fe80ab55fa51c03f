/*
 * rowStrides.cpp --
 *
 *	A cheap look at the bytes before any reading is measured: the header
 *	sizes worth trying, and the row strides whose rows' bytes are most
 *	alike (a picture's rows resemble the next at its true stride).
 *
 * Copyright (c) 2026 The vup::raw developers.
 * See the file "LICENSE" for terms of use and redistribution.
 */

#include "rowStrides.h"
#include "divisors.h"
#include "../format/layoutWords.h"
#include "../format/sampleTypes.h"

#include <algorithm>
#include <math.h>

namespace {

/* Header sizes tried before the raster besides none: common fixed ones. */
constexpr int64_t COMMON_HEADERS[] = {128, 256, 512, 1024, 2048, 2880, 4096};

/* A leading text header is looked for in this many bytes. */
constexpr int64_t TEXT_HEADER_MAX = 8192;

/* Row strides kept after the look at the bytes: without a header, and
 * behind one. */
constexpr size_t KEPT_STRIDES = 16;
constexpr size_t KEPT_BEHIND = 8;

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

} // namespace

/*
 *----------------------------------------------------------------------
 *
 * PixelTypes --
 *	Every pixel type of the table once (aliases share a code), with its
 *	sample size and how its samples read; not the packed ones, whose
 *	rows are measured as bytes (byteReadings.h).
 *
 *----------------------------------------------------------------------
 */

std::vector<TypeInfo>
PixelTypes()
{
    std::vector<TypeInfo> types;

    for (size_t i = 0; i < pixelTypeWords.count; i++) {
	const LayoutWord &w = pixelTypeWords.words[i];
	bool seen = false;

	for (const TypeInfo &t : types) {
	    seen = seen || t.code == w.code;
	}
	if (!seen && SampleTypeOf(w.code).packing == PACK_NONE) {
	    types.push_back({w.code, SampleBytes(w.code),
		    SampleTypeOf(w.code).kind});
	}
    }
    return types;
}

/*
 *----------------------------------------------------------------------
 *
 * LikelyStrides --
 *	The row strides that divide the data behind each header size, the
 *	KEPT_STRIDES without a header and the KEPT_BEHIND behind one whose
 *	rows' bytes are most alike.
 *
 *----------------------------------------------------------------------
 */

std::vector<Stride>
LikelyStrides(const ByteSample &sample, const std::vector<TypeInfo> &types,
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
