/*
 * layoutWords.cpp --
 *
 *	Look-ups in the tables of layout words.
 *
 * Copyright (c) 2026 The vup::raw developers.
 * See the file "LICENSE" for terms of use and redistribution.
 */

#include "layoutWords.h"

#include <strings.h>

// Scans a caller's constant table from the front, so the first hit decides, whether turning text
// into a code or a code into text.
int
layoutCodeOfWord(const LayoutWords &table, const char *word)
{
    for (size_t i = 0; i < table.count; i++) {
	if (strcmp(word, table.words[i].word) == 0) {
	    return table.words[i].code;
	}
    }
    return -1;
}

int
layoutCodeOfPrefix(const LayoutWords &table, const char *value)
{
    size_t len = strlen(value);

    for (size_t i = 0; i < table.count; i++) {
	const char *word = table.words[i].word;

	// "uint" gives uint32, which stands before uint8 and uint16; "float3" fails on float and
	// float64 and reaches float32.
	if ((table.anyCase ? strncasecmp(value, word, len)
		: strncmp(value, word, len)) == 0
		&& len <= strlen(word)) {
	    return table.words[i].code;
	}
    }
    return -1;
}

// The pointer returned is the table's or the caller's own unknown, so it is not to be freed.
const char *
layoutWordOf(const LayoutWords &table, int code, const char *unknown)
{
    for (size_t i = 0; i < table.count; i++) {
	if (table.words[i].code == code) {
	    return table.words[i].word;
	}
    }
    return unknown;
}

std::string
layoutWordList(const LayoutWords &table, const char *comma)
{
    std::string list;

    for (size_t i = 0; i < table.count; i++) {
	if (i > 0) {
	    // The last gap ignores comma: three words with "," give "a,b or c", two give "a or b".
	    list += i + 1 == table.count ? " or " : comma;
	}
	list += table.words[i].word;
    }
    return list;
}
