#pragma once

#include "tarnlibtypes.h"

#include <QByteArray>
#include <QIcon>

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

class QStandardItem;

namespace TarnLib {

// The tree view's pictures: each distinct image is decoded and kept once and
// named by an index; index 0 is always the null icon. Images are found by a
// hash over all their bytes and told apart by the bytes themselves, so a known
// picture costs no decoding and two pictures never share an index.
class ImageHashList
{
public:
    ImageHashList();

    // The index of the picture in data; -1 when the bytes do not decode.
    int EmplaceImage(const unsigned char *data, int length, ImageTypes type, const std::wstring &path);
    // Records path for index under hash unless the hash is known already.
    void Insert(std::uint64_t hash, int index, const std::wstring &path);

    // A negative index changes nothing.
    void SetItemImage(QStandardItem *item, int index);
    // The picture index assigned to item; -1 when it has none.
    int GetItemImage(QStandardItem *item) const;
    // The item is going; its address may come back as another item.
    void ForgetItem(QStandardItem *item);
    // Every item is going; the pictures stay.
    void ForgetItems();

    std::wstring GetImagePath(int index) const;
    // The icon at index; a null icon outside the list.
    QIcon GetImage(int index) const;
    int Count() const { return static_cast<int>(images_.size()); }

    void Clear();

    static std::uint64_t Hash(const unsigned char *data, int length);

private:
    std::unordered_map<std::uint64_t, std::unordered_map<int, std::wstring>> hash_index_;
    std::vector<QIcon> images_;
    // The bytes of each picture, by index, to tell pictures with the same hash apart.
    std::vector<QByteArray> bytes_;
    std::unordered_map<QStandardItem *, int> item_images_;
};

} // namespace TarnLib
