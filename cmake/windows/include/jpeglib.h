// libjpeg's declarations as the Windows build reads them. On Windows
// libjpeg-turbo's boolean is unsigned char, as Windows' rpcndr.h declares it,
// and its jconfig.h leaves the declaration to rpcndr.h when that was read
// first, as it is before JUCE's JPEG loader reads this. The loader reads the
// library's declarations inside a namespace of its own and then takes
// `boolean` from that namespace: the same type is declared there too.
#ifndef CORVANE_WINDOWS_JPEGLIB_H
#define CORVANE_WINDOWS_JPEGLIB_H

#include_next <jpeglib.h>

#if defined(__cplusplus) && defined(__RPCNDR_H__)
typedef ::boolean boolean;
#endif

#endif
