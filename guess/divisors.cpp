/*
 * divisors.cpp --
 *
 *	Divisors from prime factors.
 *
 * Copyright (c) 2026 The vup::raw developers.
 * See the file "LICENSE" for terms of use and redistribution.
 */

#include "divisors.h"

#include <algorithm>

std::vector<int64_t>
DivisorsOf(int64_t n)
{
    std::vector<int64_t> result = {1};

    for (int64_t p = 2; n > 1; p += p == 2 ? 1 : 2) {
	if (p > n / p) {
	    p = n;		/* what is left is prime */
	}

	int power = 0;

	while (n % p == 0) {
	    n /= p;
	    power++;
	}

	size_t known = result.size();
	int64_t factor = 1;

	for (int k = 0; k < power; k++) {
	    factor *= p;
	    for (size_t i = 0; i < known; i++) {
		result.push_back(result[i] * factor);
	    }
	}
    }
    std::sort(result.begin(), result.end());
    return result;
}
