/*
 * readingCost.cpp --
 *
 *	Measuring one way of reading the bytes: rows sampled, samples
 *	decoded and ranked, neighbours compared.
 *
 * Copyright (c) 2026 The vup::raw developers.
 * See the file "LICENSE" for terms of use and redistribution.
 */

#include "readingCost.h"

#include <algorithm>
#include <math.h>
#include <string.h>

namespace {

/* Row pairs sampled, and pixels of each row looked at (its middle). */
constexpr int PAIRS = 16;
constexpr int64_t SEGMENT_PIXELS = 64;

/* Magnitudes no picture's float samples reach (zero aside). */
constexpr double TINY = 1e-30, HUGE_SAMPLE = 1e30;

/*
 * decode --
 *	The value of the sample at p.
 */

double
decode(const unsigned char *p, const Reading &r)
{
    const int n = r.sampleBytes;
    uint64_t u = 0;

    for (int i = 0; i < n; i++) {
	u = u << 8 | p[r.bigEndian ? i : n - 1 - i];
    }
    if (r.kind == KIND_SIGNED && n < 8) {
	const int shift = 64 - 8 * n;

	return (double) ((int64_t) (u << shift) >> shift);
    }
    if (r.kind == KIND_IEEE && n == 4) {
	uint32_t bits = (uint32_t) u;
	float f;

	memcpy(&f, &bits, 4);
	return f;
    }
    if (r.kind == KIND_IEEE && n == 8) {
	double d;

	memcpy(&d, &u, 8);
	return d;
    }
    return r.kind == KIND_SIGNED ? (double) (int64_t) u : (double) u;
}

/* The bytes of a row's segment, or NULL when they are not held. */
const unsigned char *
segmentOf(const ByteSample &sample, const ReadingCost &c, int64_t row)
{
    const Reading &r = c.reading;
    const int64_t pixel = (int64_t) r.channels * r.sampleBytes;

    if (row < 0 || row >= r.rows) {
	return NULL;
    }
    return SampleBytesAt(sample, r.offset + row * r.width * pixel
	    + c.segmentStart * pixel, c.segmentPixels * pixel);
}

/* The rank of v among the sorted samples, 0..1; NaN stays NaN. */
float
rankOf(const std::vector<double> &sorted, double v)
{
    if (v != v || sorted.empty()) {
	return NAN;
    }

    auto lo = std::lower_bound(sorted.begin(), sorted.end(), v);
    auto hi = std::upper_bound(lo, sorted.end(), v);

    return (float) ((double) ((lo - sorted.begin()) + (hi - sorted.begin()))
	    / 2.0 / (double) sorted.size());
}

/*
 * rowDistance --
 *	The mean distance of a's ranks from b's, b shifted by shift places
 *	(a[i] against b[i + shift]), counting pairs without NaN; a third,
 *	the distance of unrelated ranks, when there are none.
 */

double
rowDistance(const std::vector<float> &a, const std::vector<float> &b,
	int64_t shift = 0)
{
    const int64_t size = (int64_t) a.size();
    double sum = 0.0;
    int64_t n = 0;

    for (int64_t i = shift < 0 ? -shift : 0; i < size && i + shift < size;
	    i++) {
	float x = a[(size_t) i], y = b[(size_t) (i + shift)];

	if (x == x && y == y) {
	    sum += fabs(x - y);
	    n++;
	}
    }
    return n > 0 ? sum / (double) n : 1.0 / 3.0;
}

/*
 * pickRows --
 *	Up to PAIRS pairs of rows (r, r + 1) whose segments the sample
 *	holds, spread over each window. Appends them to c->rowIndex.
 */

void
pickRows(const ByteSample &sample, ReadingCost *c)
{
    const Reading &r = c->reading;
    const int64_t stride = r.width * r.channels * r.sampleBytes;
    const int64_t skip = r.offset + c->segmentStart * r.channels
	    * r.sampleBytes;
    const int64_t segBytes = c->segmentPixels * r.channels * r.sampleBytes;
    const int perWindow = std::max(1, PAIRS / (int) sample.windows.size());

    for (const ByteWindow &w : sample.windows) {
	int64_t end = w.offset + (int64_t) w.bytes.size();
	int64_t lo = w.offset > skip ? (w.offset - skip + stride - 1) / stride
		: 0;
	int64_t hi = std::min(r.rows - 1, (end - skip - segBytes) / stride);

	if (end - skip - segBytes < 0 || hi - lo < 1) {
	    continue;
	}
	for (int k = 0; k < perWindow && k <= hi - lo - 1; k++) {
	    int64_t row = lo + (hi - 1 - lo) * k / std::max(1, perWindow - 1);

	    c->rowIndex.push_back(row);
	    c->rowIndex.push_back(row + 1);
	}
    }
}

/*
 * repeatsOf --
 *	How much more often a sample equals the next in the stream at even
 *	places than at odd ones (or the other way): samples that are the
 *	halves of wider ones repeat at one phase only.
 */

double
repeatsOf(const ByteSample &sample, const ReadingCost &c)
{
    const Reading &r = c.reading;
    const int n = r.sampleBytes;
    const int64_t count = c.segmentPixels * r.channels;
    int64_t equal[2] = {0, 0}, seen[2] = {0, 0};

    for (int64_t row : c.rowIndex) {
	const unsigned char *p = segmentOf(sample, c, row);
	int64_t first = (row * r.width + c.segmentStart) * r.channels;

	for (int64_t i = 0; p != NULL && i + 1 < count; i++) {
	    int phase = (int) ((first + i) & 1);

	    equal[phase] += memcmp(p + i * n, p + (i + 1) * n, (size_t) n) == 0;
	    seen[phase]++;
	}
    }
    if (seen[0] == 0 || seen[1] == 0) {
	return 0.0;
    }
    return fabs((double) equal[0] / (double) seen[0]
	    - (double) equal[1] / (double) seen[1]);
}

/*
 * levelSpread --
 *	The standard deviation of the mean rank of the samples at each of
 *	period places in the stream (their place counted from the first
 *	sample of the raster).
 */

double
levelSpread(const ReadingCost &c, int period)
{
    const Reading &r = c.reading;
    double sum[4] = {0, 0, 0, 0}, n[4] = {0, 0, 0, 0};

    for (size_t k = 0; k < c.ranks.size(); k++) {
	int64_t first = (c.rowIndex[k] * r.width + c.segmentStart)
		* r.channels;

	for (size_t i = 0; i < c.ranks[k].size(); i++) {
	    float v = c.ranks[k][i];
	    int phase = (int) ((first + (int64_t) i) % period);

	    if (v == v) {
		sum[phase] += v;
		n[phase]++;
	    }
	}
    }

    double mean = 0.0, var = 0.0;

    for (int p = 0; p < period; p++) {
	sum[p] = n[p] > 0 ? sum[p] / n[p] : 0.5;
	mean += sum[p] / period;
    }
    for (int p = 0; p < period; p++) {
	var += (sum[p] - mean) * (sum[p] - mean) / period;
    }
    return sqrt(var);
}

/*
 * rankSamples --
 *	Decodes the held rows' segments of count samples each into c->ranks
 *	(NaN for samples that are not finite) and the finite ones into
 *	c->sorted, with one sort of value and place: equal samples share the
 *	middle of their ranks, as rankOf gives them. Counts the samples and
 *	those no picture holds into *total and *odd.
 */

void
rankSamples(const ByteSample &sample, ReadingCost *c, int64_t count,
	int64_t *odd, int64_t *total)
{
    const Reading &reading = c->reading;
    std::vector<std::pair<double, uint32_t>> order;
    const size_t rows = c->rowIndex.size();

    order.reserve(rows * (size_t) count);
    for (size_t k = 0; k < rows; k++) {
	const unsigned char *p = segmentOf(sample, *c, c->rowIndex[k]);

	for (int64_t i = 0; i < count; i++) {
	    double v = decode(p + i * reading.sampleBytes, reading);
	    bool finite = v - v == 0.0;

	    *odd += !finite || (reading.kind == KIND_IEEE && v != 0.0
		    && (fabs(v) < TINY || fabs(v) > HUGE_SAMPLE));
	    (*total)++;
	    if (finite) {
		order.push_back({v, (uint32_t) (k * (size_t) count
			+ (size_t) i)});
	    }
	}
    }
    std::sort(order.begin(), order.end());

    const size_t n = order.size();

    c->ranks.assign(rows, std::vector<float>((size_t) count, NAN));
    c->sorted.resize(n);
    for (size_t i = 0; i < n; ) {
	size_t j = i;

	while (j < n && order[j].first == order[i].first) {
	    j++;
	}

	const float rank = (float) ((double) (i + j) / 2.0 / (double) n);

	for (size_t k = i; k < j; k++) {
	    c->sorted[k] = order[k].first;
	    c->ranks[order[k].second / (size_t) count]
		    [order[k].second % (size_t) count] = rank;
	}
	i = j;
    }
}

} // namespace

/*
 *----------------------------------------------------------------------
 *
 * MeasureReading --
 *
 *	Samples row pairs of the reading, ranks their samples and fills the
 *	distances and the signs of a wrong reading.
 *
 * Results:
 *	False when the sample holds no pair of rows of the reading.
 *
 *----------------------------------------------------------------------
 */

bool
MeasureReading(const ByteSample &sample, const Reading &reading,
	ReadingCost *c)
{
    const int64_t count = std::min(reading.width, SEGMENT_PIXELS)
	    * reading.channels;
    int64_t odd = 0, total = 0;

    c->reading = reading;
    c->segmentPixels = std::min(reading.width, SEGMENT_PIXELS);
    c->segmentStart = (reading.width - c->segmentPixels) / 2;
    c->rowIndex.clear();
    c->sorted.clear();
    pickRows(sample, c);
    if (c->rowIndex.empty()) {
	return false;
    }
    rankSamples(sample, c, count, &odd, &total);

    const size_t rows = c->rowIndex.size();
    double vsum = 0.0, hsum = 0.0;
    const size_t pairs = rows / 2;

    for (size_t k = 0; k < pairs; k++) {
	vsum += rowDistance(c->ranks[2 * k], c->ranks[2 * k + 1]);
    }
    for (const std::vector<float> &row : c->ranks) {
	hsum += rowDistance(row, row, reading.channels);
    }
    c->vertical = vsum / (double) pairs;
    c->horizontal = hsum / (double) c->ranks.size();
    for (int period : {3, 4}) {
	c->channelLevels[period] = levelSpread(*c, period);
    }
    c->implausible = total > 0 ? (double) odd / (double) total : 0.0;
    c->repeats = repeatsOf(sample, *c);

    double head = RowPairDistance(sample, *c, 0, 1);

    c->head = head < 0 ? 0.0 : std::max(0.0, head - c->vertical);
    return true;
}

/*
 *----------------------------------------------------------------------
 *
 * RowPairDistance --
 *
 *	The mean rank distance of the segments of two rows.
 *
 * Results:
 *	The distance, or -1 when the sample does not hold both rows.
 *
 *----------------------------------------------------------------------
 */

double
RowPairDistance(const ByteSample &sample, const ReadingCost &c, int64_t rowA,
	int64_t rowB)
{
    const unsigned char *a = segmentOf(sample, c, rowA);
    const unsigned char *b = segmentOf(sample, c, rowB);
    const int64_t count = c.segmentPixels * c.reading.channels;
    const int n = c.reading.sampleBytes;

    if (a == NULL || b == NULL) {
	return -1.0;
    }

    std::vector<float> ra((size_t) count), rb((size_t) count);

    for (int64_t i = 0; i < count; i++) {
	ra[(size_t) i] = rankOf(c.sorted, decode(a + i * n, c.reading));
	rb[(size_t) i] = rankOf(c.sorted, decode(b + i * n, c.reading));
    }
    return rowDistance(ra, rb);
}
