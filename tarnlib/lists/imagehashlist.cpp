/*
 * Decoded pictures live in images_ and their raw bytes in bytes_ at the same index. hash_index_
 * maps a byte hash to the indexes and paths recorded under it. EmplaceImage looks up the hash and
 * compares bytes before decoding, so a repeated picture returns its old index. item_images_
 * separately maps tree items to picture indexes. Clear drops all of it and goes back to the single
 * null slot at index 0.
 */
#include "imagehashlist.h"

#include "tarnlibutils.h"

#include <QPixmap>

namespace TarnLib {

// Both vectors start with one empty slot, so index 0 exists in each and the two stay aligned.
ImageHashList::ImageHashList() : images_(1), bytes_(1) {}

std::uint64_t ImageHashList::Hash(const unsigned char *data, int length)
{
    std::uint64_t hash = 0;
    // A polynomial hash over every byte. For the bytes 1 and 2 it gives 1*31 + 2 = 33. Unsigned
    // arithmetic wraps on overflow, so long data still yields a value.
    for (int i = 0; i < length; ++i)
        hash = hash * 31 + data[i];
    return hash;
}

int ImageHashList::EmplaceImage(const unsigned char *data, int length, ImageTypes type,
                                const std::wstring &path)
{
    if (!data || length <= 0)
        return -1;
    const std::uint64_t hash = Hash(data, length);
    // fromRawData wraps data without copying it; it is only compared here, while bytes_ below
    // stores an owned copy.
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), length);
    const auto known = hash_index_.find(hash);
    if (known != hash_index_.end()) {
        for (const auto &entry : known->second) {
            const auto index = static_cast<std::size_t>(entry.first);
            // The bounds check covers indexes recorded through Insert, which need not have bytes
            // stored.
            if (index < bytes_.size() && bytes_[index] == bytes)
                return entry.first;
        }
    }

    QPixmap pixmap;
    // When decoding fails, every container is left unchanged.
    if (!pixmap.loadFromData(data, static_cast<uint>(length), TarnLibUtils::ImageTypeToStr(type).c_str()))
        return -1;
    images_.emplace_back(pixmap);
    bytes_.emplace_back(reinterpret_cast<const char *>(data), length);
    // The new picture takes the last slot, so the first image added gets index 1.
    const int index = Count() - 1;
    // Other bytes with the same hash get their own entry under it.
    hash_index_[hash].emplace(index, path);
    return index;
}

void ImageHashList::Insert(std::uint64_t hash, int index, const std::wstring &path)
{
    hash_index_.try_emplace(hash, std::unordered_map<int, std::wstring>{{index, path}});
}

void ImageHashList::SetItemImage(QStandardItem *item, int index)
{
    if (index >= 0)
        item_images_[item] = index;
}

int ImageHashList::GetItemImage(QStandardItem *item) const
{
    const auto found = item_images_.find(item);
    return found == item_images_.end() ? -1 : found->second;
}

void ImageHashList::ForgetItem(QStandardItem *item)
{
    item_images_.erase(item);
}

void ImageHashList::ForgetItems()
{
    item_images_.clear();
}

std::wstring ImageHashList::GetImagePath(int index) const
{
    // Walks every hash's entry and returns the first path found for index. An index with no path
    // gives an empty string.
    for (const auto &[hash, paths] : hash_index_) {
        const auto found = paths.find(index);
        if (found != paths.end())
            return found->second;
    }
    return std::wstring();
}

QIcon ImageHashList::GetImage(int index) const
{
    if (index < 0 || index >= Count())
        return QIcon();
    return images_[static_cast<std::size_t>(index)];
}

void ImageHashList::Clear()
{
    hash_index_.clear();
    item_images_.clear();
    // assign restores the null slot at index 0 that the constructor set up.
    images_.assign(1, QIcon());
    bytes_.assign(1, QByteArray());
}

} // namespace TarnLib
