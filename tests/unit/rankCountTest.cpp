/*
 * rankCountTest.cpp --
 *
 *	The exact ranks of -clip counted in shares on worker threads: with
 *	each share's bins added up at the end of every pass, the searches
 *	find the k-th smallest and k-th largest sample a sort finds, at 1 to
 *	12 threads (past the most that count), for runs of rows of any size,
 *	per channel and over all channels, NaN and infinities left out, a channel that is
 *	all NaN left without a range.
 *
 * Copyright (c) 2026 The vup::raw developers.
 * See the file "LICENSE" for terms of use and redistribution.
 */

#include <gtest/gtest.h>

#include "tonemap/rankPasses.h"

#include <string.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int W = 37, H = 53, N = 3;

/* Rows of W pixels of N channels of T, pseudo-random over T's range; for
 * IEEE types a twentieth NaN, a few infinities and zeros of both signs,
 * and (nanChannel) the last channel NaN throughout. */
template <typename T>
std::vector<T>
samplesOf(unsigned seed, bool nanChannel)
{
    std::mt19937_64 gen(seed);
    std::vector<T> s((size_t) W * H * N);

    for (size_t i = 0; i < s.size(); i++) {
	uint64_t x = gen();

	if (std::is_floating_point<T>::value) {
	    const T special[] = {std::numeric_limits<T>::quiet_NaN(),
		    std::numeric_limits<T>::infinity(),
		    -std::numeric_limits<T>::infinity(), (T) 0.0, (T) -0.0};

	    s[i] = x % 20 < 5 ? special[x % 20]
		    : (T) ((double) (int64_t) (x >> 20) * 1e-3);
	    if (nanChannel && i % N == N - 1) {
		s[i] = std::numeric_limits<T>::quiet_NaN();
	    }
	} else {
	    /* Few distinct values, so that ranks fall among equal ones. */
	    s[i] = x % 3 == 0 ? (T) x : (T) (x >> 61);
	}
    }
    return s;
}

/* IEEE order with -0 below +0, as the keys order them. */
bool
below(double a, double b)
{
    return a < b || (a == b && std::signbit(a) && !std::signbit(b));
}

/* The same number, down to the sign of a zero. */
bool
same(double a, double b)
{
    return memcmp(&a, &b, sizeof a) == 0;
}

/*
 * searchAll --
 *	The searches (channel c, or one over all with all) of the rows
 *	counted on threads threads, the rows handed over in runs of the
 *	sizes of runs in turn.
 */

template <typename T>
std::vector<RankRange>
searchAll(const std::vector<T> &s, SampleKind kind, double percent,
	bool all, int threads, const std::vector<int> &runs)
{
    Workers workers(threads);
    std::vector<RankRange> ranks(all ? 1 : N);
    RankCounts counts;

    for (RankRange &r : ranks) {
	RankRangeInit(&r, (int) sizeof(T), kind, percent);
    }
    RankCountsInit(&counts, &ranks, &workers);
    for (;;) {
	bool due = false;

	for (const RankRange &r : ranks) {
	    due = due || RankRangeNeedsPass(&r);
	}
	if (!due) {
	    break;
	}
	RankCountsBegin(&counts);
	for (int row = 0, i = 0; row < H; i++) {
	    int n = std::min(runs[i % runs.size()], H - row);

	    RankCountRows(&counts, (const unsigned char *) (s.data()
		    + (size_t) row * W * N), n, W * N, N, (int) sizeof(T));
	    row += n;
	}
	RankCountsEnd(&counts);
    }
    return ranks;
}

/* The k-th smallest and largest of the samples (channel c, or all: c
 * -1) that are finite, by a sort; false when there are none. */
template <typename T>
bool
sortedRange(const std::vector<T> &s, int c, double percent, double *lo,
	double *hi)
{
    std::vector<double> v;

    for (size_t i = 0; i < s.size(); i++) {
	if ((c < 0 || (int) (i % N) == c) && std::isfinite((double) s[i])) {
	    v.push_back((double) s[i]);
	}
    }
    if (v.empty()) {
	return false;
    }
    std::sort(v.begin(), v.end(), below);

    size_t k = (size_t) floor((double) v.size() * percent / 100.0);

    *lo = v[k];
    *hi = v[v.size() - 1 - k];
    return true;
}

template <typename T>
void
checkType(SampleKind kind, const char *name)
{
    for (bool nanChannel : {false, true}) {
	if (nanChannel && !std::is_floating_point<T>::value) {
	    continue;
	}

	const std::vector<T> s = samplesOf<T>(sizeof(T) * 7 + nanChannel,
		nanChannel);

	for (double percent : {0.0, 7.5, 49.9}) {
	    for (bool all : {false, true}) {
		for (int threads : {1, 2, 3, 4, 12}) {
		    for (const std::vector<int> &runs : std::vector<std::vector
			    <int>>{{H}, {1, 5, 17}}) {
			std::vector<RankRange> ranks = searchAll(s, kind,
				percent, all, threads, runs);
			const std::string what = std::string(name) + " "
				+ std::to_string(percent) + (all ? " all, "
				: " per channel, ") + std::to_string(threads)
				+ " threads, runs of " + std::to_string(
				runs[0]) + (nanChannel ? ", NaN channel" : "");

			for (size_t c = 0; c < ranks.size(); c++) {
			    double lo = 0, hi = 0, wantLo = 0, wantHi = 0;
			    bool found = RankRangeResult(&ranks[c], &lo, &hi);
			    bool want = sortedRange(s, all ? -1 : (int) c,
				    percent, &wantLo, &wantHi);

			    ASSERT_EQ(found, want) << what << ", channel " << c;
			    if (want) {
				EXPECT_TRUE(same(lo, wantLo) && same(hi, wantHi))
					<< what << ", channel " << c << ": " << lo
					<< " " << hi << ", sort " << wantLo << " "
					<< wantHi;
			    }
			}
		    }
		}
	    }
	}
    }
}

} // namespace

TEST(RankCounts, SharesFindTheSortsRanksAtEveryThreadCount)
{
    checkType<uint16_t>(KIND_UNSIGNED, "uint16");
    checkType<int32_t>(KIND_SIGNED, "int32");
    checkType<uint64_t>(KIND_UNSIGNED, "uint64");
    checkType<float>(KIND_IEEE, "float");
    checkType<double>(KIND_IEEE, "float64");
}

TEST(RankCounts, MergedBinsAreTheSumsOfTheShares)
{
    /* Two shares of one pass, each into bins of its own, added to a
     * search that counted nothing itself: the bins of one count. */
    const std::vector<float> s = samplesOf<float>(3, false);
    const size_t half = s.size() / 2;
    RankRange one, split;
    RankBins a, b;

    RankRangeInit(&one, 4, KIND_IEEE, 5.0);
    RankRangeInit(&split, 4, KIND_IEEE, 5.0);
    while (RankRangeNeedsPass(&one)) {
	RankRangeBeginPass(&one);
	RankRangeBeginPass(&split);
	RankBinsBegin(&split, &a);
	RankBinsBegin(&split, &b);
	RankRangeCount(&one, &one.bins, s.data(), s.size(), 1);
	RankRangeCount(&split, &a, s.data(), half, 1);
	RankRangeCount(&split, &b, s.data() + half, s.size() - half, 1);
	RankRangeMerge(&split, &a);
	RankRangeMerge(&split, &b);
	EXPECT_EQ(split.bins.count, one.bins.count);
	EXPECT_EQ(split.bins.low, one.bins.low);
	EXPECT_EQ(split.bins.high, one.bins.high);
	RankRangeEndPass(&one);
	RankRangeEndPass(&split);
	EXPECT_EQ(split.low.prefix, one.low.prefix);
	EXPECT_EQ(split.high.prefix, one.high.prefix);
    }
    EXPECT_EQ(split.low.known, 32);
}
