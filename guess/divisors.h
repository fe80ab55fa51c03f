/*
 * divisors.h --
 *
 *	The divisors of a size, for splitting it into factors.
 *
 * Copyright (c) 2026 The vup::raw developers.
 * See the file "LICENSE" for terms of use and redistribution.
 */

#ifndef VUPRAW_DIVISORS_H
#define VUPRAW_DIVISORS_H

#include <stdint.h>
#include <vector>

/*
 * DivisorsOf --
 *	Every divisor of n > 0, rising (from its prime factors, found by
 *	trial division up to the square root).
 */

std::vector<int64_t> DivisorsOf(int64_t n);

#endif /* VUPRAW_DIVISORS_H */
