// The XML reader and writer use the library's stream interfaces.
#ifndef ZX_XMLSTREAMS_H
#define ZX_XMLSTREAMS_H

#include "zx_stream.h"

#endif
