/*
 * Turns a file path or image bytes into a pixmap for a button. Icon data goes through QIcon, so
 * the size that best suits the requested width is picked. Any other format is decoded straight
 * into a QPixmap. A picture that fails to load comes back null.
 */
#include "buttonpictureloader.h"

#include "tarnlibutils.h"

#include <QFileInfo>
#include <QIcon>
#include <QTemporaryFile>

namespace TarnLib {

QPixmap ButtonPictureLoader::FromFile(const std::wstring &path, int iconWidth)
{
    const QString file = QString::fromStdWString(path);
    // Compares the whole suffix after the first dot, upper-cased, so "x.ico" and "x.ICO" both
    // match.
    if (QFileInfo(file).completeSuffix().toUpper() == QLatin1String("ICO"))
        return TarnLibUtils::SelectIcon(QIcon(file), iconWidth);
    QPixmap picture;
    picture.load(file);
    return picture;
}

QPixmap ButtonPictureLoader::FromBytes(const unsigned char *data, int length, ImageTypes type, int iconWidth)
{
    if (!data || length <= 0)
        return QPixmap();
    if (type == ImageTypeIco) {
        // QIcon reads the several sizes of an icon only from a file.
        QTemporaryFile file;
        // An open, short write or flush that fails gives a null pixmap. The flush makes sure the
        // bytes are on disk before QIcon reads the file by name.
        if (!file.open() || file.write(reinterpret_cast<const char *>(data), length) != length || !file.flush())
            return QPixmap();
        const QPixmap picture = TarnLibUtils::SelectIcon(QIcon(file.fileName()), iconWidth);
        file.close();
        return picture;
    }
    QPixmap picture;
    picture.loadFromData(data, static_cast<uint>(length), TarnLibUtils::ImageTypeToStr(type).c_str());
    return picture;
}

} // namespace TarnLib
