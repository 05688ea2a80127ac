// Percent encoding of wide text for URLs, through the local multi-byte
// encoding (ZX_UrlEncode, ZX_UrlDecode) or through UTF-8 (ZX_EncodeURI,
// ZX_DecodeURI). Controls, space and " # % < > [ \ ] ^ ` { | } ~ DEL and every
// non-ASCII byte are encoded; malformed escapes decode as themselves.
#ifndef ZX_URLTEXT_H
#define ZX_URLTEXT_H

#include "zx_widestring.h"

CZX_ByteString ZX_UrlEncode(const CZX_WideString& w);
// A decoded 0 byte ends the text.
CZX_WideString ZX_UrlDecode(const CZX_ByteString& s);
CZX_ByteString ZX_EncodeURI(const CZX_WideString& w);
// A decoded 0 byte becomes a 0 character.
CZX_WideString ZX_DecodeURI(const CZX_ByteString& s);

#endif
