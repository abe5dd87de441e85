// Runs a fuzz target without libFuzzer: over each seed given (files, or folders of files) and a
// fixed number of mutations of each, the same at every run. A broken promise aborts with the
// input's number; FUZZ_SMOKE_SAVE=<folder> keeps that input there to run again.
#include <QByteArray>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QList>
#include <QString>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

// The fuzz target linked with this runner; each input reaches it as a pointer and a byte count,
// just as libFuzzer would pass it.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

// Text that moves an INI reader into its corners.
const QList<QByteArray> kTokens = {"[",
                                   "]",
                                   "=",
                                   ",",
                                   ", ",
                                   "\n",
                                   "\r\n",
                                   "\"",
                                   "\\",
                                   "\\x",
                                   "@Invalid()",
                                   "@ByteArray(",
                                   "[mouseKeyMatrix]\n",
                                   "[mouseFwKeyMatrix]\n",
                                   "[mouse]\n",
                                   "[config]\n",
                                   "[macro]\n",
                                   "[common]\n",
                                   "[0]\n",
                                   "[profile]\n",
                                   "total=",
                                   "repeat=",
                                   "deviceCount=",
                                   "profileName=",
                                   "0=",
                                   "15=",
                                   "0, 0, 240, 0",
                                   "2, 0, 4, 0",
                                   "\"0,",
                                   "\"1,A\"",
                                   "nan",
                                   "inf",
                                   "-1",
                                   "1e999",
                                   "1000000000",
                                   "99999999999999999999",
                                   "quillmarker",
                                   QByteArray(1, '\0'),
                                   "\xff\xfe"};

// Turns seeds into mutants deterministically: the same seed value gives the same sequence of edits
// at every run.
class Mutator {
public:
    // A state of zero would stay zero under xorshift and yield only zeros, so a zero seed becomes
    // 1.
    explicit Mutator(uint64_t seed) : state_(seed ? seed : 1) {}

    // Takes the bytes by value and returns the edited copy; others is the pool of seeds that
    // pieces are spliced from.
    QByteArray mutate(QByteArray bytes, const QList<QByteArray>& others)
    {
        // next(4) is 0 to 3, so each mutation applies 1 to 4 edits.
        const int steps = 1 + int(next(4));
        for (int i = 0; i < steps; ++i) {
            // For non-empty bytes the position lies in [0, size); for empty bytes it is 0, so
            // inserts still work and the edits that need content do nothing.
            const qsizetype at = bytes.isEmpty() ? 0 : qsizetype(next(uint64_t(bytes.size())));
            switch (next(7)) {
            case 0: // flip a byte
                if (!bytes.isEmpty())
                    bytes[at] = char(bytes[at] ^ char(1 << next(8)));
                break;
            case 1: // a random byte
                bytes.insert(at, char(next(256)));
                break;
            case 2: // cut a piece out
                bytes.remove(at, qsizetype(next(64)));
                break;
            case 3: // repeat a piece
                // The copy goes in before the piece it came from, so those bytes appear twice in a
                // row.
                bytes.insert(at, bytes.mid(at, qsizetype(next(64))));
                break;
            case 4: // a token
                bytes.insert(at, kTokens[qsizetype(next(uint64_t(kTokens.size())))]);
                break;
            case 5: // cut the end off
                // Because at is below the size, a non-empty input always loses at least its last
                // byte.
                bytes.truncate(at);
                break;
            case 6: { // a piece of another seed
                // main always passes at least two seeds, the empty one and one read from disk, so
                // the modulo bound is never zero.
                const QByteArray& other = others[qsizetype(next(uint64_t(others.size())))];
                const qsizetype from =
                    other.isEmpty() ? 0 : qsizetype(next(uint64_t(other.size())));
                bytes.insert(at, other.mid(from, qsizetype(next(128))));
                break;
            }
            }
        }
        return bytes;
    }

private:
    // Returns a value in [0, bound). Every call passes either a constant or a size that has
    // already been checked to be non-zero.
    uint64_t next(uint64_t bound)
    {
        // xorshift64*
        state_ ^= state_ >> 12;
        state_ ^= state_ << 25;
        state_ ^= state_ >> 27;
        return (state_ * 2685821657736338717ULL) % bound;
    }
    uint64_t state_;
};

} // namespace

// Reads every seed before running anything, so an unreadable file stops the run before the target
// is called once.
int main(int argc, char* argv[])
{
    int mutations = 200;
    QList<QByteArray> seeds;
    for (int i = 1; i < argc; ++i) {
        const QByteArray arg(argv[i]);
        if (arg.startsWith("--mutations=")) {
            // mid(12) skips the twelve characters of "--mutations="; text that is not a number
            // gives 0, and then only the seeds themselves run.
            mutations = arg.mid(12).toInt();
            continue;
        }
        // Iterating a plain file's path yields nothing, so a single file is added through the
        // isFile check below and a folder's files come from the iterator.
        QDirIterator it(QFile::decodeName(arg), QDir::Files, QDirIterator::Subdirectories);
        QStringList files;
        if (QFileInfo(QFile::decodeName(arg)).isFile())
            files << QFile::decodeName(arg);
        while (it.hasNext())
            files << it.next();
        // Sorting makes the seed order independent of how the file system lists a folder, so the
        // mutation sequence repeats exactly.
        files.sort();
        for (const QString& file : files) {
            QFile f(file);
            if (!f.open(QIODevice::ReadOnly)) {
                std::fprintf(stderr, "cannot read %s\n", qPrintable(file));
                return 2;
            }
            seeds << f.readAll();
        }
    }
    if (seeds.isEmpty()) {
        std::fputs("usage: smoke_<target> [--mutations=N] seed-file-or-folder...\n", stderr);
        return 2;
    }
    // The empty input is added only after the usage check, so naming no files is still an error;
    // it also becomes a splice source.
    seeds.prepend(QByteArray()); // nothing at all is an input too

    // Each input is written to the save folder before its run and removed after it returns, so
    // after an abort the file left behind is the one that broke the promise.
    const QByteArray save = qgetenv("FUZZ_SMOKE_SAVE");
    Mutator mutator(0x9E3779B97F4A7C15ULL);
    long runs = 0;
    const auto run = [&](const QByteArray& input) {
        if (!save.isEmpty()) {
            QFile f(QFile::decodeName(save) + QStringLiteral("/input-%1").arg(runs));
            if (f.open(QIODevice::WriteOnly))
                f.write(input);
        }
        LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(input.constData()),
                               size_t(input.size()));
        if (!save.isEmpty())
            QFile::remove(QFile::decodeName(save) + QStringLiteral("/input-%1").arg(runs));
        ++runs;
    };
    for (const QByteArray& seed : std::as_const(seeds)) {
        run(seed);
        QByteArray current = seed;
        for (int i = 0; i < mutations; ++i) {
            // Mostly from the seed, sometimes on from the last mutant, so that changes add up.
            current = mutator.mutate(i % 4 == 3 ? current : seed, seeds);
            // Repeated growth from chained mutants is capped at 256 KiB per input.
            if (current.size() > 256 * 1024)
                current.truncate(256 * 1024);
            run(current);
        }
    }
    std::printf("%ld inputs, no promise broken\n", runs);
    return 0;
}
