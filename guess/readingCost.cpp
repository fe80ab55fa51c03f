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
#include "readingBytes.h"
#include "readingSigns.h"

#include <algorithm>
#include <math.h>
#include <string.h>

namespace {

/* Row pairs sampled, and samples of each row looked at: the same bytes
 * whatever the channel count, so that readings of them compare. */
constexpr int PAIRS = 16;
constexpr int64_t SEGMENT_SAMPLES = 192;

/* The same for a first, quick look. */
constexpr int QUICK_PAIRS = 8;
constexpr int64_t QUICK_SAMPLES = 96;

/* Powers of 2 about their median within which a picture's floats lie. */
constexpr int FLOAT_BAND = 16;

/* Places across a row that the pairs' segments take turns at. */
constexpr int64_t SEGMENT_PLACES = 5;

/* Magnitudes no picture's float samples reach (zero aside). */
constexpr double TINY = 1e-30, HUGE_SAMPLE = 1e30;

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
 *	Up to pairs pairs of rows (r, r + 1) whose segments the sample
 *	holds, spread over each window. Appends them to c->rowIndex, and
 *	where their segments begin to c->rowStart: pairs take turns at
 *	SEGMENT_PLACES places across the row (the middle where the sample
 *	does not hold one), so that a flat margin does not stand for all.
 */

void
pickRows(const ByteSample &sample, ReadingCost *c, int pairs)
{
    const Reading &r = c->reading;
    const int64_t stride = r.width * r.channels * r.sampleBytes;
    const int64_t skip = r.offset + c->segmentStart * r.channels
	    * r.sampleBytes;
    const int64_t segBytes = c->segmentPixels * r.channels * r.sampleBytes;
    const int perWindow = std::max(1, pairs / (int) sample.windows.size());

    for (const ByteWindow &w : sample.windows) {
	int64_t end = w.offset + (int64_t) w.bytes.size();
	/* The first row that begins in the window, rounded up without a
	 * sum that could pass 2^63. */
	int64_t past = w.offset - skip;
	int64_t lo = past > 0 ? past / stride + (past % stride != 0) : 0;
	int64_t hi = std::min(r.rows - 1, (end - skip - segBytes) / stride);

	if (end - skip - segBytes < 0 || hi - lo < 1) {
	    continue;
	}
	for (int k = 0; k < perWindow && k <= hi - lo - 1; k++) {
	    int64_t row = lo + (hi - 1 - lo) * k / std::max(1, perWindow - 1);

	    int64_t start = (r.width - c->segmentPixels)
		    * (k % SEGMENT_PLACES) / (SEGMENT_PLACES - 1);

	    if (segmentOf(sample, *c, row, start) == NULL
		    || segmentOf(sample, *c, row + 1, start) == NULL) {
		start = c->segmentStart;
	    }
	    c->rowIndex.push_back(row);
	    c->rowIndex.push_back(row + 1);
	    c->rowStart.push_back(start);
	    c->rowStart.push_back(start);
	}
    }
}

/*
 * sortSamples --
 *	Sorts the samples (value, place) by value and place. Samples of up
 *	to 4 bytes sort as 64-bit words, their bits in an order that rises
 *	with the value above their place: faster than pairs.
 */

void
sortSamples(const ByteSample &sample, const ReadingCost &c, int64_t count,
	std::vector<std::pair<double, uint32_t>> *order)
{
    const Reading &r = c.reading;
    const int n = r.sampleBytes;
    constexpr int PLACE_BITS = 20;

    if (n > 4 || order->size() >= ((size_t) 1 << PLACE_BITS)) {
	std::sort(order->begin(), order->end());
	return;
    }

    std::vector<uint64_t> keys;
    std::vector<double> values(c.rowIndex.size() * (size_t) count);
    const uint64_t top = (uint64_t) 1 << (8 * n - 1);

    keys.reserve(order->size());
    for (const auto &o : *order) {
	const size_t k = o.second / (size_t) count, i = o.second % (size_t) count;
	const unsigned char *p = segmentOf(sample, c, c.rowIndex[k],
		c.rowStart[k]) + i * (size_t) n;
	uint64_t bits = bitsOf(p, r);

	if (r.kind == KIND_SIGNED) {
	    bits ^= top;
	} else if (r.kind == KIND_IEEE) {
	    /* Floats' bits: negative ones reversed below the positive;
	     * both zeros alike. */
	    bits = o.first == 0.0 ? top : (bits & top) != 0 ? ~bits
		    & (top | (top - 1)) : bits | top;
	}
	values[o.second] = o.first;
	keys.push_back(bits << PLACE_BITS | o.second);
    }
    std::sort(keys.begin(), keys.end());
    for (size_t k = 0; k < keys.size(); k++) {
	const uint32_t place = (uint32_t) (keys[k]
		& (((uint64_t) 1 << PLACE_BITS) - 1));

	(*order)[k] = {values[place], place};
    }
}

/*
 * floatBandOf --
 *	The share of the sorted finite samples that are zero or within
 *	FLOAT_BAND powers of 2 of the median binary magnitude of the nonzero
 *	ones: floats of a picture lie within a few powers of 2 of each
 *	other, other data read as floats anywhere.
 */

double
floatBandOf(const std::vector<std::pair<double, uint32_t>> &order)
{
    std::vector<int> mag;
    size_t zeros = 0, near = 0;

    mag.reserve(order.size());
    for (const auto &o : order) {
	if (o.first == 0.0) {
	    zeros++;
	} else {
	    mag.push_back(ilogb(o.first));
	}
    }
    if (!mag.empty()) {
	std::nth_element(mag.begin(), mag.begin() + mag.size() / 2,
		mag.end());

	const int mid = mag[mag.size() / 2];

	for (int m : mag) {
	    near += m >= mid - FLOAT_BAND && m <= mid + FLOAT_BAND;
	}
    }
    return order.empty() ? 0.0
	    : (double) (zeros + near) / (double) order.size();
}

/*
 * assignRanks --
 *	From the sorted (value, place) pairs of count samples a row: fills
 *	c->ranks, ranked among all samples, c->channelRanks, among those of
 *	their channel, c->sorted, c->channelSorted and c->spread. Equal
 *	samples share the middle of their ranks, as rankOf gives them.
 */

void
assignRanks(const std::vector<std::pair<double, uint32_t>> &order,
	int64_t count, ReadingCost *c)
{
    const size_t n = order.size();
    const size_t rows = c->rowIndex.size();
    const int channels = c->reading.channels;
    size_t inChannel[4] = {0, 0, 0, 0};

    for (const auto &o : order) {
	inChannel[(o.second % (size_t) count) % (size_t) channels]++;
    }
    c->ranks.assign(rows, std::vector<float>((size_t) count, NAN));
    c->channelRanks.assign(rows, std::vector<float>((size_t) count, NAN));
    c->sorted.resize(n);
    for (int ch = 0; ch < 4; ch++) {
	c->channelSorted[ch].clear();
	c->channelSorted[ch].reserve(inChannel[ch]);
    }

    /* Per channel: the samples below a run of equal ones, and the sum of
     * the differences of all pairs of its ranks, kept as they come in
     * rising order. */
    double below[4] = {0, 0, 0, 0}, sum[4] = {0, 0, 0, 0};
    double pairs[4] = {0, 0, 0, 0};

    for (size_t i = 0; i < n; ) {
	size_t j = i;
	double equal[4] = {0, 0, 0, 0};

	while (j < n && order[j].first == order[i].first) {
	    equal[(order[j].second % (size_t) count) % (size_t) channels]++;
	    j++;
	}

	const float rank = (float) ((double) (i + j) / 2.0 / (double) n);

	for (size_t k = i; k < j; k++) {
	    const size_t at = order[k].second % (size_t) count;
	    const int ch = (int) (at % (size_t) channels);
	    const float own = (float) ((below[ch] + equal[ch] / 2.0)
		    / (double) inChannel[ch]);

	    c->sorted[k] = order[k].first;
	    c->channelSorted[ch].push_back(order[k].first);
	    c->ranks[order[k].second / (size_t) count][at] = rank;
	    c->channelRanks[order[k].second / (size_t) count][at] = own;
	}
	for (int ch = 0; ch < channels; ch++) {
	    if (equal[ch] > 0) {
		const double own = (below[ch] + equal[ch] / 2.0)
			/ (double) inChannel[ch];

		pairs[ch] += equal[ch] * (below[ch] * own - sum[ch]);
		sum[ch] += equal[ch] * own;
		below[ch] += equal[ch];
	    }
	}
	i = j;
    }

    double spread = 0.0;

    for (int ch = 0; ch < channels; ch++) {
	const double m = (double) inChannel[ch];

	spread += m > 1 ? pairs[ch] / (m * m / 2) / channels : 0.0;
    }
    c->spread = spread;
}

/*
 * rankSamples --
 *	Decodes the held rows' segments of count samples each into c->ranks
 *	(NaN for samples that are not finite), ranked among all samples, and
 *	c->channelRanks, ranked among those of their channel; the finite
 *	ones into c->sorted and c->channelSorted, with one sort of value and
 *	place: equal samples share the middle of their ranks, as rankOf
 *	gives them. Fills c->spread and c->floatBand. Counts the samples and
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
	const unsigned char *p = segmentOf(sample, *c, c->rowIndex[k],
		c->rowStart[k]);

	for (int64_t i = 0; i < count; i++) {
	    double v = SampleValue(p + i * reading.sampleBytes, reading);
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
    sortSamples(sample, *c, count, &order);

    c->floatBand = reading.kind == KIND_IEEE ? floatBandOf(order) : 0.0;
    assignRanks(order, count, c);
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
	ReadingCost *c, bool quick)
{
    const int64_t count = std::min(reading.width, (quick ? QUICK_SAMPLES
	    : SEGMENT_SAMPLES) / reading.channels) * reading.channels;
    int64_t odd = 0, total = 0;

    c->reading = reading;
    c->segmentPixels = count / reading.channels;
    c->segmentStart = (reading.width - c->segmentPixels) / 2;
    c->rowIndex.clear();
    c->rowStart.clear();
    c->sorted.clear();
    pickRows(sample, c, quick ? QUICK_PAIRS : PAIRS);
    if (c->rowIndex.empty()) {
	return false;
    }
    rankSamples(sample, c, count, &odd, &total);

    const size_t rows = c->rowIndex.size();
    double vsum = 0.0, hsum = 0.0;
    const size_t pairs = rows / 2;

    for (size_t k = 0; k < pairs; k++) {
	vsum += rowDistance(c->channelRanks[2 * k],
		c->channelRanks[2 * k + 1]);
    }
    for (const std::vector<float> &row : c->channelRanks) {
	hsum += rowDistance(row, row, reading.channels);
    }
    for (int64_t shift = 1; shift <= 4; shift++) {
	double sum = 0.0;

	for (const std::vector<float> &row : c->ranks) {
	    sum += rowDistance(row, row, shift);
	}
	c->shifted[shift] = sum / (double) c->ranks.size();
    }
    c->paired = PairedOf(*c);
    c->vertical = vsum / (double) pairs;
    c->horizontal = hsum / (double) c->ranks.size();
    for (int period : {3, 4}) {
	c->channelLevels[period] = LevelSpread(*c, period);
    }
    c->implausible = total > 0 ? (double) odd / (double) total : 0.0;
    c->repeats = RepeatsOf(sample, *c);
    c->joined = JoinedOf(sample, *c);
    c->widened = WidenedOf(sample, *c);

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
    const unsigned char *a = segmentOf(sample, c, rowA, c.segmentStart);
    const unsigned char *b = segmentOf(sample, c, rowB, c.segmentStart);
    const int64_t count = c.segmentPixels * c.reading.channels;
    const int n = c.reading.sampleBytes;

    if (a == NULL || b == NULL) {
	return -1.0;
    }

    std::vector<float> ra((size_t) count), rb((size_t) count);
    const int channels = c.reading.channels;

    for (int64_t i = 0; i < count; i++) {
	const std::vector<double> &sorted = c.channelSorted[i % channels];

	ra[(size_t) i] = rankOf(sorted, SampleValue(a + i * n, c.reading));
	rb[(size_t) i] = rankOf(sorted, SampleValue(b + i * n, c.reading));
    }
    return rowDistance(ra, rb);
}

/*
 *----------------------------------------------------------------------
 *
 * RowsRunningOn --
 *
 *	The share of the held rows whose last pixel is within limit (mean
 *	rank distance over the channels) of the next row's first: nearly all
 *	where the reading's rows are pieces of the picture's (but for those
 *	where a picture's row ends), few where they are the picture's own,
 *	whose left and right edges are strangers.
 *
 * Results:
 *	The share, or -1 when the sample holds none of those pixels.
 *
 *----------------------------------------------------------------------
 */

double
RowsRunningOn(const ByteSample &sample, const ReadingCost &c, double limit)
{
    const Reading &r = c.reading;
    const int n = r.sampleBytes;
    const int64_t pixel = (int64_t) r.channels * n;
    double near = 0.0, rows = 0.0;

    for (int64_t row : c.rowIndex) {
	const unsigned char *p = row + 1 < r.rows ? SampleBytesAt(sample,
		r.offset + ((row + 1) * r.width - 1) * pixel, 2 * pixel)
		: NULL;
	double sum = 0.0, seen = 0.0;

	for (int ch = 0; p != NULL && ch < r.channels; ch++) {
	    const std::vector<double> &sorted = c.channelSorted[ch];
	    float a = rankOf(sorted, SampleValue(p + ch * n, r));
	    float b = rankOf(sorted, SampleValue(p + pixel + ch * n, r));

	    if (a == a && b == b) {
		sum += fabs(a - b);
		seen++;
	    }
	}
	if (seen > 0) {
	    near += sum / seen < limit;
	    rows++;
	}
    }
    return rows > 0 ? near / rows : -1.0;
}
