// Unpacking a large package with "zelpak unpack" against "xz --format=lzma -dc" of the
// same LZMA stream, each as a whole process with its wall time and peak resident memory.
// The package (ZELPAK_BENCH_MIB, default 200 MiB) is built once: mostly incompressible
// installer-like data with some text. The tool is the build's "tools/zelpak", found
// above the benchmark's folder, or the program that ZELPAK_TOOL names.
#include "zelpakwriter.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// One mebibyte, the unit for the environment size, the buffers and the memory counter.
constexpr qint64 kMiB = 1024 * 1024;

// The function-local static in instance() builds the package and bare stream once per process, on
// first use, and both benchmarks share them. The QTemporaryDir member deletes everything at exit.
class BenchPackage
{
public:
    static const BenchPackage &instance()
    {
        static const BenchPackage package;
        return package;
    }

    QString package() const { return m_folder.filePath(QStringLiteral("bench.zelpak")); }
    QString stream() const { return m_folder.filePath(QStringLiteral("bench.lzma")); }
    QString output() const { return m_folder.filePath(QStringLiteral("out")); }
    qint64 packageSize() const { return QFileInfo(package()).size(); }

private:
    BenchPackage()
    {
        const char *mib = std::getenv("ZELPAK_BENCH_MIB");
        // ZELPAK_BENCH_MIB is read as a whole number of MiB. The payload splits 65, 30 and 5
        // percent, so the default 200 gives 130 MiB of installer data, 60 MiB of resources and 10
        // MiB of text.
        const qint64 total = (mib ? std::atoll(mib) : 200) * kMiB;
        const QString source = m_folder.filePath(QStringLiteral("source"));
        QDir().mkpath(source + "/Payload");
        writeRandom(source + "/Payload/Installer.pkg", total * 65 / 100, 1);
        writeRandom(source + "/Payload/Resources.pkg", total * 3 / 10, 2);
        writeText(source + "/Readme.txt", total * 5 / 100);
        ZelpakWriter writer;
        writer.setPreset(1);
        if (!writer.addTree(source) || !writer.write(package()))
            qFatal("cannot write the package: %s", qPrintable(writer.errorString()));
        // Only the package, the stream and later output stay on disk.
        QDir(source).removeRecursively();
        copyStream();
    }

    // A xorshift generator: random enough that LZMA cannot shrink it, and fast to make.
    static void writeRandom(const QString &path, qint64 size, quint64 seed)
    {
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        // One 1 MiB buffer is refilled each round. The last write is cut to what is left, so the
        // file is exactly size bytes.
        QByteArray chunk(int(kMiB), Qt::Uninitialized);
        // Each seed gives its own sequence; seed 0 would stay zero, because the shifts and xors
        // leave zero unchanged.
        quint64 state = 0x9E3779B97F4A7C15ull * seed;
        for (qint64 left = size; left > 0; left -= chunk.size()) {
            auto *words = reinterpret_cast<quint64 *>(chunk.data());
            for (int i = 0; i < chunk.size() / 8; ++i) {
                state ^= state << 13;
                state ^= state >> 7;
                state ^= state << 17;
                words[i] = state;
            }
            file.write(chunk.constData(), std::min<qint64>(left, chunk.size()));
        }
    }

    static void writeText(const QString &path, qint64 size)
    {
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        // Stops at the first line that reaches or passes size, so the file can run up to one line
        // over.
        for (qint64 line = 0; file.size() < size; ++line)
            file.write("line " + QByteArray::number(line) + " of the read-me text that comes with the package\n");
    }

    // The LZMA-alone stream on its own, as xz reads it.
    void copyStream() const
    {
        QFile in(package());
        QFile out(stream());
        in.open(QIODevice::ReadOnly);
        out.open(QIODevice::WriteOnly);
        // The stream follows the 28-byte package header, and its length is the 32-bit
        // little-endian field at offset 16. If bytes 16 to 19 are 00 00 10 00, the loop builds
        // 0x10, then 0x1000, then 0x100000, which is 1 MiB.
        const QByteArray header = in.read(28);
        quint32 length = 0;
        for (int i = 3; i >= 0; --i)
            length = length << 8 | quint8(header.at(16 + i));
        // Copies in pieces of at most 16 MiB so memory stays bounded whatever the stream's size.
        for (qint64 left = length; left > 0;) {
            const QByteArray chunk = in.read(std::min<qint64>(left, 16 * kMiB));
            out.write(chunk);
            left -= chunk.size();
        }
    }

    QTemporaryDir m_folder;
};

// Runs the child, waits for it and reports its wall time and peak resident memory.
void measureChild(benchmark::State &state, const std::function<int()> &child)
{
    // Timing starts before fork, so the figure includes starting the process.
    const auto started = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    // _exit skips the inherited exit handlers and static destructors, so the child cannot delete
    // the shared temporary folder.
    if (pid == 0)
        _exit(child());
    int status = 0;
    rusage usage{};
    // wait4 reports this child's usage alone. On Linux ru_maxrss is in kilobytes, hence the
    // division by 1024 for MiB.
    wait4(pid, &status, 0, &usage);
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - started;
    // A signal or a non-zero exit marks the run as an error.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        state.SkipWithError("the child failed");
    state.SetIterationTime(elapsed.count());
    state.counters["peak_rss_MiB"] = double(usage.ru_maxrss) / 1024.0;
}

QByteArray zelpakTool()
{
    const QByteArray named = qgetenv("ZELPAK_TOOL");
    if (!named.isEmpty())
        return named;
    // Climbs from the running binary's folder until one holds tools/zelpak. cdUp fails at the root
    // and ends the loop, and exec of the root-based path then fails, so the child exits 1.
    QDir folder = QFileInfo(QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath()).dir();
    while (!folder.exists(QStringLiteral("tools/zelpak")) && folder.cdUp()) {
    }
    return QFile::encodeName(folder.filePath(QStringLiteral("tools/zelpak")));
}

void BM_ZelpakUnpack(benchmark::State &state)
{
    const BenchPackage &bench = BenchPackage::instance();
    const QByteArray tool = zelpakTool();
    const QByteArray package = QFile::encodeName(bench.package());
    const QByteArray output = QFile::encodeName(bench.output());
    for (auto _ : state) {
        measureChild(state, [&tool, &package, &output] {
            // execl returns only on failure, and the child then reports 1.
            execl(tool.constData(), "zelpak", "unpack", package.constData(), output.constData(), static_cast<char *>(nullptr));
            return 1;
        });
        // Removed each iteration so every unpack starts with no output folder.
        QDir(bench.output()).removeRecursively();
    }
    // Both benchmarks count the package size, so their byte rates compare directly even though xz
    // reads only the stream.
    state.SetBytesProcessed(state.iterations() * bench.packageSize());
}

void BM_XzLzmaDecode(benchmark::State &state)
{
    const BenchPackage &bench = BenchPackage::instance();
    const QByteArray stream = QFile::encodeName(bench.stream());
    const QByteArray output = QFile::encodeName(bench.output());
    for (auto _ : state) {
        measureChild(state, [&stream, &output] {
            const int out = open(output.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            // Points the child's standard output at the output file, where xz -c writes.
            if (out < 0 || dup2(out, STDOUT_FILENO) < 0)
                return 1;
            // execlp looks xz up on PATH.
            execlp("xz", "xz", "--format=lzma", "-dc", stream.constData(), static_cast<char *>(nullptr));
            return 1;
        });
        QFile::remove(bench.output());
    }
    state.SetBytesProcessed(state.iterations() * bench.packageSize());
}

// Manual time takes measureChild's wall time; three fixed iterations keep runs on large inputs
// short.
BENCHMARK(BM_ZelpakUnpack)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_XzLzmaDecode)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

BENCHMARK_MAIN();
