#include "modulefilters.h"
#include "readermodulemanager.h"

#include <array>

namespace {

// Cuts a dotted version into its four numbers. A missing part counts as 0, and whatever
// follows the third dot belongs to the fourth part, so a fifth part makes it unreadable.
std::array<int, 4> versionParts(const QString &version)
{
    std::array<int, 4> parts{};
    QString rest = version;
    for (int i = 0; i < 3; ++i) {
        const int dot = rest.indexOf(QLatin1Char('.'));
        parts[i] = (dot < 0 ? rest : rest.left(dot)).toInt(nullptr, 10);
        rest = dot < 0 ? QString() : rest.mid(dot + 1);
    }
    parts[3] = rest.toInt(nullptr, 10);
    return parts;
}

} // namespace

int ModuleFilters::compareVersion(const QString &a, const QString &b)
{
    const auto left = versionParts(a);
    const auto right = versionParts(b);
    for (size_t i = 0; i < left.size(); ++i) {
        if (left[i] != right[i])
            return left[i] > right[i] ? 1 : -1;
    }
    return 0;
}

int CReaderModuleManager::CompareVersion(const QString &a, const QString &b)
{
    return ModuleFilters::compareVersion(a, b);
}
