/*
 * byteOrder.h --
 *
 *	Codes shared by the options and the image record, and the run-time
 *	test of the host's byte order.
 */

#ifndef VUPRAW_BYTEORDER_H
#define VUPRAW_BYTEORDER_H

#include <string.h>

enum { BOTTOM_UP = 0, TOP_DOWN = 1 };		/* scan order */
enum { INTEL = 0, MOTOROLA = 1 };		/* byte order */
enum { TYPE_FLOAT = 0, TYPE_SHORT = 1, TYPE_BYTE = 2 };	/* pixel type */

/*
 * hostIsIntel --
 *	True on a little-endian host: the integer 513 is stored as 1, 2.
 */

inline bool
hostIsIntel()
{
    int probe = 513;
    unsigned char bytes[sizeof(int)];

    memcpy(bytes, &probe, sizeof(int));
    return bytes[0] == 1 && bytes[1] == 2;
}

inline const char *
hostByteOrderName()
{
    return hostIsIntel() ? "Intel" : "Motorola";
}

#endif /* VUPRAW_BYTEORDER_H */
