// Copy, append, find and UTF-8 conversion of the base library's strings
// against std::string / std::wstring and QByteArray / QString.
#include "zx_utf8.h"
#include "zx_widestring.h"

#include <QByteArray>
#include <QString>

#include <benchmark/benchmark.h>

#include <clocale>
#include <cstdlib>
#include <string>

namespace {

// Copy and find work on strings of this many characters; decode and encode work on at least this
// many bytes.
constexpr int kTextLength = 4096;
constexpr int kAppends = 1000;

// Mixed text: mostly ASCII with two-, three- and four-byte characters.
const std::string& Utf8Text()
{
    // The fragment is repeated until the text reaches at least kTextLength bytes, so the text
    // always ends on a whole fragment.
    static const std::string text = [] {
        std::string result;
        while (result.size() < size_t(kTextLength))
            result += "Zelvar update \xC3\xA9t\xC3\xA9 \xE4\xB8\xAD\xE6\x96\x87 \xF0\x9F\x98\x80 ";
        return result;
    }();
    return text;
}

const std::string& AsciiText()
{
    // The needle begins at index 4096, so each find must scan the whole prefix.
    static const std::string text = std::string(kTextLength, 'a') + "needle";
    return text;
}

// Copy: a whole string of kTextLength characters.

void CopyByteString(benchmark::State& state)
{
    // The source is built once, outside the timed loop, so only the copy is measured.
    CZX_ByteString source(AsciiText().c_str());
    for (auto _ : state) {
        CZX_ByteString copy(source);
        // Passing the copy's pointer to DoNotOptimize keeps the compiler from removing the copy.
        benchmark::DoNotOptimize(copy.GetCStr());
    }
}
BENCHMARK(CopyByteString);

void CopyStdString(benchmark::State& state)
{
    std::string source(AsciiText());
    for (auto _ : state) {
        std::string copy(source);
        benchmark::DoNotOptimize(copy.data());
    }
}
BENCHMARK(CopyStdString);

void CopyQByteArray(benchmark::State& state)
{
    QByteArray source(AsciiText().c_str());
    for (auto _ : state) {
        QByteArray copy(source);
        benchmark::DoNotOptimize(copy.constData());
    }
}
BENCHMARK(CopyQByteArray);

void CopyWideString(benchmark::State& state)
{
    CZX_WideString source = CZX_WideString::FromUTF8(AsciiText().c_str());
    for (auto _ : state) {
        CZX_WideString copy(source);
        benchmark::DoNotOptimize(copy.GetPtr());
    }
}
BENCHMARK(CopyWideString);

void CopyStdWString(benchmark::State& state)
{
    // Widening char by char works here because the text is plain ASCII.
    std::wstring source(AsciiText().begin(), AsciiText().end());
    for (auto _ : state) {
        std::wstring copy(source);
        benchmark::DoNotOptimize(copy.data());
    }
}
BENCHMARK(CopyStdWString);

void CopyQString(benchmark::State& state)
{
    QString source = QString::fromUtf8(AsciiText().c_str());
    for (auto _ : state) {
        QString copy(source);
        benchmark::DoNotOptimize(copy.constData());
    }
}
BENCHMARK(CopyQString);

// Append: kAppends pieces of 5 characters to an empty string.

void AppendByteString(benchmark::State& state)
{
    for (auto _ : state) {
        // The string is declared inside the loop, so each iteration grows from empty to 5000
        // characters.
        CZX_ByteString s;
        for (int i = 0; i < kAppends; ++i)
            s += "piece";
        benchmark::DoNotOptimize(s.GetCStr());
    }
}
BENCHMARK(AppendByteString);

void AppendStdString(benchmark::State& state)
{
    for (auto _ : state) {
        std::string s;
        for (int i = 0; i < kAppends; ++i)
            s += "piece";
        benchmark::DoNotOptimize(s.data());
    }
}
BENCHMARK(AppendStdString);

void AppendQByteArray(benchmark::State& state)
{
    for (auto _ : state) {
        QByteArray s;
        for (int i = 0; i < kAppends; ++i)
            s += "piece";
        benchmark::DoNotOptimize(s.constData());
    }
}
BENCHMARK(AppendQByteArray);

void AppendWideString(benchmark::State& state)
{
    for (auto _ : state) {
        CZX_WideString s;
        for (int i = 0; i < kAppends; ++i)
            s += L"piece";
        benchmark::DoNotOptimize(s.GetPtr());
    }
}
BENCHMARK(AppendWideString);

void AppendStdWString(benchmark::State& state)
{
    for (auto _ : state) {
        std::wstring s;
        for (int i = 0; i < kAppends; ++i)
            s += L"piece";
        benchmark::DoNotOptimize(s.data());
    }
}
BENCHMARK(AppendStdWString);

void AppendQString(benchmark::State& state)
{
    // The piece is built once, so converting the literal is not part of the timed appends.
    const QString piece = QStringLiteral("piece");
    for (auto _ : state) {
        QString s;
        for (int i = 0; i < kAppends; ++i)
            s += piece;
        benchmark::DoNotOptimize(s.constData());
    }
}
BENCHMARK(AppendQString);

// Find: a needle behind kTextLength characters that start like it.

void FindByteString(benchmark::State& state)
{
    CZX_ByteString text(AsciiText().c_str());
    for (auto _ : state)
        benchmark::DoNotOptimize(text.Find("needle"));
}
BENCHMARK(FindByteString);

void FindStdString(benchmark::State& state)
{
    std::string text(AsciiText());
    for (auto _ : state)
        benchmark::DoNotOptimize(text.find("needle"));
}
BENCHMARK(FindStdString);

void FindQByteArray(benchmark::State& state)
{
    QByteArray text(AsciiText().c_str());
    for (auto _ : state)
        benchmark::DoNotOptimize(text.indexOf("needle"));
}
BENCHMARK(FindQByteArray);

void FindWideString(benchmark::State& state)
{
    CZX_WideString text = CZX_WideString::FromUTF8(AsciiText().c_str());
    for (auto _ : state)
        benchmark::DoNotOptimize(text.Find(L"needle"));
}
BENCHMARK(FindWideString);

void FindStdWString(benchmark::State& state)
{
    std::wstring text(AsciiText().begin(), AsciiText().end());
    for (auto _ : state)
        benchmark::DoNotOptimize(text.find(L"needle"));
}
BENCHMARK(FindStdWString);

void FindQString(benchmark::State& state)
{
    QString text = QString::fromUtf8(AsciiText().c_str());
    const QString needle = QStringLiteral("needle");
    for (auto _ : state)
        benchmark::DoNotOptimize(text.indexOf(needle));
}
BENCHMARK(FindQString);

// UTF-8 to wide text and back, over the mixed text.

void DecodeWideString(benchmark::State& state)
{
    const std::string& text = Utf8Text();
    for (auto _ : state) {
        // Passing the length explicitly avoids a scan for the terminator.
        CZX_WideString wide = CZX_WideString::FromUTF8(text.data(), int(text.size()));
        benchmark::DoNotOptimize(wide.GetPtr());
    }
    // Throughput is reported in input UTF-8 bytes per iteration.
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(DecodeWideString);

void DecodeDecoder(benchmark::State& state)
{
    const std::string& text = Utf8Text();
    for (auto _ : state) {
        // A fresh decoder per iteration, fed one byte at a time, measures the byte-wise path
        // against whole-buffer conversion.
        CZX_UTF8Decoder decoder;
        for (char byte : text)
            decoder.Input(uint8_t(byte));
        benchmark::DoNotOptimize(decoder.GetResult().GetPtr());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(DecodeDecoder);

void DecodeStdMbstowcs(benchmark::State& state)
{
    const std::string& text = Utf8Text();
    for (auto _ : state) {
        // A UTF-8 character takes at least one byte, so the character count never exceeds
        // text.size(). mbstowcs returns how many it wrote, which the resize keeps.
        std::wstring wide(text.size(), L'\0');
        wide.resize(mbstowcs(&wide[0], text.c_str(), wide.size()));
        benchmark::DoNotOptimize(wide.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(DecodeStdMbstowcs);

void DecodeQString(benchmark::State& state)
{
    const std::string& text = Utf8Text();
    for (auto _ : state) {
        QString wide = QString::fromUtf8(text.data(), int(text.size()));
        benchmark::DoNotOptimize(wide.constData());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(DecodeQString);

void EncodeWideString(benchmark::State& state)
{
    const CZX_WideString wide = CZX_WideString::FromUTF8(Utf8Text().c_str());
    for (auto _ : state) {
        CZX_ByteString bytes = wide.UTF8Encode();
        benchmark::DoNotOptimize(bytes.GetCStr());
    }
    // Encoding is reported in the same UTF-8 byte count as decoding, so the rates can be compared.
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(Utf8Text().size()));
}
BENCHMARK(EncodeWideString);

void EncodeStdWcstombs(benchmark::State& state)
{
    const CZX_WideString wide = CZX_WideString::FromUTF8(Utf8Text().c_str());
    for (auto _ : state) {
        // Four bytes per wide character is the most a UTF-8 character needs.
        std::string bytes(size_t(wide.GetLength()) * 4, '\0');
        bytes.resize(wcstombs(&bytes[0], wide.GetPtr(), bytes.size()));
        benchmark::DoNotOptimize(bytes.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(Utf8Text().size()));
}
BENCHMARK(EncodeStdWcstombs);

void EncodeQString(benchmark::State& state)
{
    const QString wide = QString::fromUtf8(Utf8Text().c_str());
    for (auto _ : state) {
        QByteArray bytes = wide.toUtf8();
        benchmark::DoNotOptimize(bytes.constData());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(Utf8Text().size()));
}
BENCHMARK(EncodeQString);

} // namespace

// A custom main, instead of the benchmark library's default, lets the locale be set before any
// benchmark runs.
int main(int argc, char** argv)
{
    // mbstowcs and wcstombs convert through the C locale, so the C.UTF-8 locale makes them read
    // and write UTF-8.
    std::setlocale(LC_ALL, "C.UTF-8");
    benchmark::Initialize(&argc, argv);
    // Unknown command-line flags end the run with exit code 1.
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
