// A stable, line-per-node text form of an element tree, for looking at
// parsed documents and comparing trees in tests.
#ifndef ZX_XMLDUMP_H
#define ZX_XMLDUMP_H

#include "zx_bytestring.h"

class CXML_Element;

// One line per node, indented two spaces per level:
//   element p:tag
//     attribute q:name="value"
//     text "value"
//     cdata "value"
// Values are UTF-8 with \\, \", \n, \r and \t escaped, other control
// characters as \x{HH} and characters UTF-8 cannot carry as \u{HHHH}.
// A null root gives "no root element".
CZX_ByteString ZX_XML_DumpTree(const CXML_Element* pRoot);

#endif
