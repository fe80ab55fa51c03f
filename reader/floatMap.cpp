/*
 * floatMap.cpp --
 *
 *	The float half of the sample maps. Samples are rescaled in fixed
 *	blocks that the compiler vectorises. Without the gamma table the
 *	byte follows in the same pass. With it, the rescaled sample picks a
 *	bucket that already holds its byte; the few samples whose bucket is
 *	unsure take the per-sample steps of toneSample.h. Either way the
 *	bytes are those of the per-sample steps.
 */

#include "sampleMapRecord.h"
#include "toneSample.h"

#include "../vupbase/tclCompat.h"

static_assert(FLOAT_BUCKETS * (int64_t) sizeof(uint16_t) <= VUP_ALLOC_MAX,
	"float buckets fit one allocation");

/*
 * How far the interpolation of the per-sample steps may be from the exact
 * line between two table entries in 0..1: its roundings (a double product
 * and sum, a float product, the float result) stay below 2 × 2^-24; the
 * margin is kept about eight times wider.
 */

static const double INTERPOLATION_SLACK = 1e-6;

/*
 * byteOfLevel --
 *	The byte of an interpolated value y, as the per-sample steps round it,
 *	for y within the slack of 0..1 (so the conversion is in range). Never
 *	decreases as y grows.
 */

static inline int
byteOfLevel(double y)
{
    return (int) (y * 255.0 + 0.5);
}

/*
 * bucketOf --
 *	The entry of a bucket whose levels run from a to z: their byte, or
 *	UNSURE when the two ends, widened by the slack, differ.
 */

static inline uint16_t
bucketOf(double a, double z)
{
    double low = (a < z ? a : z) - INTERPOLATION_SLACK;
    double high = (a < z ? z : a) + INTERPOLATION_SLACK;
    int byte = byteOfLevel(low);

    return byte == byteOfLevel(high) ? (uint16_t) byte : (uint16_t) UNSURE;
}

/*
 *----------------------------------------------------------------------
 *
 * PrepareFloatBuckets --
 *
 *	For bucket 256 i + step, x runs over i + [step, step + 1) / 256,
 *	so the interpolation runs along the line from entry i to entry i + 1
 *	over that stretch, and every x in the bucket gives the byte its two
 *	ends agree on. The last bucket holds x = 255 alone. Entries outside
 *	0..1 (a NaN gamma fills NaNs) leave the map without buckets.
 *
 * Results:
 *	False when memory cannot be had.
 *
 * Side effects:
 *	Sets map->buckets (or leaves it NULL).
 *
 *----------------------------------------------------------------------
 */

bool
PrepareFloatBuckets(SampleMap *map)
{
    const float *table = map->gammaTable;

    if (!map->useTable) {
	return true;
    }
    for (int i = 0; i < GAMMA_TABLE_SIZE; i++) {
	if (!(table[i] >= 0.0f && table[i] <= 1.0f)) {
	    return true;
	}
    }

    map->buckets = (uint16_t *) attemptckalloc(
	    FLOAT_BUCKETS * sizeof(uint16_t));
    if (map->buckets == NULL) {
	return false;
    }
    for (int i = 0; i < 255; i++) {
	double lower = table[i], rise = (double) table[i + 1] - lower;
	uint16_t *bucket = map->buckets + 256 * i;

	for (int step = 0; step < 256; step++) {
	    double from = step * (1.0 / 256.0);

	    bucket[step] = bucketOf(lower + from * rise,
		    lower + (from + 1.0 / 256.0) * rise);
	}
    }
    map->buckets[FLOAT_BUCKETS - 1] = bucketOf(table[255], table[255]);
    return true;
}

/*
 *----------------------------------------------------------------------
 *
 * linearBlock --
 *
 *	n (at most SPAN) samples without the gamma table: rescale, clamp to
 *	0..1 with a NaN going to 0 (both give byte 0), and round v × 255 +
 *	0.5 in double. The clamps keep every conversion in range.
 *
 *----------------------------------------------------------------------
 */

static inline void
linearBlock(const SampleMap *map, const float *in, unsigned char *out, int n)
{
    for (int j = 0; j < n; j++) {
	float v = in[j] * map->scale[j] + map->offset[j];

	v = v > 0.0f ? v : 0.0f;
	v = v < 1.0f ? v : 1.0f;
	out[j] = (unsigned char) (int) ((double) v * 255.0 + 0.5);
    }
}

/*
 *----------------------------------------------------------------------
 *
 * bucketBlock --
 *
 *	n (at most SPAN) samples through the buckets. A NaN and anything at
 *	or above 1 go to x = 255, anything at or below 0 to x = 0, as in the
 *	per-sample steps; x × 256 is exact, so its integer is the bucket.
 *
 *----------------------------------------------------------------------
 */

static inline void
bucketBlock(const SampleMap *map, const float *in, unsigned char *out, int n)
{
    int bucket[SPAN];

    for (int j = 0; j < n; j++) {
	float v = in[j] * map->scale[j] + map->offset[j];

	v = v < 1.0f ? v : 1.0f;
	v = v > 0.0f ? v : 0.0f;

	float x = v * 255.0f;

	bucket[j] = (int) (x * 256.0f);
    }
    for (int j = 0; j < n; j++) {
	unsigned byte = map->buckets[bucket[j]];

	if (byte == UNSURE) {
	    float v = normalizeFloatSample(in[j], map->scale[j],
		    map->offset[j]);

	    byte = gammaByte(v, map->gammaTable);
	}
	out[j] = (unsigned char) byte;
    }
}

/*
 * stepBlock --
 *	n samples by the per-sample steps alone: the gamma table has entries
 *	outside 0..1, for which the buckets' slack does not hold.
 */

static void
stepBlock(const SampleMap *map, const float *in, unsigned char *out, int n)
{
    for (int j = 0; j < n; j++) {
	float v = normalizeFloatSample(in[j], map->scale[j], map->offset[j]);

	out[j] = floatByte(v, map->useTable, map->gammaTable);
    }
}

/*
 *----------------------------------------------------------------------
 *
 * MapFloatRow --
 *
 *	Whole blocks first, then the rest; a row starts on a pixel, so the
 *	block layout of scale and offset fits every block.
 *
 *----------------------------------------------------------------------
 */

template <void (*block)(const SampleMap *, const float *, unsigned char *,
	int)>
static void
mapBlocks(const SampleMap *map, const float *row, int64_t count,
	unsigned char *out)
{
    int64_t k = 0;

    for (; k + SPAN <= count; k += SPAN) {
	block(map, row + k, out + k, SPAN);
    }
    if (k < count) {
	block(map, row + k, out + k, (int) (count - k));
    }
}

void
MapFloatRow(const SampleMap *map, const float *row, int64_t count,
	unsigned char *out)
{
    if (!map->useTable) {
	mapBlocks<linearBlock>(map, row, count, out);
    } else if (map->buckets != NULL) {
	mapBlocks<bucketBlock>(map, row, count, out);
    } else {
	mapBlocks<stepBlock>(map, row, count, out);
    }
}
