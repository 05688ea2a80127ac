/*
 * Computes the HMAC of message under key with MD5 as the hash and returns it as lowercase hex
 * text.
 */
#include "readermodulemanager.h"

#include <QCryptographicHash>
#include <QMessageAuthenticationCode>

QString CReaderModuleManager::HMac(const QByteArray &key, const QByteArray &message)
{
    return QString::fromLatin1(
        QMessageAuthenticationCode::hash(message, key, QCryptographicHash::Md5).toHex());
}
