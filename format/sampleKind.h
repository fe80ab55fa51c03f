/*
 * sampleKind.h --
 *
 *	How the samples of a pixel type read as numbers: unsigned or signed
 *	integers, or IEEE floating point (a column of sampleTypes.h).
 *
 * Copyright (c) 2026 The vup::raw developers.
 * See the file "LICENSE" for terms of use and redistribution.
 */

#ifndef VUPRAW_SAMPLEKIND_H
#define VUPRAW_SAMPLEKIND_H

enum SampleKind { KIND_UNSIGNED, KIND_SIGNED, KIND_IEEE };

#endif /* VUPRAW_SAMPLEKIND_H */
