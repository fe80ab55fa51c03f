/*
 * sampleKind.h --
 *
 *	How the samples of a pixel type read as numbers, told by the type's
 *	word: "float..." words name IEEE samples, "int..." words signed
 *	integers, the others unsigned integers.
 *
 * Copyright (c) 2026 The vup::raw developers.
 * See the file "LICENSE" for terms of use and redistribution.
 */

#ifndef VUPRAW_SAMPLEKIND_H
#define VUPRAW_SAMPLEKIND_H

#include <string.h>

enum SampleKind { KIND_UNSIGNED, KIND_SIGNED, KIND_IEEE };

inline SampleKind
SampleKindOfWord(const char *word)
{
    return strncmp(word, "float", 5) == 0 ? KIND_IEEE
	    : strncmp(word, "int", 3) == 0 ? KIND_SIGNED : KIND_UNSIGNED;
}

#endif /* VUPRAW_SAMPLEKIND_H */
