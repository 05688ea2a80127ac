#pragma once

#include "tarnlibtypes.h"

#include <QPixmap>

#include <string>

namespace TarnLib {

// Decodes the pictures that push and radio buttons show, from a file or from image bytes.
// A picture that does not load comes back null.
class ButtonPictureLoader
{
public:
    ButtonPictureLoader() = delete;

    // An ".ico" file gives the icon's picture best suited to iconWidth.
    static QPixmap FromFile(const std::wstring &path, int iconWidth);
    // Icon bytes (ImageTypeIco) give the picture best suited to iconWidth.
    static QPixmap FromBytes(const unsigned char *data, int length, ImageTypes type, int iconWidth);
};

} // namespace TarnLib
